// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_x11.h"
#include "base/desktop.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include "platform/qtx11.h"
#include "platform/xcbreply.h"

#include <chrono>
#include <limits>

namespace mivora {

namespace {

struct Property {
    xcb_atom_t type = XCB_NONE;
    std::uint8_t format = 0;
    QByteArray data;
};

// Every request here is checked or has a reply, so that a window that has gone in the meantime
// comes back as an error reply to us instead of an X error in Qt's event stream.
//
// A tick asks the same questions every second and the answers hardly ever change, so what the
// active window, its owner and its title were is kept and brought up to date by the server's
// PropertyNotify events: a tick in which nothing changed costs no round trip. The events are
// selected before a window is first read, so no change can slip between the read and the watch.
class X11Desktop final : public Desktop, public QAbstractNativeEventFilter {
public:
    ~X11Desktop() override {
        if (meminfo_ >= 0)
            ::close(meminfo_);
    }

    WindowHandle ActiveWindow() override {
        if (!Connect())
            return 0;
        const WindowHandle active = active_ ? *active_ : ReadActiveWindow();
        if (active != lastActive_) {
            // The windows of the last target are no longer asked about.
            ForgetAll();
            lastActive_ = active;
        }
        return active;
    }

    WindowHandle ParentOf(WindowHandle window) override {
        if (!window || !Connect())
            return 0;
        Known* known = Watch(window);
        if (known && known->parent)
            return *known->parent;
        const auto owner = GetProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        if (!owner) {
            Forget(window);
            return 0;
        }
        // Toolkits mark a dialog without an owner as transient for the root window.
        const WindowHandle parent =
            owner->type == XCB_ATOM_WINDOW && owner->format == 32 && owner->data.size() >= 4
                ? ValidWindow(Window32(owner->data))
                : 0;
        if (known)
            known->parent = parent;
        return parent;
    }

    QString WindowTitle(WindowHandle window) override {
        if (!window || !Connect())
            return {};
        Known* known = Watch(window);
        if (known && known->title)
            return *known->title;
        // Both names in one round trip.
        const xcb_get_property_cookie_t netCookie =
            xcb_get_property(c_, 0, window, netWmName_, utf8String_, 0, kTitleLongs);
        const xcb_get_property_cookie_t nameCookie =
            xcb_get_property(c_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleLongs);
        const auto net = PropertyReply(netCookie);
        const auto name = PropertyReply(nameCookie);
        if (!net || !name) {
            Forget(window);
            return {};
        }
        QString title;
        if (net->type == utf8String_ && !net->data.isEmpty())
            title = QString::fromUtf8(net->data);
        else if (name->type != XCB_NONE && name->format == 8)
            title = name->type == utf8String_     ? QString::fromUtf8(name->data)
                    : name->type == compoundText_ ? FromCompoundText(name->data)
                                                  : QString::fromLatin1(name->data);
        if (known) {
            known->title = title;
            known->usesNetName = net->type != XCB_NONE;
        }
        return title;
    }

    void SetWindowTitle(WindowHandle window, const QString& title) override {
        if (!window || !Connect())
            return;
        // Only a window that uses _NET_WM_NAME gets one: written onto a window that sets WM_NAME
        // alone, it would hide every later title the program itself gives its window.
        const auto it = known_.find(window);
        Known* known = it != known_.end() ? &it->second : nullptr;
        bool usesNetName = known && known->usesNetName;
        if (!known || !known->title) {
            const auto net = GetProperty(window, netWmName_, XCB_GET_PROPERTY_TYPE_ANY, 0);
            if (!net)
                return; // gone
            usesNetName = net->type != XCB_NONE;
        }
        // Not waited for: a window that goes meanwhile makes an error that is dropped unseen.
        const QByteArray utf8 = title.toUtf8();
        if (usesNetName)
            ChangeUnwaited(window, netWmName_, utf8String_, utf8);
        const auto [type, bytes] = ToWmName(title);
        ChangeUnwaited(window, XCB_ATOM_WM_NAME, type, bytes);
        xcb_flush(c_);
        ++changes_;
        if (known) {
            // Our own writes come back as PropertyNotify events too; they must not count as the
            // window renaming itself.
            known->ownNetWrites += usesNetName;
            ++known->ownNameWrites;
            known->usesNetName = usesNetName;
            if (utf8.size() <= qsizetype(kTitleLongs) * 4)
                known->title = title;
            else
                known->title.reset(); // a read gives back only the part the server hands out
        }
    }

