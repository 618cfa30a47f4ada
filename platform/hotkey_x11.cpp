// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hotkey_x11.h"
#include "base/desktop.h"
#include "base/errors.h"
#include "base/hotkey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include "platform/qtx11.h"
#include "platform/xcbreply.h"
#include <xcb/xcb_keysyms.h>

namespace mivora {

namespace {

struct KeySymbolsDeleter {
    void operator()(xcb_key_symbols_t* s) const { xcb_key_symbols_free(s); }
};

// One entry for each grabbed keycode. The lock variants are worked out again when ungrabbing, so
// the lock masks must still be those of the grab.
struct Grab {
    xcb_keycode_t keycode = 0;
    std::uint16_t modifiers = 0; // without the lock keys
};

const QString kMacroContextError = QStringLiteral("Error allocating macro context");
const QString kMacroError = QStringLiteral("Error allocating macro");

// Install takes the connection, reads the modifier layout and hooks into Qt's event stream;
// InstallMacro then grabs a key on the root window, and nativeEventFilter turns its presses into
// calls of Pressed. A set c_ is what marks the object as installed.
class X11KeyGrabber final : public KeyGrabber, QAbstractNativeEventFilter {
public:
    ~X11KeyGrabber() override { Uninstall(); }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter> symbols_;
    std::uint16_t altMask_ = XCB_MOD_MASK_1, numLockMask_ = 0, scrollLockMask_ = 0;
    std::vector<Grab> grabs_;
    // Set by a matching press and cleared by the release of a grabbed keycode; a press that finds
    // it set is auto-repeat.
    bool keyDown_ = false;
    xcb_keycode_t lastReleaseKey_ = 0;
    xcb_timestamp_t lastReleaseTime_ = 0;

    [[nodiscard]] bool Installed() const override { return c_ != nullptr; }

    void Install() override {
        xcb_connection_t* c = QtXcbConnection();
        if (!c || xcb_connection_has_error(c))
            throw RunError(kMacroContextError);
        symbols_.reset(xcb_key_symbols_alloc(c));
        if (!symbols_)
            throw RunError(kMacroContextError);
        // Set only once the symbol table exists, so a throw above leaves a fresh object
        // uninstalled.
        c_ = c;
        // Qt's own connection: its default screen is the one Qt works on.
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // The setup iterator starts at the first screen, which need not be the display's default
        // one; Xlib knows the default.
        if (auto* x11 = QtX11())
            if (Display* d = x11->display())
                root_ = xcb_window_t(DefaultRootWindow(d));
        // Needs both c_ and symbols_, and must come before any grab, as the grabs are built from
        // these masks.
        ReadModifierMasks();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // Drops the keys but keeps the connection and the event filter, so InstallMacro can be called
    // again right after it.
    void ReleaseGrabs() override {
        if (!c_)
            return;
        for (const Grab& g : grabs_)
            for (std::uint16_t locks : LockVariants())
                xcb_ungrab_key(c_, g.keycode, root_, g.modifiers | locks);
        // Ungrab requests have no reply to wait for and would otherwise sit in the output buffer.
        xcb_flush(c_);
        grabs_.clear();
        keyDown_ = false;
    }

    void Uninstall() override {
        if (!c_)
            return;
        // Must run while c_ is still set, or it would return without ungrabbing.
        ReleaseGrabs();
        // The application object may already be gone when the destructor gets here.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
        symbols_.reset();
        c_ = nullptr;
        keyDown_ = false;
    }

    // Which of Mod1..Mod5 the keyboard uses for Alt, NumLock and ScrollLock.
    void ReadModifierMasks() {
        // These defaults stand if the server gives no mapping: Alt on Mod1, and CapsLock as the
        // only lock to allow for.
        altMask_ = XCB_MOD_MASK_1;
        numLockMask_ = scrollLockMask_ = 0;
        std::unique_ptr<xcb_get_modifier_mapping_reply_t, FreeDeleter> map(
            xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr));
        if (!map)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
        const int perModifier = map->keycodes_per_modifier;
        bool altFound = false;
        // The reply is a table of eight rows, Shift, Lock, Control, then Mod1 to Mod5, with
        // perModifier slots each and 0 in an empty slot. With 4 slots a row, Mod2 is row 4: slots
        // 16 to 19, mask 1 << 4 = 16.
        for (int mod = 3; mod < 8; ++mod) { // Mod1..Mod5
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[mod * perModifier + i];
                if (!code)
                    continue;
                const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols_.get(), code, 0);
                const auto mask = std::uint16_t(1u << mod);
                if (sym == XK_Num_Lock)
                    numLockMask_ = mask;
                else if (sym == XK_Scroll_Lock)
                    scrollLockMask_ = mask;
                else if ((sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L) && !altFound) {
                    // The first row with an Alt or Meta key wins, so a Meta key on a later
                    // modifier does not move Alt.
                    altMask_ = mask;
                    altFound = true;
                }
            }
        }
    }

