// SPDX-License-Identifier: GPL-3.0-or-later
// The clock in a Wayland session without a session bus: it shows its window and keeps ticking,
// keeps its hot key on the X11 grab, decorates the X11 window that is active, and says each of
// these limits once.
#include "e2e_harness.h"

#include <QRegularExpression>
#include <QTest>

using namespace mivora::test;

class TestWaylandSession : public QObject {
    Q_OBJECT
public:
    explicit TestWaylandSession(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    void noBusNoPortal() {
        // A session bus that has gone away: nothing listens at its address.
        QTemporaryDir dir;
        const QString busPath = dir.filePath(QStringLiteral("bus"));
        ClockProgram clock(server_);
        clock.SetEnvironment(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-mivora-test"));
        clock.SetEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                             QStringLiteral("unix:path=") + busPath);
        clock.WriteSettings(
            "[Voice]\nHowOften=60\n[Options]\nTitle Bar Clock=True\nTitle Bar Res=False\nShow Sec=True\n");
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());

        const XWindow editor = desktop_.CreateWindow(QStringLiteral("Editor"));
        QVERIFY(Xdotool(server_, {"windowactivate", "--sync", QString::number(editor)}));
        const QRegularExpression decorated(QStringLiteral("^Editor - \\d{1,2}:\\d\\d:\\d\\d [AP]M$"));
        QTRY_VERIFY2_WITH_TIMEOUT(decorated.match(desktop_.Title(editor)).hasMatch(),
                                  qPrintable(desktop_.Title(editor)), 10000);
        // Ticking, not stuck in a call to the bus.
        const QString first = desktop_.Title(editor);
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.Title(editor) != first, 5000);
        QTest::qWait(2000);
        QVERIFY(decorated.match(desktop_.Title(editor)).hasMatch());

        const QByteArray said = clock.Stderr();
        QCOMPARE(said.count("works only for X11 windows"), 1);
        QCOMPARE(said.count("the hot key works only while an X11 window has the focus"), 1);
        // The hot key still speaks through the grab.
        const qsizetype before = clock.Sound().Size();
        QVERIFY(Xdotool(server_, {"key", "ctrl+alt+t"}));
        QTRY_VERIFY_WITH_TIMEOUT(clock.Sound().FirstSound(before) >= 0, 5000);
        desktop_.Destroy(editor);
        clock.Stop();
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestWaylandSession)
#include "tst_waylandsession.moc"
