// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system-wide announce key. The stored format is 16 bits: high byte modifiers (1 Ctrl, 2 Alt,
// 4 Shift), low byte a Windows virtual-key code; 0 is none, 852 (0x0354) is Ctrl+Alt+T.
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace mivora {

using HotKeyCode = std::uint16_t;

inline constexpr std::uint8_t kHotKeyCtrl = 1, kHotKeyAlt = 2, kHotKeyShift = 4;

// The keys the chooser offers, in its order.
[[nodiscard]] QList<HotKeyCode> PossibleHotKeys();
// Index in PossibleHotKeys(), -1 when not offered.
[[nodiscard]] int PossibleHotKeyIndex(HotKeyCode key);
// "Ctrl+Alt+T"; at most 30 characters. Empty for 0 (none).
[[nodiscard]] QString HotKeyName(HotKeyCode key);
// The code of a combination pressed in the key chooser: Qt::Key plus Ctrl/Alt/Shift (Meta is not
// part of the format). 0 when the key has no virtual-key code, as for a modifier key alone.
[[nodiscard]] HotKeyCode HotKeyFromKeyEvent(int qtKey, Qt::KeyboardModifiers modifiers);
// The X keysym that a virtual-key code stands for; 0 when the format has no such key.
[[nodiscard]] std::uint32_t KeysymOfVirtualKey(std::uint8_t virtualKey);
class ShortcutPortal;

// What grabs the key on the desktop (X11's root window in the program). Install throws
// RunError("Error allocating macro context") when there is no display to grab keys from;
// InstallMacro throws RunError("Error allocating macro") when the key cannot be grabbed.
class KeyGrabber {
public:
    virtual ~KeyGrabber() = default;
    [[nodiscard]] virtual bool Installed() const = 0;
    virtual void Install() = 0;
    virtual void Uninstall() = 0; // releases every grab too
    virtual void InstallMacro(HotKeyCode key) = 0;
    virtual void ReleaseGrabs() = 0;
    // The key in the desktop shortcuts' trigger format: "CTRL+ALT+t". Empty when the format has
    // no such key.
    [[nodiscard]] virtual QString TriggerOf(HotKeyCode key) const = 0;
    // Called from the event loop at each press (a held key repeating counts once).
    std::function<void()> Pressed;
};

// The grabber the program installs; without one, a grabber that has no display.
[[nodiscard]] std::unique_ptr<KeyGrabber> NewKeyGrabber();
// An empty function puts the grabber without a display back.
void SetKeyGrabberFactory(std::function<std::unique_ptr<KeyGrabber>()> factory);

// How the key reaches the clock.
enum class HotKeyRoute {
    Off,           // no key installed
    X11Grab,       // a grab on the X11 root window
    DesktopPortal, // the desktop portal's global shortcut, in a Wayland session where it has one
};

class HotKeyService : public QObject {
    Q_OBJECT
public:
    explicit HotKeyService(QObject* parent = nullptr);
    ~HotKeyService() override;

    // Connects to the desktop's key events. Throws RunError("Error allocating macro context") when
    // there is no X11 display to grab keys from. Does nothing while a hook is held.
    void InstallHook();
    [[nodiscard]] bool HookInstalled() const;
    // Grabs the key on the whole desktop, whatever the state of NumLock, CapsLock and ScrollLock.
    // Throws RunError("Error allocating macro") when it cannot be grabbed: another program holds
    // it, the keyboard has no such key, the code is not one of the format, or no hook is held.
    void InstallMacro(HotKeyCode key);
    // Releases the hook and every key grabbed through it.
    void UninstallHook();
    // In a Wayland session X11 grabs reach only XWayland's windows: there InstallMacro takes the
    // key through the X11 grab first and then asks the desktop portal for it (from the event loop,
    // so start-up never waits for the session bus); once the portal has bound it, the grab is let
    // go. Where there is no portal with global shortcuts, or it refuses, the grab stays.
    [[nodiscard]] HotKeyRoute Route() const;

Q_SIGNALS:
    // Queued from the desktop's key event, so that whatever the handler raises reaches the
    // application's error box; a key held down and repeating counts once.
    void Pressed();

private:
    void PortalBound();
    void PortalFailed(const QString& reason);
    void PortalActivated();

    std::unique_ptr<KeyGrabber> grabber_;
    ShortcutPortal* portal_ = nullptr; // made on the first key of a Wayland session
    HotKeyCode key_ = 0;               // the installed key; 0 none
    HotKeyCode portalKey_ = 0;         // the key the portal has bound; 0 none
    bool portalRefused_ = false;
};

} // namespace mivora
