// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop and the hot key against a real X server. The windows under test belong to another
// client (a connection of this test's own), as other programs' windows do.
#include "base/desktop.h"
#include "base/errors.h"
#include "base/hotkey.h"
#include "platform/backends.h"
#include "xserver.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace mivora;

namespace {

mivora::test::XServer* g_server = nullptr;

// The desktop sends its title writes without waiting for them: one round trip on its connection
// makes sure the server has them before another client looks.
void SyncClockConnection() {
    xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Another X client that owns the windows the desktop reads and writes.
class OtherClient {
public:
    OtherClient()
        : c_(xcb_connect(nullptr, nullptr)), screen_(xcb_setup_roots_iterator(xcb_get_setup(c_)).data) {}
    ~OtherClient() { xcb_disconnect(c_); }

    [[nodiscard]] bool Ok() const { return !xcb_connection_has_error(c_); }
    [[nodiscard]] xcb_window_t Root() const { return screen_->root; }
    [[nodiscard]] xcb_connection_t* Connection() const { return c_; }

    xcb_window_t Create(xcb_window_t parent = 0, bool map = true) {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, parent ? parent : screen_->root, 10, 10, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        if (map)
            xcb_map_window(c_, w);
        Sync();
        return w;
    }
    void Destroy(xcb_window_t w) {
        xcb_destroy_window(c_, w);
        Sync();
    }
    xcb_atom_t Atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(strlen(name)), name), nullptr),
            &std::free);
        return r ? r->atom : XCB_NONE;
    }
    void SetText(xcb_window_t w, const char* property, const char* type, const QByteArray& bytes) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom(property), Atom(type), 8, bytes.size(),
                            bytes.constData());
        Sync();
    }
    void SetWindow(xcb_window_t w, const char* property, xcb_window_t value) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom(property), XCB_ATOM_WINDOW, 32, 1, &value);
        Sync();
    }
    void SetWmState(xcb_window_t w) {
        const std::uint32_t state[2] = {1, 0}; // NormalState, no icon
        const xcb_atom_t atom = Atom("WM_STATE");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom, atom, 32, 2, state);
        Sync();
    }
    // type name and bytes; type "" when not set.
    std::pair<QByteArray, QByteArray> Text(xcb_window_t w, const char* property) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
            xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, w, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
            &std::free);
        if (!r || r->type == XCB_NONE)
            return {};
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> name(
            xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, r->type), nullptr), &std::free);
        return {QByteArray(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())),
                QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                           xcb_get_property_value_length(r.get()))};
    }
    void Focus(xcb_window_t w) {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        Sync();
    }
    // Grabs Ctrl+Alt+<keysym> on the root window as a rival program would; false when refused.
    bool GrabCtrlAlt(std::uint32_t keysym, bool grab = true) {
        std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> syms(xcb_key_symbols_alloc(c_),
                                                                                 &xcb_key_symbols_free);
        std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
            xcb_key_symbols_get_keycode(syms.get(), keysym), &std::free);
        const std::uint16_t mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        if (!grab) {
            xcb_ungrab_key(c_, codes.get()[0], Root(), mods);
            Sync();
            return true;
        }
        xcb_generic_error_t* e =
            xcb_request_check(c_, xcb_grab_key_checked(c_, 1, Root(), mods, codes.get()[0],
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(e);
        return !e;
    }
    void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

private:
    xcb_connection_t* c_;
    xcb_screen_t* screen_;
};

bool Xdotool(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

QString RunErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunError& e) {
        return e.Message();
    }
    return {};
}

} // namespace

