// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/wave.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mivora {

namespace {

// Parses RIFF WAVE images and builds new ones from them. ParseWave walks the chunks, has
// ReadFormat check the format, and returns a view into the caller's bytes rather than a copy.
// ScaleVolume and JoinWaves both rest on that: they subtract the buffer's start from the view's to
// find where the samples lie, then edit or extend a copy. Integers are assembled byte by byte, so
// they read the same on any host and at any alignment.
std::uint16_t U16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(b[0] | (b[1] << 8));
}

std::uint32_t U32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

constexpr std::uint16_t kTagPcm = 0x0001;
constexpr std::uint16_t kTagFloat = 0x0003;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

WaveResult Fail(const char* why) {
    return {std::nullopt, QString::fromLatin1(why)};
}

// Reads the "fmt " chunk body; nullopt with `why` set when it describes nothing we can play.
std::optional<WaveFormat> ReadFormat(QByteArrayView body, const char*& why) {
    if (body.size() < 16) {
        why = "format chunk too short";
        return std::nullopt;
    }
    const char* p = body.data();
    std::uint16_t tag = U16(p);
    const int channels = U16(p + 2);
    const std::uint32_t rate = U32(p + 4);
    const int blockAlign = U16(p + 12);
    const int bits = U16(p + 14);
    if (tag == kTagExtensible) {
        // cbSize(2) validBits(2) channelMask(4) then the sub-format GUID, whose first two bytes
        // are the plain format tag.
        if (body.size() < 40) {
            why = "extensible format chunk too short";
            return std::nullopt;
        }
        tag = U16(p + 24);
    }
    if (channels < 1 || channels > 8) {
        why = "unsupported channel count";
        return std::nullopt;
    }
    // The lower bound also keeps the rate from being zero, which WaveImage::Seconds() divides by;
    // the upper one lets it fit an int.
    if (rate < 1000 || rate > 384000) {
        why = "unsupported sample rate";
        return std::nullopt;
    }
    WaveFormat f;
    if (tag == kTagPcm && bits == 8)
        f.type = SampleType::Unsigned8;
    else if (tag == kTagPcm && bits == 16)
        f.type = SampleType::Signed16;
    else if (tag == kTagPcm && bits == 24)
        f.type = SampleType::Signed24;
    else if (tag == kTagPcm && bits == 32)
        f.type = SampleType::Signed32;
    else if (tag == kTagFloat && bits == 32)
        f.type = SampleType::Float32;
    else {
        why = "not PCM, or an unsupported sample size";
        return std::nullopt;
    }
    f.channels = channels;
    f.sampleRate = int(rate);
    // Stereo 24-bit gives 2 * 24 / 8 = 6. With the channels and sample sizes accepted above it is
    // at least 1, so later divisions by it are sound.
    f.bytesPerFrame = channels * bits / 8;
    if (blockAlign != f.bytesPerFrame) {
        why = "block alignment does not match the sample size";
        return std::nullopt;
    }
    return f;
}

} // namespace

WaveResult ParseWave(QByteArrayView bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return Fail("not a RIFF file");
    if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail("not a WAVE file");
    // The RIFF size is not trusted: writers often get it wrong (streamed output, appended tags).
    // The chunks inside are what counts, and never beyond the bytes we have.
    const qsizetype riffEnd = bytes.size();

    std::optional<WaveFormat> format;
    qsizetype pos = 12;
    // A chunk header takes 8 bytes; a shorter tail ends the walk without an error.
    while (pos + 8 <= riffEnd) {
        const char* head = bytes.data() + pos;
        const std::uint32_t size = U32(head + 4);
        const qsizetype bodyStart = pos + 8;
        const bool isData = std::memcmp(head, "data", 4) == 0;
        // Compared with what is left after the header, before slicing: sliced() requires a range
        // inside the view.
        if (qsizetype(size) > bytes.size() - bodyStart)
            return Fail(isData ? "data chunk truncated" : "chunk runs past the end of the file");
        const QByteArrayView body = bytes.sliced(bodyStart, size);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            const char* why = "";
            format = ReadFormat(body, why);
            if (!format)
                return Fail(why);
        } else if (isData) {
            if (!format)
                return Fail("data chunk before the format chunk");
            // Rounds down to whole frames: 10 bytes at 4 per frame leave 8, and the odd 2 are
            // dropped.
            const qsizetype whole = body.size() / format->bytesPerFrame * format->bytesPerFrame;
            // The first data chunk ends the walk, so later chunks are not looked at. The samples
            // still point into the caller's buffer, which must outlive the result.
            return {WaveImage{*format, body.first(whole)}, {}};
        }
        // A 5-byte body starting at 20 puts the next header at 26. A pad missing at the end of the
        // file only takes pos past the end, which stops the loop.
        pos = bodyStart + size + (size & 1); // chunks are padded to an even length
    }
    return Fail(format ? "no data chunk" : "no format chunk");
}

} // namespace mivora