    void SetTitleBar(WindowHandle window, bool shown) override {
        if (!window || !Connect())
            return;
        // The Motif hints every window manager still reads: flags, functions, decorations,
        // input mode, status. Decorations 1 is "all", 2 the border alone.
        constexpr std::uint32_t kDecorations = 1u << 1, kDecorAll = 1u << 0, kDecorBorder = 1u << 1;
        const std::uint32_t hints[5] = {kDecorations, 0, shown ? kDecorAll : kDecorBorder, 0, 0};
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_change_property_checked(c_, XCB_PROP_MODE_REPLACE, window,
                                                              motifWmHints_, motifWmHints_, 32, 5, hints));
        std::free(error);
    }

    int FreeResourcesPercent() override {
        // The kernel composes the whole of /proc/meminfo on every read, which costs more than all
        // the rest of a tick; a whole-percent figure of memory does not move from second to
        // second, so a reading serves for a few seconds.
        const auto now = std::chrono::steady_clock::now();
        if (percentRead_ && now - percentReadAt_ < kPercentMaxAge)
            return percent_;
        // Kept open and read again from the start: the kernel writes the figures afresh on each read.
        if (meminfo_ < 0)
            meminfo_ = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
        if (meminfo_ < 0)
            return 0;
        char buffer[8192];
        const ssize_t n = ::pread(meminfo_, buffer, sizeof buffer, 0);
        if (n <= 0)
            return 0;
        percent_ = FreeResourcesFromMeminfo(QByteArray::fromRawData(buffer, qsizetype(n)));
        percentRead_ = true;
        percentReadAt_ = now;
        return percent_;
    }

    void FlushRequests() override;
    [[nodiscard]] bool CompositorRunning() override;

    std::uint64_t Generation() override {
        // Counted only while the active window is kept current by the window manager's events.
        return c_ && active_ ? changes_ : 0;
    }

private:
    static constexpr std::chrono::seconds kPercentMaxAge{5};
    static constexpr std::uint32_t kTitleLongs = 1024; // 4 KB of title is more than any caption shows

    // What is known of one window; an empty optional is not known, to be read when asked.
    struct Known {
        bool selected = false; // we chose its events (another client's window) and undo that
        std::optional<QString> title;
        bool usesNetName = false;
        std::optional<WindowHandle> parent;
        int ownNetWrites = 0, ownNameWrites = 0; // our title writes whose events are still to come
    };
    static constexpr std::size_t kMaxKnown = 8;
    static constexpr std::uint32_t kWatchMask =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

