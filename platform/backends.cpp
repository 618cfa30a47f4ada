#include "platform/backends.h"

#include "base/cdaudio.h"
#include "base/desktop.h"
#include "base/hotkey.h"
#include "base/mediakeys.h"
#include "base/programs.h"
#include "base/shortcutportal.h"
#include "base/sound.h"
#include "platform/cdaudio_cdio.h"
#include "platform/desktop_x11.h"
#include "platform/hotkey_x11.h"
#include "platform/mediakeys_dbus.h"
#include "platform/programs_x11.h"
#include "platform/shortcutportal_dbus.h"
#include "platform/sound_auto.h"

namespace mivora {

SystemBackends::SystemBackends()
    : sound_(std::make_unique<AutoSound>()), desktop_(NewX11Desktop()), programs_(NewSystemPrograms()) {
    SetSound(sound_.get());
    SetDesktop(desktop_.get());
    SetPrograms(programs_.get());
    SetCdAudioFactory(NewCdioAudio);
    SetKeyGrabberFactory(NewX11KeyGrabber);
    SetMediaKeysFactory(NewDbusMediaKeys);
    SetShortcutPortalFactory(NewDbusShortcutPortal);
}

SystemBackends::~SystemBackends() {
    SetShortcutPortalFactory({});
    SetMediaKeysFactory({});
    SetKeyGrabberFactory({});
    SetCdAudioFactory({});
    SetPrograms(nullptr);
    SetDesktop(nullptr);
    SetSound(nullptr);
}

} // namespace mivora
