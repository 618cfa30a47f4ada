// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_library.h"

#include <dlfcn.h>
#include <mutex>
#include <string>

namespace mivora::sdl {

namespace {

// Opens SDL 2 with dlopen and hands out one shared table of its functions. The first Load runs
// LoadOnce, which fills the table by way of Resolve; the outcome stays in a static Loaded. A
// failure is kept too, so later calls report it again without another try.
struct Loaded {
    Library api{};
    bool ok = false;
    std::string why;
};

// F is deduced from the slot, so the cast takes the type that SDL's header declares.
template <typename F> bool Resolve(void* handle, const char* name, F& slot, std::string& why) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (!slot)
        why = std::string("libSDL2 has no ") + name;
    return slot != nullptr;
}

Loaded LoadOnce() {
    Loaded l;
    // The run-time name of SDL 2, as its package installs it.
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        l.why = e ? e : "libSDL2-2.0.so.0 cannot be loaded";
        return l;
    }
    Library& a = l.api;
    // The first missing name ends the chain, so `why` names that one and the later slots stay
    // null.
    l.ok = Resolve(handle, "SDL_SetHint", a.SetHint, l.why) &&
           Resolve(handle, "SDL_GetError", a.GetError, l.why) &&
           Resolve(handle, "SDL_InitSubSystem", a.InitSubSystem, l.why) &&
           Resolve(handle, "SDL_QuitSubSystem", a.QuitSubSystem, l.why) &&
           Resolve(handle, "SDL_OpenAudioDevice", a.OpenAudioDevice, l.why) &&
           Resolve(handle, "SDL_PauseAudioDevice", a.PauseAudioDevice, l.why) &&
           Resolve(handle, "SDL_CloseAudioDevice", a.CloseAudioDevice, l.why) &&
           Resolve(handle, "SDL_BuildAudioCVT", a.BuildAudioCVT, l.why) &&
           Resolve(handle, "SDL_ConvertAudio", a.ConvertAudio, l.why);
    // The handle stays open: SDL's audio thread may run until the program ends.
    return l;
}

} // namespace

const Library* Load(const char** why) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = LoadOnce(); });
    // The text belongs to the static result and is empty after success.
    if (why)
        *why = loaded.why.c_str();
    return loaded.ok ? &loaded.api : nullptr;
}

} // namespace mivora::sdl
