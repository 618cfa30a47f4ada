// SPDX-License-Identifier: GPL-3.0-or-later
// The announce key's route: an X11 grab, and in a Wayland session the desktop portal's global
// shortcut, once it is bound.
#include "base/desktop.h"
#include "base/errors.h"
#include "base/factory.h"
#include "base/hotkey.h"
#include "base/shortcutportal.h"

#include <cstdio>

namespace mivora {

namespace {

// Where no window system is installed: no display to grab keys from.
class NoKeyGrabber final : public KeyGrabber {
public:
    [[nodiscard]] bool Installed() const override { return false; }
    void Install() override { throw RunError(QStringLiteral("Error allocating macro context")); }
    void Uninstall() override {}
    void InstallMacro(HotKeyCode) override { throw RunError(QStringLiteral("Error allocating macro")); }
    void ReleaseGrabs() override {}
    [[nodiscard]] QString TriggerOf(HotKeyCode) const override { return {}; }
};

} // namespace

std::unique_ptr<KeyGrabber> NewKeyGrabber() {
    if (const auto& factory = InstalledFactory<std::unique_ptr<KeyGrabber>()>())
        return factory();
    return std::make_unique<NoKeyGrabber>();
}

void SetKeyGrabberFactory(std::function<std::unique_ptr<KeyGrabber>()> factory) {
    InstalledFactory<std::unique_ptr<KeyGrabber>()>() = std::move(factory);
}

HotKeyService::HotKeyService(QObject* parent) : QObject(parent), grabber_(NewKeyGrabber()) {
    // Queued, so that whatever the handler raises reaches the application's error box.
    grabber_->Pressed = [this] {
        QMetaObject::invokeMethod(this, &HotKeyService::Pressed, Qt::QueuedConnection);
    };
}

HotKeyService::~HotKeyService() {
    grabber_->Uninstall();
}

void HotKeyService::InstallHook() {
    if (!grabber_->Installed())
        grabber_->Install();
}

bool HotKeyService::HookInstalled() const {
    return grabber_->Installed();
}

void HotKeyService::InstallMacro(HotKeyCode key) {
    if (portalKey_ != 0 && key == portalKey_ && grabber_->Installed()) {
        // The portal holds this key already: asking again would only show the user its dialog.
        key_ = key;
        return;
    }
    grabber_->InstallMacro(key);
    key_ = key;
    if (portalRefused_ || !WaylandSession())
        return;
    if (!portal_) {
        portal_ = NewShortcutPortal(this);
        connect(portal_, &ShortcutPortal::Bound, this, &HotKeyService::PortalBound);
        connect(portal_, &ShortcutPortal::Failed, this, &HotKeyService::PortalFailed);
        connect(portal_, &ShortcutPortal::Activated, this, &HotKeyService::PortalActivated);
    }
    portal_->Bind(QStringLiteral("announce-time"), QStringLiteral("Speak the time"),
                  grabber_->TriggerOf(key));
}

void HotKeyService::UninstallHook() {
    grabber_->Uninstall();
    key_ = 0;
}

HotKeyRoute HotKeyService::Route() const {
    if (key_ == 0)
        return HotKeyRoute::Off;
    return key_ == portalKey_ ? HotKeyRoute::DesktopPortal : HotKeyRoute::X11Grab;
}

void HotKeyService::PortalBound() {
    portalKey_ = key_;
    // One route at a time, or an XWayland window with the focus would hear the key twice.
    grabber_->ReleaseGrabs();
}

void HotKeyService::PortalFailed(const QString& reason) {
    portalRefused_ = true;
    std::fprintf(stderr, "mivora: the hot key works only while an X11 window has the focus (%s)\n",
                 qPrintable(reason));
    if (portalKey_ != 0 && key_ == portalKey_ && grabber_->Installed()) {
        portalKey_ = 0;
        try {
            grabber_->InstallMacro(key_);
        } catch (const RunError&) {
            key_ = 0;
        }
    }
    portalKey_ = 0;
}

void HotKeyService::PortalActivated() {
    if (key_ != 0 && key_ == portalKey_)
        Q_EMIT Pressed();
}

} // namespace mivora
