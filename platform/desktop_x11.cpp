#include "desktop.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

namespace mivora {

int FreeResourcesFromMeminfo(const QByteArray& meminfo)
{
    qint64 memTotal = -1, memAvailable = -1, memFree = 0, buffers = 0, cached = 0, swapTotal = 0, swapFree = 0;
    for (const QByteArray& line : meminfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray key = line.left(colon);
        QByteArray value = line.mid(colon + 1).trimmed();
        const qsizetype blank = value.indexOf(' ');
        if (blank >= 0)
            value.truncate(blank);
        bool ok = false;
        const qint64 kb = value.toLongLong(&ok);
        if (!ok)
            continue;
        if (key == "MemTotal")
            memTotal = kb;
        else if (key == "MemAvailable")
            memAvailable = kb;
        else if (key == "MemFree")
            memFree = kb;
        else if (key == "Buffers")
            buffers = kb;
        else if (key == "Cached")
            cached = kb;
        else if (key == "SwapTotal")
            swapTotal = kb;
        else if (key == "SwapFree")
            swapFree = kb;
    }
    if (memTotal <= 0)
        return 0;
    // Kernels before 3.14 have no MemAvailable; free plus caches is the figure they offered instead.
    if (memAvailable < 0)
        memAvailable = memFree + buffers + cached;
    qint64 percent = memAvailable * 100 / memTotal;
    if (swapTotal > 0)
        percent = std::min(percent, swapFree * 100 / swapTotal);
    return int(std::clamp<qint64>(percent, 0, 100));
}

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

struct Property {
    xcb_atom_t type = XCB_NONE;
    std::uint8_t format = 0;
    QByteArray data;
};

// Every request here is checked or has a reply, so that a window that has gone in the meantime
// comes back as an error reply to us instead of an X error in Qt's event stream.
class X11Desktop final : public Desktop {
public:
    WindowHandle ActiveWindow() override
    {
        if (!Connect())
            return 0;
        if (const auto active = GetProperty(root_, netActiveWindow_, XCB_ATOM_WINDOW, 1)) {
            // An EWMH window manager is running; 0 there means that no window is active, and the
            // input focus then sits on one of the manager's own windows.
            if (active->type == XCB_ATOM_WINDOW && active->format == 32 && active->data.size() >= 4)
                return ValidWindow(Window32(active->data));
            if (active->type != XCB_NONE)
                return 0;
        }
        auto reply = XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        if (!reply || reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT
            || reply->focus == root_)
            return 0;
        return ClientOf(reply->focus);
    }

    WindowHandle ParentOf(WindowHandle window) override
    {
        if (!window || !Connect())
            return 0;
        const auto owner = GetProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        if (!owner || owner->type != XCB_ATOM_WINDOW || owner->format != 32 || owner->data.size() < 4)
            return 0;
        // Toolkits mark a dialog without an owner as transient for the root window.
        return ValidWindow(Window32(owner->data));
    }

    QString WindowTitle(WindowHandle window) override
    {
        if (!window || !Connect())
            return {};
        if (const auto net = GetProperty(window, netWmName_, utf8String_, kTitleLongs);
            net && net->type == utf8String_ && !net->data.isEmpty())
            return QString::fromUtf8(net->data);
        const auto name = GetProperty(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kTitleLongs);
        if (!name || name->type == XCB_NONE || name->format != 8)
            return {};
        if (name->type == utf8String_)
            return QString::fromUtf8(name->data);
        if (name->type == compoundText_)
            return FromCompoundText(name->data);
        return QString::fromLatin1(name->data);
    }

    void SetWindowTitle(WindowHandle window, const QString& title) override
    {
        if (!window || !Connect())
            return;
        // Only a window that uses _NET_WM_NAME gets one: written onto a window that sets WM_NAME
        // alone, it would hide every later title the program itself gives its window.
        const auto net = GetProperty(window, netWmName_, XCB_GET_PROPERTY_TYPE_ANY, 0);
        if (!net)
            return; // gone
        const QByteArray utf8 = title.toUtf8();
        if (net->type != XCB_NONE && !Change(window, netWmName_, utf8String_, utf8))
            return;
        const auto [type, bytes] = ToWmName(title);
        Change(window, XCB_ATOM_WM_NAME, type, bytes);
    }

    void SetTitleBar(WindowHandle window, bool shown) override
    {
        if (!window || !Connect())
            return;
        // The Motif hints every window manager still reads: flags, functions, decorations,
        // input mode, status. Decorations 1 is "all", 2 the border alone.
        constexpr std::uint32_t kDecorations = 1u << 1, kDecorAll = 1u << 0, kDecorBorder = 1u << 1;
        const std::uint32_t hints[5] = {kDecorations, 0, shown ? kDecorAll : kDecorBorder, 0, 0};
        xcb_generic_error_t* error = xcb_request_check(
            c_, xcb_change_property_checked(c_, XCB_PROP_MODE_REPLACE, window, motifWmHints_, motifWmHints_, 32, 5,
                                            hints));
        std::free(error);
    }

