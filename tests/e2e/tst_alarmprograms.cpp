// SPDX-License-Identifier: GPL-3.0-or-later
// Programs started by alarms against a real X server with a window manager: started minimised
// and not activated, closed at the stop moment with the programs they started, and a handle
// from another run of the clock closes nothing.
#include "platform/programs_x11.h"
#include "xserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

using namespace mivora;

namespace {

// Checks how alarm programs start and close by watching their windows through a second X
// connection. main brings up the X server and window manager and sets DISPLAY before the test
// object exists, because Observer connects as it is constructed. Each test starts xmessage under a
// distinct instance name, finds its window by that name, and then closes it through the handle
// that Start returned. The alias frees xcb replies, which the library allocates with malloc.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A client of the test's own that looks at the other programs' windows.
class Observer {
public:
    Observer()
        : c_(xcb_connect(nullptr, nullptr)), root_(xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root) {}
    ~Observer() { xcb_disconnect(c_); }

    [[nodiscard]] bool Ok() const { return !xcb_connection_has_error(c_); }

    // The 0 asks the server to create the atom if it does not exist yet, so XCB_NONE is left to
    // mean that the request failed.
    xcb_atom_t Atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(strlen(name)), name), nullptr),
            &std::free);
        return r ? r->atom : XCB_NONE;
    }
    // No value means that the window lacks the property or the request failed, while an empty
    // array means it is there without content. The length of 256 counts 32-bit units, so at most
    // 1024 bytes are read.
    std::optional<QByteArray> Property(xcb_window_t w, xcb_atom_t atom) {
        Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                   nullptr),
            &std::free);
        if (!r || r->type == XCB_NONE)
            return std::nullopt;
        return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                          xcb_get_property_value_length(r.get()));
    }
    // The ids are copied into the vector, since the array inside the reply is freed with it.
    std::vector<xcb_window_t> Children(xcb_window_t w) {
        Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr), &std::free);
        if (!r)
            return {};
        const xcb_window_t* kids = xcb_query_tree_children(r.get());
        return {kids, kids + xcb_query_tree_children_length(r.get())};
    }
    // The managed window whose WM_CLASS instance is `name`; 0 when there is none.
    xcb_window_t Find(const QByteArray& name) {
        // A reparenting window manager puts each client inside a frame, so clients are sought two
        // levels below the root. WM_CLASS holds two strings that each end in a NUL: from
        // "quiet\0Xmessage\0" the split takes "quiet", the instance.
        const xcb_atom_t wmState = Atom("WM_STATE");
        for (const xcb_window_t frame : Children(root_))
            for (const xcb_window_t w : Children(frame))
                if (Property(w, wmState) &&
                    Property(w, XCB_ATOM_WM_CLASS).value_or(QByteArray()).split('\0').value(0) == name)
                    return w;
        return 0;
    }
    // 1 normal, 3 iconic; 0 for a window that is not managed.
    std::uint32_t WmState(xcb_window_t w) {
        // The first 32-bit word of WM_STATE is the state. The size check guards the read against a
        // shorter value.
        const auto state = Property(w, Atom("WM_STATE"));
        return state && state->size() >= 4 ? *reinterpret_cast<const std::uint32_t*>(state->constData()) : 0;
    }
    xcb_window_t Active() {
        const auto active = Property(root_, Atom("_NET_ACTIVE_WINDOW"));
        return active && active->size() >= 4 ? *reinterpret_cast<const xcb_window_t*>(active->constData())
                                             : 0;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
};

} // namespace

