// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound service the benchmarks play through: the program's own over SDL, installed as Sound(),
// on the dummy driver unless SDL_AUDIODRIVER says otherwise; the process ends when there is none.
#include "platform/sound_sdl.h"

#include <cstdlib>

namespace mivora::bench {

inline SdlSound& Device() {
    static SdlSound* sound = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto* s = new SdlSound;
        if (!s->Available())
            std::abort();
        SetSound(s);
        return s;
    }();
    return *sound;
}

} // namespace mivora::bench
