// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A RIFF image around PCM samples, for the clips and recordings tests and benchmarks make.
#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace mivora::test {

// `data` holds whole frames of `bits` (8 unsigned, or 16) per sample and `channels` samples each.
inline QByteArray PcmWave(const QByteArray& data, int rate, int bits, int channels) {
    const int frameBytes = channels * (bits / 8);
    QByteArray out(44, '\0');
    char* h = out.data();
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, h + at); };
    const auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, h + at); };
    std::memcpy(h, "RIFF", 4);
    put32(4, quint32(36 + data.size()));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, quint16(channels));
    put32(24, quint32(rate));
    put32(28, quint32(rate * frameBytes));
    put16(32, quint16(frameBytes));
    put16(34, quint16(bits));
    std::memcpy(h + 36, "data", 4);
    put32(40, quint32(data.size()));
    return out + data;
}

} // namespace mivora::test
