// SPDX-License-Identifier: GPL-3.0-or-later
// The hot key in a Wayland session: bound through a desktop portal of the test's own on a private
// session bus, its activation reaching the hot-key service, and the X11 grab (on a real X server)
// kept wherever the portal is missing or says no.
#include "base/hotkey.h"
#include "fake_portal.h"
#include "platform/backends.h"
#include "privatebus.h"
#include "xserver.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace mivora;
using mivora::test::FakePortal;

namespace {

bool Xdotool(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

const QString kShortcut = QStringLiteral("announce-time");

} // namespace

class TestPortalHotKey : public QObject {
    Q_OBJECT
    SystemBackends backends_;
private Q_SLOTS:
    void init() {
        qputenv("WAYLAND_DISPLAY", "wayland-mivora-test");
        qunsetenv("XDG_SESSION_TYPE");
    }

    void boundThroughThePortal() {
        FakePortal portal;
        QString error;
        QVERIFY2(portal.Start({}, &error), qPrintable(error));
        HotKeyService service;
        QSignalSpy pressed(&service, &HotKeyService::Pressed);
        service.InstallHook();
        service.InstallMacro(852);
        // The grab serves until the portal has answered.
        QCOMPARE(service.Route(), HotKeyRoute::X11Grab);
        QTRY_COMPARE(service.Route(), HotKeyRoute::DesktopPortal);
        QCOMPARE(portal.Calls(), (QStringList{"Get", "CreateSession", "BindShortcuts"}));
        QCOMPARE(portal.Shortcuts().size(), 1);
        QCOMPARE(portal.Shortcuts()[0].id, kShortcut);
        QCOMPARE(portal.Shortcuts()[0].properties.value(QStringLiteral("preferred_trigger")).toString(),
                 QStringLiteral("CTRL+ALT+t"));
        QVERIFY(!portal.Shortcuts()[0].properties.value(QStringLiteral("description")).toString().isEmpty());

        portal.Activate(portal.Session(), kShortcut);
        QTRY_COMPARE(pressed.count(), 1);
        // One route at a time: the X11 grab has been let go.
        QVERIFY(Xdotool({"key", "ctrl+alt+t"}));
        // Another program's session is not ours.
        portal.Activate(portal.Session() + QStringLiteral("x"), kShortcut);
        QTest::qWait(300);
        QCOMPARE(pressed.count(), 1);

        // Options confirmed with the same key: the binding is kept, the user is not asked again.
        service.UninstallHook();
        portal.Activate(portal.Session(), kShortcut);
        QTest::qWait(200);
        QCOMPARE(pressed.count(), 1);
        service.InstallHook();
        service.InstallMacro(852);
        QCOMPARE(service.Route(), HotKeyRoute::DesktopPortal);
        portal.Activate(portal.Session(), kShortcut);
        QTRY_COMPARE(pressed.count(), 2);
        QTest::qWait(200);
        QCOMPARE(portal.Calls().count(QStringLiteral("CreateSession")), 1);
        QCOMPARE(portal.Calls().count(QStringLiteral("BindShortcuts")), 1);

        // Another key is asked for by its own trigger.
        service.InstallMacro(0x0359); // Ctrl+Alt+Y
        QTRY_COMPARE(portal.Calls().count(QStringLiteral("BindShortcuts")), 2);
        QCOMPARE(portal.Shortcuts()[0].properties.value(QStringLiteral("preferred_trigger")).toString(),
                 QStringLiteral("CTRL+ALT+y"));
        QTRY_COMPARE(service.Route(), HotKeyRoute::DesktopPortal);
    }

    void x11GrabStays_data() {
        QTest::addColumn<bool>("portalThere");
        QTest::addColumn<bool>("offersShortcuts");
        QTest::addColumn<uint>("sessionAnswer");
        QTest::addColumn<uint>("bindAnswer");
        QTest::addColumn<QString>("lastCall"); // the call after which the portal has had its say
        QTest::newRow("no portal on the bus") << false << false << 0u << 0u << "";
        QTest::newRow("portal without global shortcuts") << true << false << 0u << 0u << "Get";
        QTest::newRow("user cancels the session") << true << true << 1u << 0u << "CreateSession";
        QTest::newRow("user refuses the shortcut") << true << true << 0u << 1u << "BindShortcuts";
    }
    void x11GrabStays() {
        QFETCH(bool, portalThere);
        QFETCH(bool, offersShortcuts);
        QFETCH(uint, sessionAnswer);
        QFETCH(uint, bindAnswer);
        QFETCH(QString, lastCall);
        FakePortal portal;
        if (portalThere) {
            QString error;
            QVERIFY2(portal.Start({offersShortcuts, sessionAnswer, bindAnswer}, &error), qPrintable(error));
        }
        HotKeyService service;
        QSignalSpy pressed(&service, &HotKeyService::Pressed);
        service.InstallHook();
        service.InstallMacro(852);
        if (portalThere)
            QTRY_COMPARE(portal.Calls().value(portal.Calls().size() - 1), lastCall);
        QTest::qWait(300);
        QCOMPARE(service.Route(), HotKeyRoute::X11Grab);
        QVERIFY(Xdotool({"key", "ctrl+alt+t"}));
        QTRY_COMPARE(pressed.count(), 1);
        // Once said no, the portal is not asked again in this run.
        const int calls = portal.Calls().size();
        service.InstallMacro(0x0359);
        QTest::qWait(200);
        QCOMPARE(portal.Calls().size(), calls);
    }

    void onlyInAWaylandSession() {
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", "x11");
        FakePortal portal;
        QString error;
        QVERIFY2(portal.Start({}, &error), qPrintable(error));
        HotKeyService service;
        service.InstallHook();
        service.InstallMacro(852);
        QTest::qWait(300);
        QCOMPARE(portal.Calls(), QStringList());
        QCOMPARE(service.Route(), HotKeyRoute::X11Grab);
    }
};

int main(int argc, char** argv) {
    mivora::test::XServer server;
    mivora::test::PrivateBus bus;
    QString error;
    if (!server.Start(&error) || !bus.Start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qputenv("DISPLAY", server.Display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        TestPortalHotKey test;
        result = QTest::qExec(&test, argc, argv);
    }
    server.Stop();
    return result;
}
#include "tst_portalhotkey.moc"