    int FreeResourcesPercent() override
    {
        QFile file(QStringLiteral("/proc/meminfo"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return FreeResourcesFromMeminfo(file.readAll());
    }

private:
    static constexpr std::uint32_t kTitleLongs = 1024; // 4 KB of title is more than any caption shows

    bool Connect()
    {
        auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) {
            if (!toldUnavailable_) {
                toldUnavailable_ = true;
                std::fprintf(stderr, "mivora: not running on an X11 display; the title-bar clock is unavailable\n");
            }
            c_ = nullptr;
            return false;
        }
        if (c == c_)
            return true;
        c_ = c;
        display_ = x11->display();
        const int screen = display_ ? DefaultScreen(display_) : 0;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen && it.rem > 1; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        netActiveWindow_ = Intern("_NET_ACTIVE_WINDOW");
        netWmName_ = Intern("_NET_WM_NAME");
        utf8String_ = Intern("UTF8_STRING");
        compoundText_ = Intern("COMPOUND_TEXT");
        wmState_ = Intern("WM_STATE");
        motifWmHints_ = Intern("_MOTIF_WM_HINTS");
        return true;
    }

    xcb_atom_t Intern(const char* name)
    {
        auto reply = XcbReply<xcb_intern_atom_reply_t>(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_NONE;
    }

    // Empty optional: the window has gone (or the server refused). A property that is not set
    // comes back with type XCB_NONE.
    std::optional<Property> GetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                        std::uint32_t longs)
    {
        xcb_generic_error_t* error = nullptr;
        auto reply = XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, property, type, 0, longs), &error));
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

    bool Change(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const QByteArray& bytes)
    {
        xcb_generic_error_t* error = xcb_request_check(
            c_, xcb_change_property_checked(c_, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                                            std::uint32_t(bytes.size()), bytes.constData()));
        const bool ok = !error;
        std::free(error);
        return ok;
    }

    static xcb_window_t Window32(const QByteArray& data)
    {
        xcb_window_t w = 0;
        std::memcpy(&w, data.constData(), sizeof w);
        return w;
    }

    WindowHandle ValidWindow(xcb_window_t w) const { return w == root_ ? 0 : w; }

    bool HasWmState(xcb_window_t w)
    {
        const auto state = GetProperty(w, wmState_, XCB_GET_PROPERTY_TYPE_ANY, 0);
        return state && state->type != XCB_NONE;
    }

    struct Tree {
        xcb_window_t parent = XCB_NONE;
        std::vector<xcb_window_t> children;
    };
    std::optional<Tree> QueryTree(xcb_window_t w)
    {
        auto reply = XcbReply<xcb_query_tree_reply_t>(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!reply)
            return std::nullopt;
        const xcb_window_t* kids = xcb_query_tree_children(reply.get());
        return Tree{reply->parent, {kids, kids + xcb_query_tree_children_length(reply.get())}};
    }

    // The client window that a focused window belongs to: the nearest ancestor with WM_STATE; when
    // the focus sits on a frame, the frame's child that has it; else the top-level window itself.
    WindowHandle ClientOf(xcb_window_t w)
    {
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

    xcb_window_t ClientBelow(xcb_window_t w, int depth)
    {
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

    QString FromCompoundText(const QByteArray& bytes) const
    {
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
    std::pair<xcb_atom_t, QByteArray> ToWmName(const QString& title) const
    {
        const bool latin1 = std::all_of(title.begin(), title.end(), [](QChar ch) { return ch.unicode() < 0x100; });
        if (latin1)
            return {XCB_ATOM_STRING, title.toLatin1()};
        if (display_) {
            QByteArray utf8 = title.toUtf8();
            char* list[] = {utf8.data()};
            XTextProperty prop{};
            if (Xutf8TextListToTextProperty(display_, list, 1, XCompoundTextStyle, &prop) >= Success && prop.value) {
                QByteArray bytes(reinterpret_cast<const char*>(prop.value), int(prop.nitems));
                XFree(prop.value);
                return {compoundText_, bytes};
            }
        }
        return {utf8String_, title.toUtf8()};
    }

    xcb_connection_t* c_ = nullptr;
    Display* display_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t netActiveWindow_ = XCB_NONE, netWmName_ = XCB_NONE, utf8String_ = XCB_NONE,
               compoundText_ = XCB_NONE, wmState_ = XCB_NONE, motifWmHints_ = XCB_NONE;
    bool toldUnavailable_ = false;
};

Desktop* g_desktop = nullptr;

} // namespace

Desktop& TheDesktop()
{
    static X11Desktop real;
    return g_desktop ? *g_desktop : real;
}

void SetDesktop(Desktop* desktop) { g_desktop = desktop; }

} // namespace mivora
