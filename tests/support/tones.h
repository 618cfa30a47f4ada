// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sine tones for the tests that listen: stereo frames of signed 16-bit samples, native-endian.
#include <QByteArray>

namespace mivora::test {

[[nodiscard]] QByteArray SineFrames(double hz, double seconds, int rate, double amplitude = 0.5);
// The amplitude (0 … 1 of full scale) at which `hz` sounds in the left channel of `frames`.
[[nodiscard]] double ToneLevel(const QByteArray& frames, int rate, double hz);
// The first frame of `frames` that is not silent, -1 when all are.
[[nodiscard]] qsizetype FirstSound(const QByteArray& frames);

} // namespace mivora::test
