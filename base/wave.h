// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RIFF WAVE images: reading the header of a file or an in-memory image (the conversion of its
// samples to what a device plays is the sound back end's, platform/wave_convert.h). Nothing here reads past
// the bytes it is given.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace mivora {

enum class SampleType {
    Unsigned8, // 8-bit PCM, 128 is silence
    Signed16,  // little-endian PCM
    Signed24,
    Signed32,
    Float32, // IEEE float, -1.0 .. 1.0
};

struct WaveFormat {
    SampleType type = SampleType::Unsigned8;
    int channels = 1;   // 1 .. 8
    int sampleRate = 0; // frames per second, 1000 .. 384000
    int bytesPerFrame = 1;
    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

struct WaveImage {
    WaveFormat format;
    QByteArrayView samples; // a view into the parsed bytes: whole frames only
    [[nodiscard]] qsizetype Frames() const { return samples.size() / format.bytesPerFrame; }
    [[nodiscard]] double Seconds() const { return double(Frames()) / format.sampleRate; }
};

struct WaveResult {
    std::optional<WaveImage> image;
    QString error; // why the bytes are not a playable wave; empty when image is set
};

// Reads a RIFF WAVE image: the "fmt " chunk (PCM 8/16/24/32 bit, IEEE float 32 bit, or the
// extensible form of either) and the "data" chunk, skipping any other chunk. A data chunk that
// claims more bytes than are there is refused, as is any chunk that runs past the end.
[[nodiscard]] WaveResult ParseWave(QByteArrayView bytes);

// The same RIFF image with every sample scaled to `percent` (0 .. 100) of its level, chunks and
// headers untouched. 100, and bytes that are no playable wave, give the bytes back as they are.
[[nodiscard]] QByteArray ScaleVolume(const QByteArray& riff, int percent);
// One image that sounds as `images` heard one after another without a gap: the first one's headers,
// then the samples of each in turn. Empty images add nothing. nullopt when any other image is no
// playable wave, when they differ in format, or when none is left: then they are to be played one
// by one, as each would be on its own.
[[nodiscard]] std::optional<QByteArray> JoinWaves(const QList<QByteArray>& images);

} // namespace mivora
