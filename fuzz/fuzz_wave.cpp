// SPDX-License-Identifier: GPL-3.0-or-later
// A wave file or image as the sound service plays it: the header read, the samples converted to
// what the device takes.
#include "fuzzing.h"

#include "platform/wave_convert.h"

using namespace mivora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const WaveResult result = ParseWave(bytes);
    FUZZ_CHECK(result.image.has_value() == result.error.isEmpty());
    if (!result.image)
        return 0;
    const WaveImage& image = *result.image;
    // The samples lie inside the bytes given, in whole frames.
    FUZZ_CHECK(image.samples.data() >= bytes.data() &&
               image.samples.data() + image.samples.size() <= bytes.data() + bytes.size());
    FUZZ_CHECK(image.samples.size() % image.format.bytesPerFrame == 0);
    // The device formats the sound service opens.
    constexpr struct { int rate, channels; } kDevices[] = {{44100, 2}, {22050, 1}, {48000, 2}};
    for (const auto& device : kDevices) {
        const QByteArray converted = ConvertToDevice(image, device.rate, device.channels);
        FUZZ_CHECK(converted.size() % (2 * device.channels) == 0);
    }
    return 0;
}
