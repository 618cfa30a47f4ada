// SPDX-License-Identifier: GPL-3.0-or-later
// Alarms of the built clock, from a file the test writes, at faked minutes: a message window, a
// program started and closed at its stop moment, and a "CMD" change that reaches the settings file.
#include "alarms/alarmrecord.h"
#include "e2e_harness.h"

#include <QFile>
#include <QTest>

#include <algorithm>

using namespace mivora;
using namespace mivora::test;

class TestAlarmsProgram : public QObject {
    Q_OBJECT
public:
    explicit TestAlarmsProgram(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    void alarmsActAtTheirMinute() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 08:59:56"));
        AlarmSlots table{};
        table[0] = DailyAt9(QStringLiteral("Wake up"));
        table[2] = DailyAt9(QStringLiteral("/usr/bin/xmessage -title alarmed 'started by an alarm'"));
        table[2].StopActive = 1;
        table[2].StopTime = EncodeTime(9, 1);
        table[4] = DailyAt9(QStringLiteral("CMD 15MIN"));
        QVERIFY(clock.WriteAlarmTable(table));

        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);
        QVERIFY(desktop_.ClientsTitled(QStringLiteral("Message Alarm!")).isEmpty());

        // 9:00: the message window and the program.
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(QStringLiteral("Message Alarm!")).size(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(QStringLiteral("alarmed")).size(), 1, 10000);
        const QList<XWindow> messages = desktop_.ClientsTitled(QStringLiteral("Message Alarm!"));
        QCOMPARE(messages.size(), 1);
        const XWindow message = messages.first();
        QVERIFY(desktop_.ClientsOf(clock.Pid()).contains(message));
        const QRect box = desktop_.Geometry(message);
        QCOMPARE(box.size(), QSize(253, 109));
        // Centred with its frame: the title bar pushes the client area down by half its height.
        QVERIFY2(qAbs(box.center().x() - 512) <= 2 && box.center().y() >= 384 && box.center().y() - 384 <= 30,
                 qPrintable(QStringLiteral("%1,%2").arg(box.x()).arg(box.y())));

        // 9:01: the program's window is asked to close; the message window stays until OK.
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.ClientsTitled(QStringLiteral("alarmed")).isEmpty(), 75000);
        QCOMPARE(desktop_.ClientsTitled(QStringLiteral("Message Alarm!")).size(), 1);
        QVERIFY(clock.Running());

        desktop_.Close(main);
        QVERIFY(clock.WaitForExit());
        QFile ini(clock.SettingsFilePath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY2(ini.readAll().contains("HowOften=15"), "CMD 15MIN is kept");
    }

    // Berlin's spring forward, then the user setting the clock back an hour and the machine waking
    // a day later. Each alarm runs a program that writes down its name: the record of what ran.
    void alarmsAcrossClockChanges() {
        ClockProgram clock(server_);
        clock.SetTimeZone(QStringLiteral("Europe/Berlin"));
        clock.SetMovableClock(true);
        clock.SetFakeTime(QStringLiteral("2026-03-29 01:59:52"));
        clock.WriteSettings("[Voice]\r\nPlay Voice=False\r\n");
        const QString fired = clock.DataDir() + QStringLiteral("/fired");
        const QString recorder = clock.DataDir() + QStringLiteral("/record");
        QFile script(recorder);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Each line carries the program's process number: the clock starts one program only once the
        // one before has started (its exec done), so the numbers give the order the clock ran them
        // in, where the order of the lines is the order two shells that start together reach them.
        script.write("#!/bin/sh\necho \"$$ $1\" >>'" + fired.toUtf8() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        AlarmSlots table{};
        table[0] = DailyAt9(recorder + QStringLiteral(" daily"));
        table[0].StartTime = EncodeTime(2, 30); // in the hour that does not happen
        table[1] = DailyAt9(recorder + QStringLiteral(" every"));
        table[1].AlarmKind = kAlarmEvery; // every 20 minutes from midnight: 2:00 does not happen
        table[1].StartTime = EncodeTime(0, 0);
        table[1].EveryCount = 20;
        table[1].EveryInterval = 1;
        table[1].EveryDay = 8;
        table[2] = DailyAt9(recorder + QStringLiteral(" once"));
        table[2].AlarmKind = kAlarmOnce;
        table[2].AlarmDate = DayNumber(2026, 3, 29);
        table[2].StartTime = EncodeTime(3, 0);
        QVERIFY(clock.WriteAlarmTable(table));
        auto ran = [&] {
            QFile f(fired);
            if (!f.open(QIODevice::ReadOnly))
                return QStringList();
            QList<std::pair<qint64, QString>> lines;
            for (const QString& line :
                 QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                lines.append(
                    {line.section(QLatin1Char(' '), 0, 0).toLongLong(), line.section(QLatin1Char(' '), 1)});
            std::sort(lines.begin(), lines.end());
            QStringList names;
            for (const auto& [pid, name] : lines)
                names << name;
            return names;
        };

        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        // 1:59 CET is followed by 3:00 CEST: the daily alarm of the hour skipped runs once, late;
        // the every-20-minutes one runs once for its 2:00 and goes on with its step.
        const QStringList spring{"daily", "every", "once"};
        QTRY_COMPARE_WITH_TIMEOUT(ran(), spring, 20000);

        // The user sets the clock back an hour: 3:00 comes round again, and nothing runs twice.
        QVERIFY(clock.SetClock(QStringLiteral("2026-03-29 01:59:56")));
        QTest::qWait(12000);
        QCOMPARE(ran(), spring);

        // A day asleep: each alarm that came due meanwhile runs once, in slot order.
        QVERIFY(clock.SetClock(QStringLiteral("2026-03-30 05:00:56")));
        const QStringList woken = spring + QStringList{"daily", "every"};
        QTRY_COMPARE_WITH_TIMEOUT(ran(), woken, 10000);
        QTest::qWait(2000);
        QCOMPARE(ran(), woken);
        QVERIFY(clock.Running());
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestAlarmsProgram)
#include "tst_alarmsprogram.moc"
