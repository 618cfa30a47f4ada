// SPDX-License-Identifier: GPL-3.0-or-later
#include "tones.h"

#include <cmath>
#include <numbers>

namespace mivora::test {

// Makes and measures tones in frames of four bytes: SineFrames writes one sample to both channels,
// ToneLevel reads the left one only, and FirstSound tests both at once as one 32-bit word.
QByteArray SineFrames(double hz, double seconds, int rate, double amplitude) {
    // A part of a frame is cut off: 0.5 s at 44100 gives 22050 frames.
    const auto n = qsizetype(seconds * rate);
    QByteArray out(n * 4, Qt::Uninitialized);
    auto* s = reinterpret_cast<qint16*>(out.data());
    for (qsizetype i = 0; i < n; ++i)
        s[2 * i] = s[2 * i + 1] =
            qint16(std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
    return out;
}

double ToneLevel(const QByteArray& frames, int rate, double hz) {
    // Goertzel: one bin of the discrete Fourier transform.
    const qsizetype n = frames.size() / 4;
    if (n == 0)
        return 0;
    const auto* s = reinterpret_cast<const qint16*>(frames.constData());
    const double w = 2 * std::numbers::pi * hz / rate;
    const double k = 2 * std::cos(w);
    double a = 0, b = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double x = s[2 * i] / 32768.0;
        const double c = x + k * a - b;
        b = a;
        a = c;
    }
    const double re = a - b * std::cos(w), im = b * std::sin(w);
    // A sine of amplitude A adds up to about A * n / 2 in its bin, so the factor 2 / n gives A
    // back, closest when whole periods fill the frames.
    return 2 * std::sqrt(re * re + im * im) / double(n);
}

qsizetype FirstSound(const QByteArray& frames) {
    const auto* s = reinterpret_cast<const quint32*>(frames.constData());
    for (qsizetype i = 0; i < frames.size() / 4; ++i)
        if (s[i] != 0)
            return i;
    return -1;
}

} // namespace mivora::test
