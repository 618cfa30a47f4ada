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
#include "base/windowsurface.h"
#include "platform/desktop_x11.h"
#include "platform/hotkey_x11.h"
#include "platform/mediakeys_dbus.h"
#include "platform/module.h"
#include "platform/notifications_dbus.h"
#include "platform/programs_x11.h"
#include "platform/shortcutportal_dbus.h"
#include "platform/sound_auto.h"
#include "platform/windowsurface_x11.h"

#include <QDBusConnection>

#include <cstdio>

namespace mivora {

namespace {

// The CD device comes from its module, loaded when the player first opens.
std::unique_ptr<CdAudio> NewCdAudioFromModule() {
    QString why;
    // Sound() is looked up when the factory runs, not when it is installed, so the device gets the
    // service in place at that moment.
    std::unique_ptr<CdAudio> audio = LoadCdioAudio(Sound(), &why);
    if (!audio)
        std::fprintf(stderr, "mivora: no CD audio: %s\n", qPrintable(why));
    // Null when the module could not be loaded; the reason has then gone to stderr only.
    return audio;
}

} // namespace

std::jthread ConnectSessionBusAhead() {
    // Qt keeps the connection itself and shares it by name, so the returned handle can be dropped.
    return std::jthread([] { QDBusConnection::sessionBus(); });
}

SystemBackends::SystemBackends()
    : sound_(std::make_unique<AutoSound>()), desktop_(NewX11Desktop()), programs_(NewSystemPrograms()),
      speech_(NewModuleDesktopSpeech()) {
    // The setters get plain pointers; ownership stays with the members, all four of which are
    // built before the first is installed.
    SetSound(sound_.get());
    SetDesktop(desktop_.get());
    SetPrograms(programs_.get());
    SetCdAudioFactory(NewCdAudioFromModule);
    SetKeyGrabberFactory(NewX11KeyGrabber);
    SetMediaKeysFactory(NewDbusMediaKeys);
    SetShortcutPortalFactory(NewDbusShortcutPortal);
    SetNotificationsFactory(NewDbusNotifications);
    SetSpeech(speech_.get());
    // Without X11 surfaces no factory is set here, yet the destructor clears it either way.
    if (X11WindowSurfacesAvailable())
        SetWindowSurfaceFactory(NewX11WindowSurface);
}

SystemBackends::~SystemBackends() {
    // Undone in the reverse order of the constructor. This body runs before the members are
    // destroyed, so each pointer is withdrawn while its object still lives.
    SetWindowSurfaceFactory({});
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
