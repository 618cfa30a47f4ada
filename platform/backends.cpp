// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/backends.h"

#include "base/cdaudio.h"
#include "base/desktop.h"
#include "base/hotkey.h"
#include "base/mediakeys.h"
#include "base/notifications.h"
#include "base/programs.h"
#include "base/shortcutportal.h"
#include "base/sound.h"
#include "base/speech.h"
#include "platform/cdaudio_cdio.h"
#include "platform/desktop_x11.h"
#include "platform/hotkey_x11.h"
#include "platform/mediakeys_dbus.h"
#include "platform/notifications_dbus.h"
#include "platform/programs_x11.h"
#include "platform/shortcutportal_dbus.h"
#include "platform/sound_auto.h"
#include "platform/speech_qt.h"
#include "platform/speech_speechd.h"

namespace mivora {

SystemBackends::SystemBackends()
    : sound_(std::make_unique<AutoSound>()), desktop_(NewX11Desktop()), programs_(NewSystemPrograms()),
      speech_(NewDesktopSpeech([] { return NewQtSpeech({QStringLiteral("flite")}); })) {
    SetSound(sound_.get());
    SetDesktop(desktop_.get());
    SetPrograms(programs_.get());
    SetCdAudioFactory(NewCdioAudio);
    SetKeyGrabberFactory(NewX11KeyGrabber);
    SetMediaKeysFactory(NewDbusMediaKeys);
    SetShortcutPortalFactory(NewDbusShortcutPortal);
    SetNotificationsFactory(NewDbusNotifications);
    SetSpeech(speech_.get());
}

SystemBackends::~SystemBackends() {
    SetSpeech(nullptr);
    SetNotificationsFactory({});
    SetShortcutPortalFactory({});
    SetMediaKeysFactory({});
    SetKeyGrabberFactory({});
    SetCdAudioFactory({});
    SetPrograms(nullptr);
    SetDesktop(nullptr);
    SetSound(nullptr);
}

} // namespace mivora
