// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CD device over libcdio: a drive or a disc image, read digitally on a thread of its own and
// played through the sound service's music stream.
#include "base/cdaudio.h"

#include <memory>

namespace mivora {

[[nodiscard]] std::unique_ptr<CdAudio> NewCdioAudio();

} // namespace mivora
