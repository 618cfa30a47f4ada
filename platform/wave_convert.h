// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound back end's sample conversion, through SDL's converter.
#include "base/wave.h"

namespace mivora {

// The samples as interleaved native-endian signed 16-bit frames at `rate` with `channels`
// (what the device plays). Empty when the conversion cannot be made.
[[nodiscard]] QByteArray ConvertToDevice(const WaveImage& image, int rate, int channels);

} // namespace mivora