class TestX11Desktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(other_.Ok());
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    // No window manager yet: no _NET_ACTIVE_WINDOW, so the input focus decides.
    void focusWithoutWindowManager_data() {
        QTest::addColumn<QString>("layout");
        QTest::newRow("focus on a top-level window") << "top";
        QTest::newRow("focus on a child gives its top-level window") << "child";
        QTest::newRow("focus on a frame gives its client") << "frame";
        QTest::newRow("focus inside a managed client gives the client") << "inside";
        QTest::newRow("focus on the root is no window") << "root";
    }
    void focusWithoutWindowManager() {
        QFETCH(QString, layout);
        const xcb_window_t top = other_.Create();
        const xcb_window_t child = other_.Create(top);
        xcb_window_t focus = top, expected = top;
        if (layout == QLatin1String("child")) {
            focus = child;
        } else if (layout == QLatin1String("frame")) {
            other_.SetWmState(child);
            expected = child;
        } else if (layout == QLatin1String("inside")) {
            other_.SetWmState(child);
            focus = other_.Create(child);
            expected = child;
        } else if (layout == QLatin1String("root")) {
            focus = other_.Root();
            expected = 0;
        }
        other_.Focus(focus);
        QCOMPARE(TheDesktop().ActiveWindow(), WindowHandle(expected));
        other_.Destroy(top);
    }

    void owner_data() {
        QTest::addColumn<QString>("transientFor");
        QTest::addColumn<bool>("hasOwner");
        QTest::newRow("dialog of a program") << "owner" << true;
        QTest::newRow("transient for the root means no owner") << "root" << false;
        QTest::newRow("no WM_TRANSIENT_FOR") << "none" << false;
    }
    void owner() {
        QFETCH(QString, transientFor);
        QFETCH(bool, hasOwner);
        const xcb_window_t main = other_.Create();
        const xcb_window_t dialog = other_.Create(0, false);
        if (transientFor == QLatin1String("owner"))
            other_.SetWindow(dialog, "WM_TRANSIENT_FOR", main);
        else if (transientFor == QLatin1String("root"))
            other_.SetWindow(dialog, "WM_TRANSIENT_FOR", other_.Root());
        QCOMPARE(TheDesktop().ParentOf(dialog), WindowHandle(hasOwner ? main : 0));
        other_.Destroy(dialog);
        other_.Destroy(main);
    }

    void readTitle_data() {
        QTest::addColumn<QByteArray>("netName");
        QTest::addColumn<QByteArray>("wmNameType");
        QTest::addColumn<QByteArray>("wmName");
        QTest::addColumn<QString>("title");
        QTest::newRow("WM_NAME alone is Latin-1")
            << QByteArray() << QByteArray("STRING") << QByteArray("Caf\xe9") << QString::fromUtf8("Café");
        QTest::newRow("_NET_WM_NAME comes first") << QByteArray("Uhr \xe2\x80\x93 9") << QByteArray("STRING")
                                                  << QByteArray("old") << QString::fromUtf8("Uhr – 9");
        QTest::newRow("empty _NET_WM_NAME falls back")
            << QByteArray("") << QByteArray("STRING") << QByteArray("Notepad") << QStringLiteral("Notepad");
        QTest::newRow("WM_NAME in UTF-8") << QByteArray() << QByteArray("UTF8_STRING")
                                          << QByteArray("\xc3\xa9t\xc3\xa9") << QString::fromUtf8("été");
        QTest::newRow("no title at all") << QByteArray() << QByteArray() << QByteArray() << QString();
    }
    void readTitle() {
        QFETCH(QByteArray, netName);
        QFETCH(QByteArray, wmNameType);
        QFETCH(QByteArray, wmName);
        QFETCH(QString, title);
        const xcb_window_t w = other_.Create();
        if (!netName.isNull())
            other_.SetText(w, "_NET_WM_NAME", "UTF8_STRING", netName);
        if (!wmNameType.isEmpty())
            other_.SetText(w, "WM_NAME", wmNameType.constData(), wmName);
        QCOMPARE(TheDesktop().WindowTitle(w), title);
        other_.Destroy(w);
    }

    void writeTitleOfModernWindow() {
        const xcb_window_t w = other_.Create();
        other_.SetText(w, "_NET_WM_NAME", "UTF8_STRING", "Notepad");
        other_.SetText(w, "WM_NAME", "STRING", "Notepad");
        TheDesktop().SetWindowTitle(w, QStringLiteral("Notepad - 9:05 AM (63%)"));
        SyncClockConnection();
        QCOMPARE(other_.Text(w, "_NET_WM_NAME"),
                 std::make_pair(QByteArray("UTF8_STRING"), QByteArray("Notepad - 9:05 AM (63%)")));
        QCOMPARE(other_.Text(w, "WM_NAME"),
                 std::make_pair(QByteArray("STRING"), QByteArray("Notepad - 9:05 AM (63%)")));
        QCOMPARE(TheDesktop().WindowTitle(w), QStringLiteral("Notepad - 9:05 AM (63%)"));
        other_.Destroy(w);
    }

    // A window that names itself through WM_NAME alone must still be seen renaming itself after
    // the clock has written its title.
    void writeTitleOfWmNameWindow() {
        const xcb_window_t w = other_.Create();
        other_.SetText(w, "WM_NAME", "STRING", "xterm");
        TheDesktop().SetWindowTitle(w, QStringLiteral("xterm - 9:05 AM (63%)"));
        SyncClockConnection();
        QCOMPARE(other_.Text(w, "WM_NAME").second, QByteArray("xterm - 9:05 AM (63%)"));
        QCOMPARE(other_.Text(w, "_NET_WM_NAME").first, QByteArray());
        other_.SetText(w, "WM_NAME", "STRING", "vi notes.txt");
        QCOMPARE(TheDesktop().WindowTitle(w), QStringLiteral("vi notes.txt"));
        // Beyond Latin-1, WM_NAME goes as compound text and reads back whole.
        const QString greek = QString::fromUtf8("Ωρα - 9:05 AM (63%)");
        TheDesktop().SetWindowTitle(w, greek);
        SyncClockConnection();
        QCOMPARE(other_.Text(w, "WM_NAME").first, QByteArray("COMPOUND_TEXT"));
        QCOMPARE(TheDesktop().WindowTitle(w), greek);
        other_.Destroy(w);
    }

    void vanishedWindow() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const xcb_window_t w = other_.Create();
        other_.SetText(w, "WM_NAME", "STRING", "gone soon");
        other_.Destroy(w);
        Desktop& desktop = TheDesktop();
        QCOMPARE(desktop.WindowTitle(w), QString());
        desktop.SetWindowTitle(w, QStringLiteral("gone soon - 9:05 AM"));
        QCOMPARE(desktop.ParentOf(w), WindowHandle(0));
        other_.Focus(other_.Root());
        QTest::qWait(200); // a stray X error would arrive as a Qt warning meanwhile
    }

    // What the desktop has read is kept and brought up to date by the server's events: a window
    // renaming itself, through either name, and right after the clock wrote its title, is seen.
    void retitledWindowIsSeen_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<bool>("afterOurWrite");
        QTest::newRow("WM_NAME") << QByteArray("WM_NAME") << false;
        QTest::newRow("_NET_WM_NAME") << QByteArray("_NET_WM_NAME") << false;
        QTest::newRow("WM_NAME just after the clock wrote it") << QByteArray("WM_NAME") << true;
        QTest::newRow("_NET_WM_NAME just after the clock wrote it") << QByteArray("_NET_WM_NAME") << true;
    }
    void retitledWindowIsSeen() {
        QFETCH(QByteArray, property);
        QFETCH(bool, afterOurWrite);
        const xcb_window_t w = other_.Create();
        other_.SetText(w, "_NET_WM_NAME", "UTF8_STRING", "Notepad");
        other_.SetText(w, "WM_NAME", "STRING", "Notepad");
        Desktop& desktop = TheDesktop();
        QCOMPARE(desktop.WindowTitle(w), QStringLiteral("Notepad"));
        desktop.SetWindowTitle(w, QStringLiteral("Notepad - 9:05 AM"));
        if (!afterOurWrite) {
            QTest::qWait(100); // the events of our own write come in and are recognised as ours
            QCOMPARE(desktop.WindowTitle(w), QStringLiteral("Notepad - 9:05 AM"));
        } else {
            // The server must have taken our write before the rename, while its events still
            // wait, unread, in the clock's queue.
            SyncClockConnection();
        }
        // Our write's events may still be on their way: the rename must not be taken for one.
        const QByteArray type = property == "WM_NAME" ? QByteArray("STRING") : QByteArray("UTF8_STRING");
        other_.SetText(w, property.constData(), type.constData(), "notes.txt");
        if (property == "WM_NAME") // a program that still sets both names
            other_.SetText(w, "_NET_WM_NAME", "UTF8_STRING", "notes.txt");
        QTRY_COMPARE(desktop.WindowTitle(w), QStringLiteral("notes.txt"));
        other_.Destroy(w);
    }

    void ownerChangeIsSeen() {
        const xcb_window_t main = other_.Create();
        const xcb_window_t dialog = other_.Create();
        QCOMPARE(TheDesktop().ParentOf(dialog), WindowHandle(0));
        other_.SetWindow(dialog, "WM_TRANSIENT_FOR", main);
        QTRY_COMPARE(TheDesktop().ParentOf(dialog), WindowHandle(main));
        other_.Destroy(dialog);
        other_.Destroy(main);
    }

    // A window that goes while the clock has its title: the write goes nowhere without an X
    // error, and the window then reads as gone.
    void windowDestroyedWhileDecorated() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const xcb_window_t w = other_.Create();
        other_.SetText(w, "WM_NAME", "STRING", "Notepad");
        Desktop& desktop = TheDesktop();
        QCOMPARE(desktop.WindowTitle(w), QStringLiteral("Notepad"));
        desktop.SetWindowTitle(w, QStringLiteral("Notepad - 9:05 AM"));
        other_.Destroy(w);
        desktop.SetWindowTitle(w, QStringLiteral("Notepad"));
        QTRY_COMPARE(desktop.WindowTitle(w), QString());
        QCOMPARE(desktop.ParentOf(w), WindowHandle(0));
        desktop.SetWindowTitle(w, QStringLiteral("Notepad"));
        QTest::qWait(200); // a stray X error would arrive as a Qt warning meanwhile
    }

    void startWindowManager() {
        QString error;
        QVERIFY2(g_server->StartWindowManager(&error), qPrintable(error));
    }

    void activeWindowAndOwner() {
        const xcb_window_t main = other_.Create();
        QTRY_COMPARE(TheDesktop().ActiveWindow(), WindowHandle(main));
        const xcb_window_t dialog = other_.Create(0, false);
        other_.SetWindow(dialog, "WM_TRANSIENT_FOR", main);
        xcb_map_window(other_.Connection(), dialog);
        other_.Sync();
        QTRY_COMPARE(TheDesktop().ActiveWindow(), WindowHandle(dialog));
        QCOMPARE(TheDesktop().ParentOf(dialog), WindowHandle(main));
        // The answer is kept between ticks; the window manager's change of the active window is heard.
        other_.Destroy(dialog);
        QTRY_COMPARE(TheDesktop().ActiveWindow(), WindowHandle(main));
        const xcb_window_t next = other_.Create();
        QTRY_COMPARE(TheDesktop().ActiveWindow(), WindowHandle(next));
        other_.Destroy(next);
        other_.Destroy(main);
    }

    // The clock skips a decoration pass while the generation stands still, so it must move with
    // every change a pass would see, and only then.
    void generationMovesWithTheDesktop() {
        Desktop& desktop = TheDesktop();
        const xcb_window_t main = other_.Create();
        other_.SetText(main, "WM_NAME", "STRING", "Notepad");
        QTRY_COMPARE(desktop.ActiveWindow(), WindowHandle(main));
        QTRY_COMPARE(desktop.WindowTitle(main), QStringLiteral("Notepad"));
        QTest::qWait(100);
        const std::uint64_t quiet = desktop.Generation();
        QVERIFY(quiet != 0);
        QTest::qWait(200);
        QCOMPARE(desktop.WindowTitle(main), QStringLiteral("Notepad"));
        QCOMPARE(desktop.Generation(), quiet);

        other_.SetText(main, "WM_NAME", "STRING", "notes.txt");
        QTRY_VERIFY(desktop.Generation() != quiet);
        QCOMPARE(desktop.WindowTitle(main), QStringLiteral("notes.txt"));

        const std::uint64_t renamed = desktop.Generation();
        const xcb_window_t next = other_.Create();
        QTRY_VERIFY(desktop.Generation() != renamed);
        QTRY_COMPARE(desktop.ActiveWindow(), WindowHandle(next));
        other_.Destroy(next);
        other_.Destroy(main);
    }

    void hotKey() {
        HotKeyService service;
        QSignalSpy pressed(&service, &HotKeyService::Pressed);
        service.InstallHook();
        QVERIFY(service.HookInstalled());
        service.InstallMacro(852);
        QVERIFY(Xdotool({"key", "ctrl+alt+t"}));
        QTRY_COMPARE(pressed.count(), 1);
        QVERIFY(Xdotool({"key", "ctrl+t"}));
        QVERIFY(Xdotool({"key", "ctrl+alt+r"}));
        QTest::qWait(200);
        QCOMPARE(pressed.count(), 1);

        // NumLock and CapsLock on must not hide the key.
        QVERIFY(Xdotool({"key", "Num_Lock", "Caps_Lock", "ctrl+alt+t", "Num_Lock", "Caps_Lock"}));
        QTRY_COMPARE(pressed.count(), 2);

        // Held down and repeating, it is one press.
        QVERIFY(Xdotool({"keydown", "ctrl+alt+t", "sleep", "1.2", "keyup", "ctrl+alt+t"}));
        QTRY_COMPARE(pressed.count(), 3);
        QTest::qWait(300);
        QCOMPARE(pressed.count(), 3);

        // Uninstalling gives every grab back: another program can take the key.
        service.UninstallHook();
        QVERIFY(!service.HookInstalled());
        QVERIFY(other_.GrabCtrlAlt(0x74));
        other_.GrabCtrlAlt(0x74, false);
        QVERIFY(Xdotool({"key", "ctrl+alt+t"}));
        QTest::qWait(200);
        QCOMPARE(pressed.count(), 3);

        service.InstallHook();
        service.InstallMacro(852);
        QVERIFY(Xdotool({"key", "ctrl+alt+t"}));
        QTRY_COMPARE(pressed.count(), 4);
    }

    void keyHeldByAnotherProgram() {
        QVERIFY(other_.GrabCtrlAlt(0x79)); // y
        HotKeyService service;
        service.InstallHook();
        QCOMPARE(RunErrorOf([&] { service.InstallMacro(0x0359); }), QStringLiteral("Error allocating macro"));
        // The clock goes on: the hook stays and another key still works.
        QVERIFY(service.HookInstalled());
        QSignalSpy pressed(&service, &HotKeyService::Pressed);
        service.InstallMacro(852);
        QVERIFY(Xdotool({"key", "ctrl+alt+t"}));
        QTRY_COMPARE(pressed.count(), 1);
        other_.GrabCtrlAlt(0x79, false);
    }

private:
    SystemBackends backends_;
    OtherClient other_;
};

int main(int argc, char** argv) {
    mivora::test::XServer server;
    QString error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    g_server = &server;
    // Set before anything connects: Qt and the other client both read them.
    qputenv("DISPLAY", server.Display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        TestX11Desktop test;
        result = QTest::qExec(&test, argc, argv);
    }
    server.Stop();
    return result;
}

#include "tst_x11desktop.moc"