class TestAlarmPrograms : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    Observer x_;
    std::unique_ptr<Programs> programs_ = NewSystemPrograms();

    // The script is closed before anyone runs it, since Linux refuses to execute a file that is
    // still open for writing. The owner's execute bit lets it be started by name.
    void WriteScript(const QString& name, const QByteArray& body) {
        QFile f(dir_.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(x_.Ok());
        // Makes the temporary directory current, so that "two.sh" can later be started without a
        // path.
        QVERIFY(QDir::setCurrent(dir_.path()));
    }

    void runMinimizedStartsIconicAndInactive() {
        const InstanceHandle h =
            programs_->Start(QStringLiteral("/usr/bin/xmessage -name quiet 'Run Minimized'"), true);
        QVERIFY(h >= kFirstInstance);
        xcb_window_t w = 0;
        // The assignment inside the condition keeps the id from the successful poll for the checks
        // that follow.
        QTRY_VERIFY_WITH_TIMEOUT((w = x_.Find("quiet")) != 0, 10000);
        // Waiting for the iconic state first means that the activation check looks at a window the
        // manager has already dealt with.
        QTRY_COMPARE(x_.WmState(w), 3u);
        QVERIFY(x_.Active() != w);
        programs_->CloseInstance(h);
        QTRY_COMPARE_WITH_TIMEOUT(x_.Find("quiet"), xcb_window_t(0), 10000);
    }

    void normalStartShowsTheWindow() {
        const InstanceHandle h =
            programs_->Start(QStringLiteral("/usr/bin/xmessage -name shown 'shown'"), false);
        xcb_window_t w = 0;
        QTRY_VERIFY_WITH_TIMEOUT((w = x_.Find("shown")) != 0, 10000);
        QTRY_COMPARE(x_.WmState(w), 1u);
        // The second look catches a window that appears normally and is minimised a moment later.
        QTest::qWait(300);
        QCOMPARE(x_.WmState(w), 1u);
        programs_->CloseInstance(h);
        QTRY_COMPARE_WITH_TIMEOUT(x_.Find("shown"), xcb_window_t(0), 10000);
    }

    // The stop moment closes the program's windows and those of what it started, also of a child in
    // a session of its own, and nothing else; a handle from an earlier run closes nothing.
    void closesTheFamilyAndNothingElse() {
        // The first child stays in the script's session, while setsid moves the second into a new
        // one, beyond the reach of a search by session or process group. The final wait keeps the
        // shell alive as long as its children.
        WriteScript(QStringLiteral("two.sh"), "/usr/bin/xmessage -name first one &\n"
                                              "setsid /usr/bin/xmessage -name second two &\n"
                                              "wait\n");
        // Started by the test and not through programs_, so it must survive the closing of the
        // family.
        QProcess stranger;
        stranger.start(QStringLiteral("/usr/bin/xmessage"),
                       {QStringLiteral("-name"), QStringLiteral("stranger"), QStringLiteral("x")});
        const InstanceHandle h = programs_->Start(QStringLiteral("two.sh"), false);
        QVERIFY(h >= kFirstInstance);
        QTRY_VERIFY_WITH_TIMEOUT(x_.Find("first") && x_.Find("second") && x_.Find("stranger"), 10000);

        // A second Programs object plays a later run of the clock: it receives a number that it
        // never handed out itself.
        const auto laterRun = NewSystemPrograms();
        laterRun->CloseInstance(h);
        programs_->CloseInstance(InstanceHandle(h + 1)); // handed out to nobody
        // Closing takes effect only after a while, so the windows get time to vanish wrongly
        // before they are checked.
        QTest::qWait(500);
        QVERIFY(x_.Find("first") && x_.Find("second"));

        programs_->CloseInstance(h);
        QTRY_VERIFY_WITH_TIMEOUT(!x_.Find("first") && !x_.Find("second"), 10000);
        // The same pause again, this time to show that the stranger is not closed late.
        QTest::qWait(300);
        QVERIFY(x_.Find("stranger"));
        stranger.kill();
        stranger.waitForFinished();
    }
};

int main(int argc, char** argv) {
    mivora::test::XServer server;
    QString error;
    // The window manager is started only if the server came up, so error describes the step that
    // failed.
    if (!server.Start(&error) || !server.StartWindowManager(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Has to precede the test object, whose xcb_connect is given no display name and takes it from
    // this variable.
    qputenv("DISPLAY", server.Display().toLatin1());
    int result = 0;
    {
        // The inner block destroys the test, and with it the observer's X connection, before the
        // server is stopped.
        QCoreApplication app(argc, argv);
        TestAlarmPrograms test;
        result = QTest::qExec(&test, argc, argv);
    }
    server.Stop();
    return result;
}

#include "tst_alarmprograms.moc"
