// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL is loaded the first time the program makes a sound, not at start: with its audio back ends
// it brings some forty libraries, which would otherwise all be loaded before the clock appears.
// Only platform/ uses this; the rest of the program goes through the sound service.
#include <SDL.h>

namespace mivora::sdl {

struct Library {
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&::SDL_BuildAudioCVT) BuildAudioCVT;
    decltype(&::SDL_ConvertAudio) ConvertAudio;
};

// The library, loaded on the first call and kept for the program's life; nullptr when it cannot be
// loaded, with the loader's reason in *why.
const Library* Load(const char** why = nullptr);

} // namespace mivora::sdl
