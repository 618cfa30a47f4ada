// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's back ends, installed behind the interfaces of base/ for as long as this lives:
// the sound (PulseAudio, else SDL), the X11 desktop, programs and hot key, libcdio CD audio, the session
// bus's media controls, shortcut portal and notifications, and the desktop's speech. The program's start
// makes one; so may a test of the whole wiring.
#include <memory>
#include <thread>

namespace mivora {

class Desktop;
class Programs;
class SoundService;
class SpeechService;

// Connects to the session bus on a thread of its own; the returned thread's end waits for it.
// The toolkit's accessibility bridge connects, and waits, the first time a widget is shown: the
// main window's panels, shown before the window itself is put on the screen, would put that wait
// in front of the window. Started before the window is built, the connection is made (or its
// failure known) beside that work, and the bridge finds it.
[[nodiscard]] std::jthread ConnectSessionBusAhead();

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
