// SPDX-License-Identifier: GPL-3.0-or-later
// Snooze and the missed alarms of the built clock, under a faked wall clock: a message put off comes
// back after its minutes and again after a restart; alarms that came due while the clock was
// closed are listed at the next start, and none of them runs late.
#include "alarms/alarmrecord.h"
#include "e2e_harness.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace mivora;
using namespace mivora::test;

namespace {

AlarmRecord DailyAt(int h, int mi, const QString& text) {
    AlarmRecord r;
    r.AlarmKind = kAlarmDaily;
    r.StartTime = EncodeTime(h, mi);
    r.StopTime = EncodeTime(12, 0);
    r.AlarmText = text;
    r.AlarmWav = QStringLiteral("NONE");
    r.Active = 1;
    return r;
}

// The texts waiting in the snooze file.
QStringList Snoozed(const ClockProgram& clock) {
    QFile f(clock.DataDir() + QStringLiteral("/mivora/Snoozed.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file)")};
    QStringList texts;
    for (const QJsonValue& v :
         QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("snoozed")).toArray())
        texts.append(v.toObject().value(QStringLiteral("text")).toString());
    return texts;
}

} // namespace

class TestSnoozeProgram : public QObject {
    Q_OBJECT
public:
    explicit TestSnoozeProgram(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    void okSnoozeAndBackAfterMinutesAndRestart() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 08:59:55"));
        clock.WriteSettings("[Voice]\r\nPlay Voice=False\r\n[Alarms]\r\nSnooze Minutes=1\r\n");
        AlarmSlots table{};
        table[0] = DailyAt(9, 0, QStringLiteral("First"));
        table[1] = DailyAt(9, 1, QStringLiteral("Second"));
        QVERIFY(clock.WriteAlarmTable(table));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);
        const QString title = QStringLiteral("Message Alarm!");
        const auto click = [&](XWindow w, int x, int y) {
            return Xdotool(server_, {"mousemove", "--window", QString::number(w), QString::number(x),
                                     QString::number(y), "click", "1"});
        };
        constexpr int kOkX = 48, kSnoozeX = 123, kButtonsY = 94;

        // 9:00: OK puts the message away for good.
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(title).size(), 1, 15000);
        QVERIFY(click(desktop_.ClientsTitled(title).first(), kOkX, kButtonsY));
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.ClientsTitled(title).isEmpty(), 5000);

        // 9:01: Snooze puts it off for the minute the settings ask for; the file remembers it.
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(title).size(), 1, 70000);
        QVERIFY(click(desktop_.ClientsTitled(title).first(), kSnoozeX, kButtonsY));
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.ClientsTitled(title).isEmpty(), 5000);
        QElapsedTimer away;
        away.start();
        QCOMPARE(Snoozed(clock), QStringList{"Second"});

        // Back a minute later, and only then.
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(title).size(), 1, 75000);
        QVERIFY2(away.elapsed() > 55000, qPrintable(QString::number(away.elapsed())));
        QCOMPARE(Snoozed(clock), QStringList());

        // Snoozed again, then the clock is closed before its minute and started later.
        QVERIFY(click(desktop_.ClientsTitled(title).first(), kSnoozeX, kButtonsY));
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.ClientsTitled(title).isEmpty(), 5000);
        QCOMPARE(Snoozed(clock), QStringList{"Second"});
        desktop_.Close(main);
        QVERIFY(clock.WaitForExit());
        QVERIFY(desktop_.ClientsTitled(title).isEmpty());

        QFile record(clock.DataDir() + QStringLiteral("/mivora/Alarm.REc"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray alarmsBefore = record.readAll();
        record.close();

        clock.SetFakeTime(QStringLiteral("1996-01-15 09:10:00"));
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(title).size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Snoozed(clock), QStringList(), 5000);
        QVERIFY(click(desktop_.ClientsTitled(title).first(), kOkX, kButtonsY));
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.ClientsTitled(title).isEmpty(), 5000);
        // The alarm's own record did not change for any of it: only the fire re-arms it.
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(record.readAll().size(), alarmsBefore.size());
        clock.Stop();
    }

    void missedWhileClosedAreListedNotRun() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 09:00:30"));
        const QString ran = clock.DataDir() + QStringLiteral("/ran");
        clock.WriteSettings("[Voice]\r\nPlay Voice=False\r\n[Alarms]\r\nLast Run=1996-01-15T08:00:00Z\r\n");
        AlarmSlots table{};
        table[0] = DailyAt(8, 30, QStringLiteral("Stand-up"));
        table[1] = DailyAt(8, 45, QStringLiteral("/usr/bin/touch ") + ran);
        table[2] = DailyAt(10, 0, QStringLiteral("Not yet"));
        QVERIFY(clock.WriteAlarmTable(table));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(QStringLiteral("Missed Alarms")).size(), 1, 10000);
        QTest::qWait(2000);
        QVERIFY(!QFile::exists(ran)); // listed, never run late
        QVERIFY(desktop_.ClientsTitled(QStringLiteral("Message Alarm!")).isEmpty());
        // The last run is written while the clock runs.
        QFile ini(clock.SettingsFilePath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("Last Run=1996-01-15T09:00:"));
        clock.Stop();
    }

    // Started a second before an alarm's minute, the clock builds its window before the minute
    // turns and makes its first pass after: the alarm is listed or rung, never lost in between.
    void aStartAcrossTheMinuteLosesNothing() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 09:59:59"));
        clock.WriteSettings("[Voice]\r\nPlay Voice=False\r\n[Alarms]\r\nLast Run=1996-01-15T09:30:00Z\r\n");
        AlarmSlots table{};
        table[0] = DailyAt(10, 0, QStringLiteral("On the hour"));
        QVERIFY(clock.WriteAlarmTable(table));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        const auto shown = [&] {
            return desktop_.ClientsTitled(QStringLiteral("Missed Alarms")).size() +
                   desktop_.ClientsTitled(QStringLiteral("Message Alarm!")).size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), qsizetype(1), 10000);
        QTest::qWait(1500);
        QCOMPARE(shown(), qsizetype(1));
        clock.Stop();
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestSnoozeProgram)
#include "tst_snoozeprogram.moc"
