// SPDX-License-Identifier: GPL-3.0-or-later
// The built clock's message alarms on the desktop's notifications, against a notification service
// of the test's own on a private session bus: each message posted with OK and Snooze, each action
// doing what the window's button does, and a window and its notification closing together.
#include "alarms/alarmrecord.h"
#include "e2e_harness.h"
#include "fake_notifications.h"
#include "privatebus.h"

#include <QFile>
#include <QTest>

using namespace mivora;
using namespace mivora::test;

// Each test starts its own notification service, then a clock process whose faked time is a few
// seconds before nine, so that alarms set for nine fall due while the test waits. What the service
// received is then compared with the alarm windows the X server shows. The private bus is started
// once, before the tests, and has to be up before a clock is launched, because the process takes
// the bus address from its environment.
class TestNotifyProgram : public QObject {
    Q_OBJECT
public:
    explicit TestNotifyProgram(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(desktop_.Ok());
        QString error;
        QVERIFY2(bus_.Start(&error), qPrintable(error)); // the program inherits its address
    }

    void actionsActAndCloseTheWindow() {
        // Started before the clock, so that the name is already served when the first alarm posts.
        FakeNotifications service;
        QString error;
        QVERIFY2(service.Start(&error), qPrintable(error));
        ClockProgram clock(server_);
        // Four seconds before the alarms; the 15 second wait below covers program start as well.
        clock.SetFakeTime(QStringLiteral("1996-01-15 08:59:56"));
        clock.WriteSettings("[Voice]\r\nPlay Voice=False\r\n[Alarms]\r\nSnooze Minutes=7\r\n");
        AlarmSlots table{};
        table[0] = DailyAt9(QStringLiteral("Snooze me"));
        table[1] = DailyAt9(QStringLiteral("Dismiss me"));
        table[2] = DailyAt9(QStringLiteral("OK in the window"));
        QVERIFY(clock.WriteAlarmTable(table));
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        const QString title = QStringLiteral("Message Alarm!");

        QTRY_COMPARE_WITH_TIMEOUT(service.Notifications().size(), 3, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(title).size(), 3, 5000);
        // A copy taken while all three are open: its ids and texts stay usable, but later changes
        // don't show in it.
        const auto posted = service.Notifications();
        QCOMPARE(posted[0].body, QStringLiteral("Snooze me"));
        QCOMPARE(posted[0].summary, title);
        // A flat list of key and label pairs; the 7 comes from "Snooze Minutes=7" in the settings
        // above.
        QCOMPARE(posted[0].actions, (QStringList{"ok", "OK", "snooze", "Snooze 7 min"}));

        service.Invoke(posted[0].id, QStringLiteral("snooze"));
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(title).size(), 2, 5000);
        // Read once, without retrying: the test relies on the snooze being on disk by the time its
        // window is gone.
        QFile snoozed(clock.DataDir() + QStringLiteral("/mivora/Snoozed.json"));
        QVERIFY(snoozed.open(QIODevice::ReadOnly));
        QVERIFY(snoozed.readAll().contains("Snooze me"));

        service.Dismiss(posted[1].id);
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(title).size(), 1, 5000);

        // OK in the last window takes its notification away.
        QVERIFY(
            Xdotool(server_, {"mousemove", "--window", QString::number(desktop_.ClientsTitled(title).first()),
                              "48", "94", "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.ClientsTitled(title).isEmpty(), 5000);
        // Asks the service afresh, since `posted` still holds the state from before the click.
        QTRY_VERIFY_WITH_TIMEOUT(!service.Notifications()[2].open, 5000);
        QVERIFY(clock.Running());
        clock.Stop();
    }

    void notifyFalseLeavesTheWindowAlone() {
        FakeNotifications service;
        QString error;
        QVERIFY2(service.Start(&error), qPrintable(error));
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 08:59:57"));
        clock.WriteSettings("[Voice]\r\nPlay Voice=False\r\n[Alarms]\r\nNotify=False\r\n");
        AlarmSlots table{};
        table[0] = DailyAt9(QStringLiteral("Only a window"));
        QVERIFY(clock.WriteAlarmTable(table));
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(QStringLiteral("Message Alarm!")).size(), 1, 15000);
        // A missing notification can't be waited for, so one that came late gets half a second
        // after the window to show up.
        QTest::qWait(500);
        QVERIFY(service.Notifications().isEmpty());
        clock.Stop();
    }

private:
    const XServer& server_;
    DesktopView desktop_;
    // A member, so the one bus outlasts each test's service and clock.
    PrivateBus bus_;
};

MIVORA_E2E_MAIN(TestNotifyProgram)
#include "tst_notifyprogram.moc"
