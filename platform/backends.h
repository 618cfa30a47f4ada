// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's back ends, installed behind the interfaces of base/ for as long as this lives:
// the sound (PulseAudio, else SDL), the X11 desktop, programs and hot key, libcdio CD audio, the session
// bus's media controls, shortcut portal and notifications, and the desktop's speech. The program's start
// makes one; so may a test of the whole wiring.
#include <memory>

namespace mivora {

class Desktop;
class Programs;
class SoundService;
class SpeechService;

class SystemBackends {
public:
    SystemBackends();
    ~SystemBackends(); // puts back what was installed before
    SystemBackends(const SystemBackends&) = delete;
    SystemBackends& operator=(const SystemBackends&) = delete;

private:
    std::unique_ptr<SoundService> sound_;
    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<Programs> programs_;
    std::unique_ptr<SpeechService> speech_;
};

} // namespace mivora