    // A grab matches the modifier state exactly, so each combination of locks needs a grab of its
    // own. Each lock doubles the list: CapsLock (2) makes {0, 2}, NumLock on 16 makes {0, 2, 16,
    // 18}, and ScrollLock, if mapped, makes eight.
    [[nodiscard]] std::vector<std::uint16_t> LockVariants() const {
        std::vector<std::uint16_t> variants{0};
        for (std::uint16_t lock : {std::uint16_t(XCB_MOD_MASK_LOCK), numLockMask_, scrollLockMask_}) {
            if (!lock)
                continue;
            // The size is taken before the loop, as push_back grows the list being read.
            const std::size_t n = variants.size();
            for (std::size_t i = 0; i < n; ++i)
                variants.push_back(variants[i] | lock);
        }
        return variants;
    }

    [[nodiscard]] std::uint16_t LockMasks() const {
        return XCB_MOD_MASK_LOCK | numLockMask_ | scrollLockMask_;
    }

    // Grabs the key on all its keycodes with all lock variants, or on none: any refusal undoes the
    // whole set and throws. A success adds to the keys already held and does not replace them.
    void InstallMacro(HotKeyCode key) override {
        if (!c_)
            throw RunError(kMacroError);
        // The high byte holds the modifier flags, the low byte the virtual key.
        const std::uint8_t flags = key >> 8;
        const std::uint32_t keysym = KeysymOfVirtualKey(std::uint8_t(key & 0xFF));
        if (!keysym || (flags & ~(kHotKeyCtrl | kHotKeyAlt | kHotKeyShift)))
            throw RunError(kMacroError);
        std::uint16_t modifiers = 0;
        if (flags & kHotKeyCtrl)
            modifiers |= XCB_MOD_MASK_CONTROL;
        if (flags & kHotKeyAlt)
            modifiers |= altMask_;
        if (flags & kHotKeyShift)
            modifiers |= XCB_MOD_MASK_SHIFT;

        std::vector<xcb_keycode_t> keycodes;
        // A symbol can sit on several keys, and the list can name one keycode more than once; each
        // is kept once. The list ends with XCB_NO_SYMBOL and may be null, which leaves keycodes
        // empty.
        if (std::unique_ptr<xcb_keycode_t, FreeDeleter> list{
                xcb_key_symbols_get_keycode(symbols_.get(), keysym)})
            for (const xcb_keycode_t* k = list.get(); *k != XCB_NO_SYMBOL; ++k)
                if (std::find(keycodes.begin(), keycodes.end(), *k) == keycodes.end())
                    keycodes.push_back(*k);
        if (keycodes.empty())
            throw RunError(kMacroError);

        const std::vector<std::uint16_t> variants = LockVariants();
        // All requests go out before the first check, so the checks need not wait for the server
        // one by one. Two keycodes with four variants make eight cookies.
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t code : keycodes)
            for (std::uint16_t locks : variants)
                // owner_events off: while the key is down every key event goes to the root, even
                // with one of our own windows focused, so its release is always seen here.
                cookies.push_back(xcb_grab_key_checked(c_, 0, root_, modifiers | locks, code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool refused = false;
        // The loop goes on after a refusal so that every error is collected and freed.
        for (xcb_void_cookie_t cookie : cookies)
            if (xcb_generic_error_t* error = xcb_request_check(c_, cookie)) {
                refused = true; // BadAccess: another client holds the combination
                std::free(error);
            }
        if (refused) {
            // Ungrabbing releases only this client's own grabs, so the other holder keeps its key.
            for (xcb_keycode_t code : keycodes)
                for (std::uint16_t locks : variants)
                    xcb_ungrab_key(c_, code, root_, modifiers | locks);
            xcb_flush(c_);
            throw RunError(kMacroError);
        }
        for (xcb_keycode_t code : keycodes)
            grabs_.push_back({code, modifiers});
    }

    [[nodiscard]] bool Matches(const xcb_key_press_event_t* e) const {
        if (e->event != root_)
            return false;
        // The low eight bits are the modifiers; mouse buttons lie above them. Ctrl (4) with
        // NumLock (16) and the first button (256) is 276; the mask leaves 20, and without the
        // locks 4, which equals a grab stored with Ctrl alone.
        const std::uint16_t state = e->state & 0xFF & ~LockMasks();
        return std::any_of(grabs_.begin(), grabs_.end(),
                           [&](const Grab& g) { return g.keycode == e->detail && g.modifiers == state; });
    }

    // Returning true keeps the event from Qt; false lets it go on to the windows.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || grabs_.empty())
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by a client and is not part of the type.
        const std::uint8_t type = event->response_type & 0x7F;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (std::none_of(grabs_.begin(), grabs_.end(),
                         [&](const Grab& g) { return g.keycode == key->detail; }))
            return false;
        // Only the keycode is compared here, not the modifiers: they may have been let go before
        // the key itself.
        if (type == XCB_KEY_RELEASE) {
            // A release that reached one of our windows still ends the press; the window keeps it.
            keyDown_ = false;
            lastReleaseKey_ = key->detail;
            lastReleaseTime_ = key->time;
            return key->event == root_;
        }
        if (key->event != root_)
            return false;
        if (!Matches(key))
            return false;
        // Auto-repeat shows as presses without releases, or, without detectable auto-repeat, as a
        // release and a press with one time stamp.
        const bool repeat = keyDown_ || (key->detail == lastReleaseKey_ && key->time == lastReleaseTime_);
        keyDown_ = true;
        if (!repeat && Pressed)
            Pressed();
        // Repeats are swallowed too, though they do not call Pressed.
        return true;
    }

    // Builds the text from the code alone, so it works without Install. Ctrl and Shift with a
    // keysym named F5 give "CTRL+SHIFT+F5"; a keysym without a name gives an empty string.
    [[nodiscard]] QString TriggerOf(HotKeyCode key) const override {
        const char* name = XKeysymToString(KeysymOfVirtualKey(std::uint8_t(key & 0xFF)));
        if (!name)
            return {};
        QString trigger;
        const std::uint8_t flags = key >> 8;
        if (flags & kHotKeyCtrl)
            trigger += QStringLiteral("CTRL+");
        if (flags & kHotKeyAlt)
            trigger += QStringLiteral("ALT+");
        if (flags & kHotKeyShift)
            trigger += QStringLiteral("SHIFT+");
        return trigger + QLatin1String(name);
    }
};

} // namespace

// The grabber comes idle: until Install has succeeded, InstallMacro throws.
std::unique_ptr<KeyGrabber> NewX11KeyGrabber() {
    return std::make_unique<X11KeyGrabber>();
}

} // namespace mivora
