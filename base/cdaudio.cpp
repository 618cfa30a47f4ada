// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/cdaudio.h"
#include "base/factory.h"

namespace mivora {

// Both functions share the slot InstalledFactory yields for this signature; a factory must be set
// before MakeCdAudio can return a device.
std::unique_ptr<CdAudio> MakeCdAudio() {
    if (const auto& factory = InstalledFactory<std::unique_ptr<CdAudio>()>())
        return factory();
    return nullptr;
}

void SetCdAudioFactory(std::function<std::unique_ptr<CdAudio>()> factory) {
    InstalledFactory<std::unique_ptr<CdAudio>()>() = std::move(factory);
}

} // namespace mivora
