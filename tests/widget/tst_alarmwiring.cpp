// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's minute pass hands over to the alarms last, and their windows belong to it.
#include "alarms/mymsgbox.h"
#include "fakes.h"
#include "recording_sound.h"
#include "shell/newclock.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace mivora;

// Drives TMain's timer handler by hand under a fake clock, with sound and desktop replaced by
// recording doubles. Two daily alarms set for 10:00 go into the shared Newclock table, a pass at
// 9:59:50 arms them and a pass at 10:00:01 fires them. The effects are then read from the recorded
// sounds, the Newclock settings and the message window.
class TestAlarmWiring : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "UTC");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }

    void minutePassFiresAlarmsAfterTheVoice() {
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 9, 59, 50);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        auto daily = [](const char* text, const char* wav) {
            AlarmRecord r;
            r.AlarmKind = kAlarmDaily;
            r.StartTime = EncodeTime(10, 0);
            r.AlarmText = QString::fromLatin1(text);
            r.AlarmWav = QString::fromLatin1(wav);
            r.Active = 1;
            return r;
        };
        Newclock::AlarmTable[0] = daily("CMD 15MIN", "/w/cmd.wav");
        Newclock::AlarmTable[1] = daily("Wake up", "/w/msg.wav");
        w.Timer1Timer(); // the first pass arms
        QVERIFY(!Newclock::AlarmsNeedArming);
        // Drops what the arming pass played, so the list below holds the second pass alone.
        sound.Clear();
        clock.Set(1996, 1, 15, 10, 0, 1);
        w.Timer1Timer();
        // The command alarm plays its file; the message alarm's file is absent here and shows up
        // as text in its window instead.
        QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_10", "WAVEFILE_OCLOCK", "file:/w/cmd.wav"}));
        QCOMPARE(Newclock::ClockSettings.HowOften, std::int16_t(15));
        TMsgAlrm* msg = Mymsgbox::MsgAlrm;
        QVERIFY(msg);
        QCOMPARE(msg->parentWidget(), &w); // goes with the clock
        QVERIFY(msg->isVisible());
        QCOMPARE(msg->Memo1->toPlainText(), QStringLiteral("Wake up"));
        QCOMPARE(msg->AlarmWav->text(), QStringLiteral("/w/msg.wav"));
        // Having fired, the daily alarm moves on one day.
        QCOMPARE(Newclock::AlarmTable[1].NextTime, EncodeDateTime(1996, 1, 16, 10, 0));
    }
};

QTEST_MAIN(TestAlarmWiring)
#include "tst_alarmwiring.moc"
