// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarmfile.h"
#include "alarms/missedwin.h"
#include "controls/anaclock.h"
#include "controls/panel.h"
#include "fakes.h"
#include "recording_sound.h"
#include "shell/newclock.h"
#include "shell/placemnt.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace mivora;

// Drives the clock window TMain through its tick, its resizing and its closing, with the time, the
// sounds and the desktop replaced by fakes. A typical test writes the ini text it needs, sets the
// fake time, builds the window and calls Timer1Timer by hand, then compares captions, spoken
// clips, titles or saved text. The fakes are declared ahead of TMain, so they are in place when it
// is built and outlive it. The tests share one temporary folder: the ini is removed before each
// test, while the alarm file stays unless a test removes it.
class TestNewclock : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Call it before TMain is built: several tests check the effect of the settings straight after
    // construction.
    void WriteSettings(const QByteArray& text) {
        test::WriteFile(dir_.filePath(QStringLiteral("mivora.ini")), text);
    }
    [[nodiscard]] QByteArray ReadSettings() const {
        return test::ReadFile(dir_.filePath(QStringLiteral("mivora.ini")));
    }

private Q_SLOTS:
    // QtTest calls this once, before the first test. TZ makes the fake local times equal the UTC
    // stamps in Last Run, and the two XDG variables send settings and alarms into the temporary
    // folder instead of the user's own.
    void initTestCase() {
        qputenv("TZ", "UTC");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }
    // Closing a window saves its settings, so without this the values of one test would reach the
    // next. A test that writes no ini runs on the defaults.
    void init() { QFile::remove(dir_.filePath(QStringLiteral("mivora.ini"))); }

    void firstTickShowsTheTimeAndSpeaksIt() {
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 15, 15, 2);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.Timer1Timer();
        QCOMPARE(w.ClockPanel()->Caption(), QStringLiteral("3:15 PM"));
        QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_3", "WAVEFILE_15"}));
        sound.Clear();
        clock.AddSecs(1);
        w.Timer1Timer();
        QVERIFY(sound.Heard().isEmpty()); // same minute: no pass
    }

    // The analog face moves with the main window's own tick, on the true second: its timer stays
    // off, the main timer is put back on the second, and round a minute the screen shows what a
    // full paint would.
    // Closed from 6:00 to 8:59: what came due meanwhile is listed once the start is over, the voice
    // says how many, and nothing of it acts; the first pass writes the new last run.
    void missedAlarmsAreListedAtStart() {
        // Last Run begins the missed span and the fake time, 8:59:55, ends it. The voice is on so
        // that the count can be heard.
        WriteSettings("[Voice]\nPlay Voice=True\nHowOften=60\n[Alarms]\nLast Run=1996-01-15T06:00:00Z\n");
        AlarmSlots table{};
        AlarmRecord tea;
        tea.AlarmKind = kAlarmDaily;
        tea.StartTime = EncodeTime(7, 0);
        tea.AlarmText = QStringLiteral("Tea");
        tea.AlarmWav = QStringLiteral("NONE");
        tea.Active = 1;
        table[0] = tea;
        // The copy keeps the active flag and the wave name. It falls due every 30 minutes from
        // 6:00, and 6:00 itself equals the last run and is not counted, which leaves 6:30, 7:00,
        // 7:30, 8:00 and 8:30.
        AlarmRecord walk = tea;
        walk.AlarmKind = kAlarmEvery;
        walk.StartTime = EncodeTime(6, 0);
        walk.EveryCount = 30;
        walk.EveryInterval = 1;
        walk.EveryDay = 8;
        walk.AlarmText = QStringLiteral("Walk");
        table[1] = walk;
        QDir().mkpath(dir_.filePath(QStringLiteral("data/mivora")));
        SaveAlarmTable(dir_.filePath(QStringLiteral("data/mivora/Alarm.REc")), table);
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(8, 59, 55)));
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        // The list opens after the constructor has returned, so the event loop has to run until
        // the pointer is set.
        QTRY_VERIFY(!Missedwin::MissedAlarms.isNull());
        TMissedAlarms* missed = Missedwin::MissedAlarms;
        // Five half-hour times and the one at 7:00 make six. Rows go by time, not by slot: Walk at
        // 6:30 comes before Tea, which sits in slot 0.
        QCOMPARE(missed->MissedList->topLevelItemCount(), 6); // 7:00; 6:30 to 8:30 every half hour
        QCOMPARE(missed->MissedList->topLevelItem(0)->text(0), QStringLiteral("1/15/96 6:30 AM"));
        QCOMPARE(missed->MissedList->topLevelItem(0)->text(2), QStringLiteral("Walk"));
        QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_6"}));
        w.Timer1Timer();
        QVERIFY(ReadSettings().contains("Last Run=1996-01-15T08:59:55Z"));
        // Counted again because the pass must not add rows for what the start has already listed.
        QCOMPARE(missed->MissedList->topLevelItemCount(), 6);
        delete missed;
        QFile::remove(dir_.filePath(QStringLiteral("data/mivora/Alarm.REc")));
    }

    // Nothing can be missed without an active alarm: the minute passes leave the file alone until
    // one is set, and then write the last run again.
    void lastRunIsWrittenWhileAnAlarmCanBeMissed() {
        WriteSettings("[Voice]\nPlay Voice=False\n[Alarms]\nLast Run=1996-01-15T06:00:00Z\n");
        QFile::remove(dir_.filePath(QStringLiteral("data/mivora/Alarm.REc")));
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(8, 59, 55)));
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        // The passes fall at 8:59:55, 9:00:55 and 9:01:55, three different minutes, so each had
        // its chance to write. The last step leaves the clock at 9:02:55, the stamp expected once
        // an alarm is set.
        for (int i = 0; i < 3; ++i) {
            w.Timer1Timer();
            clock.AddSecs(60);
        }
        QVERIFY(ReadSettings().contains("Last Run=1996-01-15T06:00:00Z"));
        AlarmRecord tea;
        tea.AlarmKind = kAlarmDaily;
        tea.StartTime = EncodeTime(7, 0);
        tea.AlarmText = QStringLiteral("Tea");
        tea.Active = 1;
        Newclock::AlarmTable[0] = tea;
        w.Timer1Timer();
        QVERIFY(ReadSettings().contains("Last Run=1996-01-15T09:02:55Z"));
        // The table belongs to Newclock and not to this window, so the slot is emptied before the
        // test ends.
        Newclock::AlarmTable[0] = AlarmRecord{};
    }

    void analogFaceMovesWithTheTick() {
        WriteSettings("[Display]\nDigital=False\n[Voice]\nPlay Voice=False\n");
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(3, 0, 30, 500)));
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TAnalogClock* face = w.AnalogFace();
        QVERIFY(face->isVisible());
        QVERIFY(!face->findChild<QTimer*>(QStringLiteral("ClockTimer"))->isActive());
        auto* timer = w.findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        // At 500 ms past the second the next tick should come kTickLeadMs after the following one,
        // so the wait is 1000 + kTickLeadMs - 500.
        w.Timer1Timer();
        QCOMPARE(timer->interval(), 1000 + kTickLeadMs - 500); // half a second late: moved
        QCOMPARE(face->LastSecond(), 30);
        // Now the tick is 2 ms from its wanted place. That is near enough for the plain 1000 ms; a
        // correction would have given 998.
        clock.Set(QDateTime(QDate(1996, 1, 15), QTime(3, 0, 31, kTickLeadMs + 2)));
        w.Timer1Timer();
        QCOMPARE(timer->interval(), 1000);
        // Starts from second 31, so the first turn expects 32, the turn with i = 28 wraps to 0 and
        // the last is back at 31. A whole minute is needed to pass through the full repaint.
        for (int i = 0; i < 60; ++i) {
            clock.AddSecs(1);
            w.Timer1Timer();
            QCoreApplication::processEvents(); // second 0 repaints the whole face
            QCOMPARE(face->LastSecond(), (31 + 1 + i) % 60);
        }
        // Takes the pixels that the ticks have left on the screen and compares them with a fresh
        // paint of the face, so remains of an old hand would show. Both go to one format first,
        // since images of different formats do not compare equal.
        const QRect at(face->mapTo(&w, QPoint(0, 0)), face->size());
        const QImage shown =
            w.screen()->grabWindow(w.winId(), at.x(), at.y(), at.width(), at.height()).toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 face->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // WMUser asks for a pass that speaks whatever HowOften says. Both rounds stay within 9:40, so
    // the request also overrides the rule of one pass a minute; two clips a round make four.
    void forcedPassesSpeakEachTime() {
        WriteSettings("[Voice]\nHowOften=7\n");
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 9, 40);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.Timer1Timer();
        QVERIFY(sound.Heard().isEmpty()); // 7 never speaks on its own
        for (int i = 0; i < 2; ++i) {
            w.WMUser();
            w.Timer1Timer();
        }
        QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_9", "WAVEFILE_40", "WAVEFILE_9", "WAVEFILE_40"}));
    }

    // The caption follows both ticks, yet the clips are those of a single pass. On the full hour
    // WAVEFILE_OCLOCK takes the place of a minute clip.
    void secondsRefreshTheCaptionButNotTheMinutePass() {
        WriteSettings("[Options]\nShow Sec=True\n");
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 12, 0, 7);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.Timer1Timer();
        QCOMPARE(w.ClockPanel()->Caption(), QStringLiteral("12:00:07 PM"));
        clock.AddSecs(1);
        w.Timer1Timer();
        QCOMPARE(w.ClockPanel()->Caption(), QStringLiteral("12:00:08 PM"));
        QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_12", "WAVEFILE_OCLOCK"}));
    }

    // The second tick must start again from the bare title: 9:06 replaces 9:05 and is not added
    // behind it. The percentage is the fake's resources value.
    void titleOfTheActiveWindowCarriesTheTime() {
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 9, 5);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        desktop.titles = {{7, QStringLiteral("Notepad")}};
        desktop.active = 7;
        desktop.resources = 63;
        TMain w;
        w.Timer1Timer();
        QCOMPARE(desktop.titles[7], QStringLiteral("Notepad - 9:05 AM (63%)"));
        clock.AddSecs(60);
        w.Timer1Timer();
        QCOMPARE(desktop.titles[7], QStringLiteral("Notepad - 9:06 AM (63%)"));
        w.close();
        QCOMPARE(desktop.titles[7], QStringLiteral("Notepad")); // given back when the clock ends
    }

    // Bold is expected in two rows for different reasons: BoldItalic sets it, while the lower-case
    // word matches no style and leaves the design's font alone.
    void fontStyleIsComparedExactly_data() {
        QTest::addColumn<QByteArray>("style");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("lower-case bold keeps the design's bold") << QByteArray("bold") << true << false;
        QTest::newRow("Regular is plain") << QByteArray("Regular") << false << false;
        QTest::newRow("BoldItalic") << QByteArray("BoldItalic") << true << true;
    }
    void fontStyleIsComparedExactly() {
        QFETCH(QByteArray, style);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        WriteSettings("[Font]\nStyle=" + style + "\n");
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        QCOMPARE(w.ClockPanel()->font().bold(), bold);
        QCOMPARE(w.ClockPanel()->font().italic(), italic);
    }

    void bevelGrowsWithThePanel() {
        WriteSettings("[Display]\nBevelWidth=3\n");
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.show();
        // The window's height includes the speed bar, so its height is added to give the panel
        // exactly 132.
        w.resize(212, 132 + kSpeedBarHeight);
        QCOMPARE(w.ClockPanel()->height(), 132);
        QCOMPARE(w.ClockPanel()->BevelWidth(), 6);
        // In proportion to 6 at height 132, a height of 100 gives about 4.5; cutting it off would
        // yield 4.
        w.resize(212, 100 + kSpeedBarHeight);
        QCOMPARE(w.ClockPanel()->BevelWidth(), 5); // rounded after a resize
    }

    void fontFitsThePanelAndShrinksOnlyInTheTick() {
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 12, 59);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.show();
        w.resize(300, 120);
        QCOMPARE(w.ClockPanel()->width(), 300);
        w.Timer1Timer();
        const QFontMetrics wide(w.ClockPanel()->font());
        QVERIFY(wide.horizontalAdvance(w.ClockPanel()->Caption()) <= w.ClockPanel()->width());
        const int height = w.ClockPanel()->FontHeight();
        // 1:00 PM is shorter than 12:59 PM and would leave room for a larger font, which makes it
        // the case to test.
        clock.Set(1996, 1, 15, 13, 0);
        w.Timer1Timer();
        QCOMPARE(w.ClockPanel()->Caption(), QStringLiteral("1:00 PM"));
        QCOMPARE(w.ClockPanel()->FontHeight(), height); // never enlarged by the tick
    }

    // Two borders of 40 need 80 pixels, more than the window is asked to have, so no font height
    // fits. The fitting must still come to an end, at kMinFontHeight or above.
    void tinyWindowDoesNotHang() {
        WriteSettings("[Display]\nBorderWidth=40\n");
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.show();
        w.resize(20, 40);
        w.Timer1Timer();
        QVERIFY(w.ClockPanel()->FontHeight() >= kMinFontHeight);
    }

    // Hiding the bar gives its room to the panel, which moves up to y = 0, and the frame stays as
    // it was. The size checks wait, because the window system may apply a resize later.
    void speedBarToggleKeepsTheOuterSize() {
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize outer = w.frameGeometry().size();
        w.Panel2Click();
        QVERIFY(!w.SpeedBarShown());
        QVERIFY(w.SpeedBar()->isHidden());
        QCOMPARE(w.ClockPanel()->y(), 0);
        QCOMPARE(w.ClockPanel()->toolTip(), QStringLiteral("Show Speedbar"));
        QTRY_COMPARE(w.frameGeometry().size(), outer);
        w.Panel2Click();
        QVERIFY(w.SpeedBarShown());
        QCOMPARE(w.ClockPanel()->y(), kSpeedBarHeight);
        QTRY_COMPARE(w.frameGeometry().size(), outer);
        QCOMPARE(w.ClockPanel()->toolTip(), QStringLiteral("Hide Speedbar"));
    }

    void hiddenSpeedBarIsRememberedAndRestored() {
        WriteSettings("[Display]\nSpeedBar=False\n");
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        {
            // The inner block destroys the window before the file is read.
            TMain w;
            QVERIFY(!w.SpeedBarShown());
            w.SaveSettings();
        }
        QVERIFY(ReadSettings().contains("SpeedBar=False"));
    }

    void closingBeepsAndSaves() {
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Drops what was heard up to here, so the list holds the sounds of closing alone.
        sound.Clear();
        w.close();
        QCOMPARE(sound.Heard(), QStringList{"beep"});
        const QByteArray ini = ReadSettings();
        QVERIFY(ini.contains("[Voice]"));
        QVERIFY(ini.contains("PlaceNormPosR="));
    }

    void alarmFileIsWrittenWithTheSettings() {
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        const QString alarms = dir_.filePath(QStringLiteral("data/mivora/Alarm.REc"));
        QFile::remove(alarms);
        TMain w;
        QCOMPARE(QFileInfo(alarms).size(), 0); // a missing file is created empty at start
        w.close();
        // The table is written at its full fixed size with no alarm set: 50 * 261 = 13050 bytes. A
        // new QFileInfo is made because an old one may hold a cached size.
        QCOMPARE(QFileInfo(alarms).size(), 50 * 261);
    }

    void unreadableAlarmFileIsNeverOverwritten() {
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        const QString alarms = dir_.filePath(QStringLiteral("data/mivora/Alarm.REc"));
        QFile::remove(alarms);
        QVERIFY(QDir().mkpath(alarms)); // a folder where the file should be
        // Collects the texts of the visible message boxes and closes them, so the next call
        // reports new ones only.
        auto errorTexts = [] {
            QStringList texts;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    texts << box->text();
                    box->close();
                }
            return texts;
        };
        TMain w;
        w.show();
        QCOMPARE(errorTexts(), QStringList{QStringLiteral("I/O error 21")});
        w.close();
        QVERIFY(w.isVisible()); // kept open once, so the message is seen
        QCOMPARE(errorTexts(), QStringList{QStringLiteral("I/O error 21")});
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(QFileInfo(alarms).isDir());
        // The folder has to go, or later tests would find it in place of the alarm file. rmdir
        // succeeds on an empty folder only, which also shows that nothing was put inside.
        QVERIFY(QDir().rmdir(alarms));
    }

    void closingMinimisedSavesNoPlacement() {
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w(SW_SHOWMINIMIZED);
        w.show();
        QVERIFY(w.isMinimized());
        w.close();
        const QByteArray ini = ReadSettings();
        // Shows that the settings were saved at all; without it the missing [Main] section would
        // prove nothing.
        QVERIFY(ini.contains("HowOften=1"));
        QVERIFY(!ini.contains("[Main]"));
    }
};

// Supplies main with a QApplication and runs the private slots. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestNewclock)
#include "tst_newclock.moc"
