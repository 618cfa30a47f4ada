// SPDX-License-Identifier: GPL-3.0-or-later
// Sample conversion through SDL's converter; kept apart from the parser so that only this file
// and the device backend see SDL.
#include "platform/wave_convert.h"

#include "platform/sdl_library.h"

#include <cstring>
#include <limits>

namespace mivora {

namespace {

SDL_AudioFormat SdlFormat(SampleType type) {
    switch (type) {
    case SampleType::Unsigned8:
        return AUDIO_U8;
    case SampleType::Signed16:
        return AUDIO_S16LSB;
    case SampleType::Signed24: // widened to 32 bits first
    case SampleType::Signed32:
        return AUDIO_S32LSB;
    case SampleType::Float32:
        return AUDIO_F32LSB;
    }
    return AUDIO_U8;
}

// SDL has no 24-bit format: widen each sample to 32 bits, keeping the sign.
QByteArray Widen24(QByteArrayView in) {
    const qsizetype n = in.size() / 3;
    QByteArray out(n * 4, Qt::Uninitialized);
    const char* s = in.data();
    char* d = out.data();
    for (qsizetype i = 0; i < n; ++i, s += 3, d += 4) {
        d[0] = 0;
        d[1] = s[0];
        d[2] = s[1];
        d[3] = s[2];
    }
    return out;
}

} // namespace

QByteArray ConvertToDevice(const WaveImage& image, int rate, int channels) {
    const WaveFormat& f = image.format;
    if (image.samples.isEmpty())
        return {};
    QByteArray widened;
    QByteArrayView in = image.samples;
    if (f.type == SampleType::Signed24) {
        widened = Widen24(in);
        in = widened;
    }
    const sdl::Library* lib = sdl::Load();
    if (!lib)
        return {};
    SDL_AudioCVT cvt;
    if (lib->BuildAudioCVT(&cvt, SdlFormat(f.type), Uint8(f.channels), f.sampleRate, AUDIO_S16SYS,
                           Uint8(channels), rate) < 0)
        return {};
    // The converter works in place in a buffer len_mult times the input.
    if (in.size() > std::numeric_limits<int>::max() / std::max(1, cvt.len_mult))
        return {};
    cvt.len = int(in.size());
    QByteArray work(qsizetype(cvt.len) * std::max(1, cvt.len_mult), Qt::Uninitialized);
    std::memcpy(work.data(), in.data(), size_t(in.size()));
    cvt.buf = reinterpret_cast<Uint8*>(work.data());
    if (cvt.needed && lib->ConvertAudio(&cvt) != 0)
        return {};
    const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
    work.truncate(bytes - bytes % (2 * channels));
    return work;
}

} // namespace mivora