namespace mivora {

namespace {

// Widened first because a 32-bit sample times 100 overflows 32 bits. Division truncates toward
// zero: -3 at 50 per cent becomes -1.
template <typename T> T Scaled(T v, int percent) {
    return T(static_cast<long long>(v) * percent / 100);
}

// Rewrites the samples in place at their own size. It relies on a percent within 0..100, which
// ScaleVolume clamps, so no scaled value can leave its type's range.
void ScaleSamples(char* p, qsizetype bytes, SampleType type, int percent) {
    switch (type) {
    case SampleType::Unsigned8:
        for (qsizetype i = 0; i < bytes; ++i) {
            // Silence is 128, so the distance from it is scaled: 28 at 50 per cent is -100, then
            // -50, stored as 78.
            const int centred = static_cast<unsigned char>(p[i]) - 128;
            p[i] = static_cast<char>(static_cast<unsigned char>(128 + centred * percent / 100));
        }
        break;
    case SampleType::Signed16:
        for (qsizetype i = 0; i + 2 <= bytes; i += 2) {
            const auto v = static_cast<std::int16_t>(U16(p + i));
            const auto s = static_cast<std::uint16_t>(Scaled(v, percent));
            p[i] = static_cast<char>(s & 0xff);
            p[i + 1] = static_cast<char>(s >> 8);
        }
        break;
    case SampleType::Signed24:
        for (qsizetype i = 0; i + 3 <= bytes; i += 3) {
            const auto* b = reinterpret_cast<const unsigned char*>(p + i);
            std::int32_t v = b[0] | (b[1] << 8) | (b[2] << 16);
            // Extends the sign of the 24-bit value by hand: 0xFFFFFF becomes -1.
            if (v & 0x800000)
                v -= 0x1000000;
            const auto s = static_cast<std::uint32_t>(Scaled(v, percent));
            p[i] = static_cast<char>(s & 0xff);
            p[i + 1] = static_cast<char>((s >> 8) & 0xff);
            p[i + 2] = static_cast<char>((s >> 16) & 0xff);
        }
        break;
    case SampleType::Signed32:
        for (qsizetype i = 0; i + 4 <= bytes; i += 4) {
            const auto v = static_cast<std::int32_t>(U32(p + i));
            const auto s = static_cast<std::uint32_t>(Scaled(v, percent));
            for (int k = 0; k < 4; ++k)
                p[i + k] = static_cast<char>((s >> (8 * k)) & 0xff);
        }
        break;
    case SampleType::Float32:
        for (qsizetype i = 0; i + 4 <= bytes; i += 4) {
            float f = 0;
            // Copied out and back since the sample's address need not be aligned for a float.
            std::memcpy(&f, p + i, 4);
            f = f * float(percent) / 100.0f;
            std::memcpy(p + i, &f, 4);
        }
        break;
    }
}

} // namespace

QByteArray ScaleVolume(const QByteArray& riff, int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == 100)
        return riff;
    const WaveResult parsed = ParseWave(riff);
    if (!parsed.image)
        return riff;
    // An offset, not a pointer, because it has to be applied to the copy's buffer below.
    const qsizetype offset = parsed.image->samples.data() - riff.constData();
    const qsizetype length = parsed.image->samples.size();
    QByteArray out = riff;
    // The non-const data() detaches the copy from riff, so the caller's bytes stay as they were.
    ScaleSamples(out.data() + offset, length, parsed.image->format.type, percent);
    return out;
}

std::optional<QByteArray> JoinWaves(const QList<QByteArray>& images) {
    QByteArray joined;
    std::optional<WaveFormat> format;
    qsizetype dataSizeAt = 0; // of the first image's data chunk
    for (const QByteArray& bytes : images) {
        if (bytes.isEmpty())
            continue;
        const WaveResult parsed = ParseWave(bytes);
        if (!parsed.image)
            return std::nullopt;
        const WaveImage& wave = *parsed.image;
        // The first image that isn't empty sets the format and supplies everything up to its first
        // sample; chunks after its samples are not carried over. With samples at offset 44, the
        // data size field is at 40.
        if (!format) {
            format = wave.format;
            const qsizetype offset = wave.samples.data() - bytes.constData();
            joined = bytes.left(offset);
            dataSizeAt = offset - 4;
        } else if (wave.format != *format) {
            return std::nullopt;
        }
        joined.append(wave.samples.data(), wave.samples.size());
    }
    if (!format)
        return std::nullopt;
    // Counted before the pad is added, as a chunk's size excludes it.
    const qsizetype data = joined.size() - dataSizeAt - 4;
    if (data % 2 != 0)
        joined.append('\0'); // chunks are word-aligned; the pad is no sample
    // Both size fields are 32 bits wide. The data size is smaller than the RIFF size, so this one
    // check covers both.
    if (joined.size() - 8 > qsizetype(UINT32_MAX))
        return std::nullopt;
    const auto put = [&joined](qsizetype at, qsizetype value) {
        const auto v = std::uint32_t(value);
        for (int i = 0; i < 4; ++i)
            joined[at + i] = char((v >> (8 * i)) & 0xff);
    };
    put(dataSizeAt, data);
    // The RIFF size counts all after its own first 8 bytes, pad included: a 44-byte header with
    // 1001 sample bytes gives data 1001 and RIFF 1038.
    put(4, joined.size() - 8);
    return joined;
}

} // namespace mivora