    bool Connect() {
        // Asked several times a tick: the application's connection does not change while it lives.
        if (c_ && QCoreApplication::instance() == app_)
            return true;
        auto* x11 = QtX11();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) {
            if (!toldUnavailable_) {
                toldUnavailable_ = true;
                std::fprintf(stderr,
                             "mivora: not running on an X11 display; the title-bar clock is unavailable\n");
            }
            c_ = nullptr;
            return false;
        }
        if (QCoreApplication* app = QCoreApplication::instance(); app_ != app) {
            app_ = app;
            QObject::connect(app, &QObject::destroyed, [this] {
                app_ = nullptr;
                c_ = nullptr;
            });
        }
        if (c == c_)
            return true;
        c_ = c;
        known_.clear();
        active_.reset();
        lastActive_ = 0;
        display_ = x11->display();
        const int screen = display_ ? DefaultScreen(display_) : 0;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen && it.rem > 1; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        const char* names[] = {"_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "UTF8_STRING",
                               "COMPOUND_TEXT",      "WM_STATE",     "_MOTIF_WM_HINTS"};
        xcb_atom_t* atoms[] = {&netActiveWindow_, &netWmName_, &utf8String_,
                               &compoundText_,    &wmState_,   &motifWmHints_};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i)
            cookies[i] = xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(names[i])), names[i]);
        const xcb_get_window_attributes_cookie_t rootCookie = xcb_get_window_attributes(c_, root_);
        for (std::size_t i = 0; i < std::size(names); ++i) {
            auto reply = XcbReply<xcb_intern_atom_reply_t>(xcb_intern_atom_reply(c_, cookies[i], nullptr));
            *atoms[i] = reply ? reply->atom : XCB_NONE;
        }
        // Qt already hears the root window's properties; the mask is per client, so add to it.
        if (auto attributes = XcbReply<xcb_get_window_attributes_reply_t>(
                xcb_get_window_attributes_reply(c_, rootCookie, nullptr))) {
            if (!(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
                const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
            }
            watchingRoot_ = true;
        }
        if (!filterInstalled_) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            filterInstalled_ = true;
        }
        return true;
    }

    WindowHandle ReadActiveWindow() {
        if (const auto active = GetProperty(root_, netActiveWindow_, XCB_ATOM_WINDOW, 1)) {
            // An EWMH window manager is running; 0 there means that no window is active, and the
            // input focus then sits on one of the manager's own windows.
            WindowHandle w = 0;
            if (active->type == XCB_ATOM_WINDOW && active->format == 32 && active->data.size() >= 4)
                w = ValidWindow(Window32(active->data));
            if (active->type != XCB_NONE) {
                if (watchingRoot_)
                    active_ = w;
                return w;
            }
        }
        // No focus events are heard, so the focus is asked for every time.
        auto reply = XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        if (!reply || reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
            reply->focus == root_)
            return 0;
        return ClientOf(reply->focus);
    }

    // The entry of a window whose changes we hear; nullptr when they cannot be heard.
    Known* Watch(xcb_window_t w) {
        if (const auto it = known_.find(w); it != known_.end())
            return &it->second;
        if (known_.size() >= kMaxKnown)
            ForgetAll();
        Known known;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        if ((w & ~setup->resource_id_mask) == setup->resource_id_base) {
            // One of Qt's own windows: its event mask is Qt's, and left alone.
            auto attributes = XcbReply<xcb_get_window_attributes_reply_t>(
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
            if (!attributes || (attributes->your_event_mask & kWatchMask) != kWatchMask)
                return nullptr;
        } else {
            // Another client's window, where this connection has chosen no events before.
            xcb_discard_reply(
                c_, xcb_change_window_attributes_checked(c_, w, XCB_CW_EVENT_MASK, &kWatchMask).sequence);
            known.selected = true;
        }
        return &known_.emplace(w, known).first->second;
    }

    void Forget(xcb_window_t w) {
        const auto it = known_.find(w);
        if (it == known_.end())
            return;
        Unselect(w, it->second);
        known_.erase(it);
        ++changes_;
    }

    void ForgetAll() {
        for (const auto& [w, known] : known_)
            Unselect(w, known);
        known_.clear();
        ++changes_;
    }

    void Unselect(xcb_window_t w, const Known& known) {
        if (!known.selected)
            return;
        const std::uint32_t none = 0;
        xcb_discard_reply(c_, xcb_change_window_attributes_checked(c_, w, XCB_CW_EVENT_MASK, &none).sequence);
        xcb_flush(c_);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (e->window == root_) {
                if (e->atom == netActiveWindow_) {
                    active_.reset();
                    ++changes_;
                }
                break;
            }
            const auto it = known_.find(e->window);
            if (it == known_.end())
                break;
            Known& k = it->second;
            const bool deleted = e->state == XCB_PROPERTY_DELETE;
            if (e->atom == netWmName_)
                Heard(k, k.ownNetWrites, deleted);
            else if (e->atom == XCB_ATOM_WM_NAME)
                Heard(k, k.ownNameWrites, deleted);
            else if (e->atom == XCB_ATOM_WM_TRANSIENT_FOR)
                k.parent.reset();
            else
                break;
            ++changes_;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (known_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window))
                ++changes_;
            break;
        default:
            break;
        }
        return false;
    }

    // A title property changed: our own write, or the window renaming itself.
    static void Heard(Known& k, int& ownWrites, bool deleted) {
        if (!deleted && ownWrites > 0) {
            --ownWrites;
            return;
        }
        k.title.reset();
    }

    // Empty optional: the window has gone (or the server refused). A property that is not set
    // comes back with type XCB_NONE.
    std::optional<Property> GetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                        std::uint32_t longs) {
        return PropertyReply(xcb_get_property(c_, 0, window, property, type, 0, longs));
    }

    std::optional<Property> PropertyReply(xcb_get_property_cookie_t cookie) {
        xcb_generic_error_t* error = nullptr;
        auto reply = XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c_, cookie, &error));
        std::free(error);
        if (!reply)
            return std::nullopt;
        Property p;
        p.type = reply->type;
        p.format = reply->format;
        p.data = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                            xcb_get_property_value_length(reply.get()));
        return p;
    }

    void ChangeUnwaited(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const QByteArray& bytes) {
        xcb_discard_reply(c_, xcb_change_property_checked(c_, XCB_PROP_MODE_REPLACE, window, property, type,
                                                          8, std::uint32_t(bytes.size()), bytes.constData())
                                  .sequence);
    }

    static xcb_window_t Window32(const QByteArray& data) {
        xcb_window_t w = 0;
        std::memcpy(&w, data.constData(), sizeof w);
        return w;
    }

    WindowHandle ValidWindow(xcb_window_t w) const { return w == root_ ? 0 : w; }

    bool HasWmState(xcb_window_t w) {
        const auto state = GetProperty(w, wmState_, XCB_GET_PROPERTY_TYPE_ANY, 0);
        return state && state->type != XCB_NONE;
    }

    struct Tree {
        xcb_window_t parent = XCB_NONE;
        std::vector<xcb_window_t> children;
    };
    std::optional<Tree> QueryTree(xcb_window_t w) {
        auto reply =
            XcbReply<xcb_query_tree_reply_t>(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!reply)
            return std::nullopt;
        const xcb_window_t* kids = xcb_query_tree_children(reply.get());
        return Tree{reply->parent, {kids, kids + xcb_query_tree_children_length(reply.get())}};
    }

    // The client window that a focused window belongs to: the nearest ancestor with WM_STATE; when
    // the focus sits on a frame, the frame's child that has it; else the top-level window itself.
    WindowHandle ClientOf(xcb_window_t w) {
        for (;;) {
            if (HasWmState(w))
                return w;
            const auto tree = QueryTree(w);
            if (!tree)
                return 0;
            if (tree->parent == root_ || tree->parent == XCB_NONE)
                break;
            w = tree->parent;
        }
        if (const xcb_window_t client = ClientBelow(w, 3))
            return client;
        return w;
    }

    xcb_window_t ClientBelow(xcb_window_t w, int depth) {
        const auto tree = QueryTree(w);
        if (!tree)
            return 0;
        for (xcb_window_t child : tree->children)
            if (HasWmState(child))
                return child;
        if (depth > 1)
            for (xcb_window_t child : tree->children)
                if (const xcb_window_t client = ClientBelow(child, depth - 1))
                    return client;
        return 0;
    }

    QString FromCompoundText(const QByteArray& bytes) const {
        if (!display_)
            return QString::fromLatin1(bytes);
        XTextProperty prop{reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData())),
                           compoundText_, 8, static_cast<unsigned long>(bytes.size())};
        char** list = nullptr;
        int count = 0;
        QString text;
        if (Xutf8TextPropertyToTextList(display_, &prop, &list, &count) >= Success && list) {
            for (int i = 0; i < count; ++i)
                text += QString::fromUtf8(list[i]);
            XFreeStringList(list);
        }
        return text;
    }

    // WM_NAME is Latin-1 (STRING) where the title allows it, else compound text as ICCCM asks.
    std::pair<xcb_atom_t, QByteArray> ToWmName(const QString& title) const {
        const bool latin1 =
            std::all_of(title.begin(), title.end(), [](QChar ch) { return ch.unicode() < 0x100; });
        if (latin1)
            return {XCB_ATOM_STRING, title.toLatin1()};
        if (display_) {
            QByteArray utf8 = title.toUtf8();
            char* list[] = {utf8.data()};
            XTextProperty prop{};
            if (Xutf8TextListToTextProperty(display_, list, 1, XCompoundTextStyle, &prop) >= Success &&
                prop.value) {
                QByteArray bytes(reinterpret_cast<const char*>(prop.value), int(prop.nitems));
                XFree(prop.value);
                return {compoundText_, bytes};
            }
        }
        return {utf8String_, title.toUtf8()};
    }

    xcb_connection_t* c_ = nullptr;
    const QCoreApplication* app_ = nullptr; // whose connection c_ is
    std::uint64_t changes_ = 1;
    int percent_ = 0;
    bool percentRead_ = false;
    std::chrono::steady_clock::time_point percentReadAt_{};
    Display* display_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t netActiveWindow_ = XCB_NONE, netWmName_ = XCB_NONE, utf8String_ = XCB_NONE,
               compoundText_ = XCB_NONE, wmState_ = XCB_NONE, motifWmHints_ = XCB_NONE;
    bool toldUnavailable_ = false;
    int meminfo_ = -1;
    bool filterInstalled_ = false;
    bool watchingRoot_ = false;
    std::unordered_map<xcb_window_t, Known> known_;
    std::optional<WindowHandle> active_; // from _NET_ACTIVE_WINDOW, while no change is heard
    WindowHandle lastActive_ = 0;
};

} // namespace

std::unique_ptr<Desktop> NewX11Desktop() {
    return std::make_unique<X11Desktop>();
}

void X11Desktop::FlushRequests() {
    if (xcb_connection_t* c = QtXcbConnection())
        xcb_flush(c);
}

bool X11Desktop::CompositorRunning() {
    auto* x11 = QtX11();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    int screen = 0;
    if (Display* d = x11->display())
        screen = DefaultScreen(d);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const auto atom = XcbReply<xcb_intern_atom_reply_t>(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, std::uint16_t(name.size()), name.constData()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const auto owner = XcbReply<xcb_get_selection_owner_reply_t>(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace mivora
