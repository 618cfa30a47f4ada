// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Band-limited sample-rate conversion for the sound back ends: a Kaiser-windowed sinc in polyphase
// form whose transition band is centred on the lower rate's Nyquist frequency. A clip at 11,025 Hz
// keeps its band flat to 5.2 kHz (5.5 kHz is 5 dB down), and the images of everything below 5 kHz
// are more than 64 dB down, where a plain interpolation leaves them nearly as loud as the band.
#include "base/wave.h"

#include <span>
#include <vector>

namespace mivora {

// Whether Resample converts between the two rates: both must be rates a wave can have (1,000 to
// 384,000 frames a second).
[[nodiscard]] bool CanResample(int fromRate, int toRate);

// `in` holds interleaved frames of `channels` at fromRate; the result holds them at toRate,
// ceil(frames * toRate / fromRate) frames, starting at the same moment (the filter is centred,
// nothing is delayed). Empty when CanResample says no or `in` holds no whole frame.
[[nodiscard]] std::vector<float> Resample(std::span<const float> in, int channels, int fromRate, int toRate);

// The samples of a wave image as floats, -1.0 .. 1.0, interleaved as they were.
[[nodiscard]] std::vector<float> SamplesAsFloat(const WaveImage& image);

} // namespace mivora
