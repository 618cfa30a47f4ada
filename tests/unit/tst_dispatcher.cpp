// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/schedule.h"
#include "engine/away.h"
#include "engine/clocktick.h"
#include "engine/dispatcher.h"
#include "fakes.h"
#include "recording_alarms.h"
#include "recording_sound.h"
#include "recording_speech.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using namespace mivora;

// Drives the alarm dispatcher minute by minute with a fake clock and compares what the recorders
// caught with what each case expects. A Table keeps the slots, settings and flags from one pass to
// the next; its first pass arms the slots, and later passes act on the start and stop moments that
// have come due. Sounds, speech and program starts reach recorder objects that are not handed to
// the pass, so a test creates them before its first pass. Text classification and the splitting of
// DOS texts are also tested directly, without a table. The process's time zone and current folder
// are shared by all tests, so the tests that change the zone set it back to UTC.
Q_DECLARE_METATYPE(mivora::AlarmRecord)
Q_DECLARE_METATYPE(mivora::LatePolicy)

namespace {

using test::Daily;
using test::WithStop;

// One table and the dispatcher state around it, as the main window's unit holds them.
struct Table {
    // The braces value-initialize the records, so the slots a test does not fill hold no stray
    // values that a pass could act on.
    AlarmSlots slots{};
    ClockSettings settings;
    // Starts true so that the first pass arms the slots; that pass clears it.
    bool needArming = true;
    PassedMoments passed;
    std::uint16_t instanceToClose = 0;
    // The dispatcher asks for the CD player through these fields: a start request, a stop request
    // and the play mode. Pass() does not reset them, so a test can read the requests of several
    // passes at the end.
    bool cdStart = false;
    bool cdStop = false;
    std::int16_t cdMode = 0;
    // Set by the test and not by a recorded start: it decides between a new and an open player at
    // the start moment, and whether the stop moment asks for a stop.
    bool playerOpen = false;
    test::RecordingAlarmWindows windows;
    // The default policy fires a late alarm once; a test that wants late alarms listed replaces it
    // before the passes.
    LatePolicy late;
    // Receives the late alarms that the policy keeps from firing, in slot order.
    QList<MissedAlarm> listed;

    // Runs one dispatcher pass at the clock's present minute. Seconds do not count, so two passes
    // at 10:00:02 and 10:00:22 see the same minute. The clock is not moved here; the test does
    // that between passes.
    void Pass(const test::FakeClock& clock) {
        DispatchAlarms({slots, settings, ReadingOf(clock.Now()).NowMinute, playerOpen, needArming, passed,
                        instanceToClose, cdStart, cdStop, cdMode, &late, &listed},
                       windows);
    }
};

// "daily 02:30", "once 2026-10-25 02:30", "every 20 00:00" (minutes, every day from that start),
// "program 00:30 01:30" (a daily run of prog.sh with that stop moment): message alarms that show
// their own description, and the program.
AlarmRecord Described(const QString& what) {
    // The words stand at fixed places: "once" and "every" have their time third, after the date or
    // the count, while "daily" and "program" have it second.
    const QStringList w = what.split(QLatin1Char(' '));
    const bool dated = w[0] == QLatin1String("once") || w[0] == QLatin1String("every");
    const QTime start = QTime::fromString(dated ? w[2] : w[1], QStringLiteral("hh:mm"));
    // The description itself becomes the alarm text, so a recorded window call such as
    // "message:NONE|daily 02:30" tells which alarm fired.
    AlarmRecord r = Daily(what, start.hour(), start.minute(), QStringLiteral("NONE"));
    if (w[0] == QLatin1String("once")) {
        const QDate d = QDate::fromString(w[1], Qt::ISODate);
        r.AlarmKind = kAlarmOnce;
        r.AlarmDate = DayNumber(d.year(), d.month(), d.day());
    } else if (w[0] == QLatin1String("every")) {
        // Interval 1 stands for minutes and day 8 for every day, so "every 20 00:00" steps through
        // 00:00, 00:20, 00:40 and so on.
        r.AlarmKind = kAlarmEvery;
        r.EveryCount = std::int16_t(w[1].toInt());
        r.EveryInterval = 1;
        r.EveryDay = 8;
    } else if (w[0] == QLatin1String("program")) {
        const QTime stop = QTime::fromString(w[2], QStringLiteral("hh:mm"));
        r = WithStop(r, stop.hour(), stop.minute());
        // Replaces the description, which would be shown as a message since it names no existing
        // file; only a file text gets started and closed.
        r.AlarmText = QStringLiteral("prog.sh");
    }
    return r;
}

// Puts the four settings a CMD alarm can change into one comparable line. HowOften 15 with the
// voice on, the wave off and BeforeAfter 1 gives "15 voice - before".
QString SettingsText(const ClockSettings& s) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(s.HowOften)
        .arg(s.PlayVoice ? "voice" : "-", s.PlayWave ? "wave" : "-", s.BeforeAfter == 2 ? "after" : "before");
}

} // namespace

// Qt Test calls initTestCase() before the other tests and cleanupTestCase() after them, and runs a
// test once for each row of the _data slot with its name.
class TestDispatcher : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Kept so that the process can leave dir_ before the temporary folder is deleted along with
    // this object.
    QString oldCwd_;

private Q_SLOTS:
    // Fixes the zone and creates the files that the alarm texts name. It has to run first, because
    // whether a text is a file alarm or a message depends on what exists in the current folder.
    void initTestCase() {
        qputenv("TZ", "UTC");
        tzset();
        // File alarms name files relative to the current folder.
        oldCwd_ = QDir::currentPath();
        // The alarm texts use bare names such as "prog.sh", which resolve only from inside this
        // folder.
        QVERIFY(QDir::setCurrent(dir_.path()));
        // An empty file is enough: the tests that start it do so through a RecordingPrograms, so
        // it never runs.
        QFile prog(QStringLiteral("prog.sh"));
        QVERIFY(prog.open(QIODevice::WriteOnly));
        // A name that exists but is not a file, for the row that expects a message.
        QVERIFY(QDir().mkdir(QStringLiteral("folder")));
        QFile wav(QStringLiteral("chimes.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        // Its first three letters spell a command, so it shows whether the file test or the
        // command test comes first.
        QFile cmdline(QStringLiteral("cmdline"));
        QVERIFY(cmdline.open(QIODevice::WriteOnly));
    }
    // Leaves the temporary folder while it still exists, so that its removal does not take away
    // the current folder.
    void cleanupTestCase() { QDir::setCurrent(oldCwd_); }

    // The rows expect the file test first, then the command words in any letter case. The first
    // three letters need only occur somewhere inside CMD or CDROM, while DOS and SAY must be there
    // in full. What matches nothing is a message.
    void classify_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // The classes are stored as int so that the column needs no metatype of its own and a
        // failure prints a number.
        const int file = int(AlarmClass::File), cmd = int(AlarmClass::Cmd), dos = int(AlarmClass::Dos),
                  cd = int(AlarmClass::Cdrom), msg = int(AlarmClass::Message), say = int(AlarmClass::Say);
        QTest::newRow("an existing program with arguments") << "prog.sh --now 5" << file;
        QTest::newRow("an existing wave file, the whole text") << "chimes.wav" << file;
        QTest::newRow("a program with a .wav argument is a file alarm") << "prog.sh song.wav" << file;
        QTest::newRow("a missing program is a message") << "NOTEPAD.EXE C:\\NOTES.TXT" << msg;
        QTest::newRow("a folder is no file") << "folder" << msg;
        // Relies on the file "cmdline" made in initTestCase(); without it the letters "cmd" would
        // make this a CMD alarm.
        QTest::newRow("the file test comes first: a file named like a command") << "cmdline -x" << file;
        QTest::newRow("CMD in any case") << "cmd playvoice" << cmd;
        QTest::newRow("Me is a message") << "Me" << msg;
        QTest::newRow("MD is a CMD alarm") << "MD" << cmd;
        // The letter C occurs in both CMD and CDROM, so only the order of the two tests decides
        // here.
        QTest::newRow("a lone C is CMD, tried before CDROM") << "c" << cmd;
        QTest::newRow("CMDX still starts with CMD") << "CMDX" << cmd;
        QTest::newRow("DOS") << "DOS C:\\BATCH\\NIGHTLY.BAT /Q" << dos;
        // Unlike a part of CMD or CDROM, a part of DOS does not count, and the letters D and O are
        // not neighbours in CDROM.
        QTest::newRow("DO alone is no command") << "DO" << msg;
        QTest::newRow("CDROM") << "CDROM SHUFFLE" << cd;
        // Only the first three letters matter: "dro" is found in C-DRO-M, whatever the rest of the
        // sentence says.
        QTest::newRow("DRO is part of CDROM") << "drop the kids" << cd;
        QTest::newRow("ROM is part of CDROM") << "Romeo" << cd;
        QTest::newRow("CD is part of CDROM, not of CMD") << "CD" << cd;
        QTest::newRow("OM is part of CDROM") << "OM" << cd;
        // An empty string is contained in every word, so a plain search would turn an empty alarm
        // into a command.
        QTest::newRow("an empty text is a message") << "" << msg;
        QTest::newRow("a plain sentence") << "Call the dentist" << msg;
        QTest::newRow("SAY and its text") << "SAY time for tea" << say;
        QTest::newRow("say in any case") << "say time for tea" << say;
        // SAY counts only as a word of its own with text after it; the next row covers the missing
        // text.
        QTest::newRow("SAYING is a message") << "SAYING" << msg;
        QTest::newRow("SAY alone is a message") << "SAY" << msg;
    }

    // Through the desktop's speech, after the alarm's sound; without an engine, a message window.
    void sayAlarms_data() {
        QTest::addColumn<bool>("engine");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("windows");
        // The doubled space after SAY and the space at the end are gone from the spoken text, and
        // no window opens.
        QTest::newRow("spoken") << true << QStringList{"file:/w/ring.wav"}
                                << QStringList{"time for tea|de_DE"} << QStringList{};
        // The window gets the alarm text unchanged, with SAY and all its spaces, together with the
        // wave. The dispatcher itself plays nothing, as for any other message alarm.
        QTest::newRow("no engine: shown") << false << QStringList{} << QStringList{}
                                          << QStringList{"message:/w/ring.wav|SAY  time for tea "};
    }
    // The engine flag tells the speech recorder whether to pose as a working engine. The pass at
    // 9:59 only arms the slot; the one at 10:00 fires it.
    void sayAlarms() {
        QFETCH(bool, engine);
        test::FakeClock clock;
        test::RecordingSound sound;
        test::RecordingSpeech speech(engine);
        Table t;
        t.settings.Voice.SpeechLanguage = QStringLiteral("de_DE");
        t.slots[0] = Daily(QStringLiteral("SAY  time for tea "), 10, 0);
        clock.Set(1996, 1, 15, 9, 59, 1);
        t.Pass(clock);
        clock.Set(1996, 1, 15, 10, 0, 1);
        t.Pass(clock);
        // Joins each request's text and language into one string, so that a wrong language fails
        // the comparison as well.
        QStringList said;
        for (const auto& r : speech.requests)
            said += r.text + u'|' + r.language.name();
        QTEST(sound.Heard(), "heard");
        QTEST(said, "said");
        QTEST(t.windows.calls, "windows");
    }
    void classify() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // QTest shows the two int values on a mismatch; they follow the order of the AlarmClass
        // enumerators.
        QCOMPARE(int(ClassifyAlarmText(text)), expected);
    }

    // The program runs from the fifth character to the next space, and what follows that space is
    // the parameters.
    void dosText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("parameters");
        QTest::newRow("program and parameters") << "DOS C:\\BATCH\\NIGHTLY.BAT /Q /V"
                                                << "C:\\BATCH\\NIGHTLY.BAT"
                                                << "/Q /V";
        QTest::newRow("no parameters") << "DOS backup"
                                       << "backup"
                                       << "";
        QTest::newRow("the fourth character is skipped whatever it is") << "DOS-top"
                                                                        << "top"
                                                                        << "";
        // The text ends before the character to be skipped, and both parts must come back empty.
        QTest::newRow("nothing after DOS") << "DOS"
                                           << ""
                                           << "";
        // The 20 characters beyond the limit are dropped; they do not spill over into the
        // parameters, which are still "-a".
        QTest::newRow("the program is cut at 100 characters")
            << "DOS " + QString(120, QLatin1Char('x')) + " -a" << QString(100, QLatin1Char('x')) << "-a";
    }
    void dosText() {
        QFETCH(QString, text);
        QFETCH(QString, program);
        QFETCH(QString, parameters);
        const DosCommand dos = SplitDosText(text);
        QCOMPARE(dos.Program, program);
        QCOMPARE(dos.Parameters, parameters);
    }

    // A "CMD" alarm from 10:00 to 10:30: its words at the start moment and at the stop moment.
    void commandWords_data() {
        // The settings columns hold SettingsText() lines. All rows start from "1 - - before", so
        // whatever differs from that was set by the alarm.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("wav");
        QTest::addColumn<QString>("atStart");
        QTest::addColumn<QStringList>("heardAtStart");
        QTest::addColumn<QString>("atStop");
        QTest::addColumn<QStringList>("heardAtStop");
        const QStringList ring{"file:/w/ring.wav"};
        // The stop moment takes back only what was switched on, here the voice. The interval stays
        // at 15.
        QTest::newRow("voice on and a quarter hour, voice off at the stop")
            << "CMD PLAYVOICE 15MIN"
            << "/w/ring.wav"
            << "15 voice - before" << ring << "15 - - before" << ring;
        // "15MIN" contains "5MIN", so a search for the shorter word first would choose 5 for
        // either of them.
        QTest::newRow("15MIN is tried before 5MIN, in any case")
            << "cmd 5min 15min"
            << "/w/ring.wav"
            << "15 - - before" << ring << "15 - - before" << ring;
        QTest::newRow("60MIN wins over every other interval")
            << "CMD 1MIN 10MIN 60MIN"
            << "/w/ring.wav"
            << "60 - - before" << ring << "60 - - before" << ring;
        QTest::newRow("5MIN alone") << "CMD 5MIN"
                                    << "/w/ring.wav"
                                    << "5 - - before" << ring << "5 - - before" << ring;
        // Both words are present and AFTER decides. Like the interval, this choice outlives the
        // stop moment; only the wave is switched off again.
        QTest::newRow("AFTER wins over BEFORE; the wave goes off at the stop")
            << "CMD PLAYWAVE BEFORE AFTER"
            << "/w/ring.wav"
            << "1 - wave after" << ring << "1 - - after" << ring;
        // "MD" counts as CMD but holds none of the words, so the settings stay as they were. After
        // the start the empty wave name has become "NONE", which is what the stop moment plays.
        QTest::newRow("MD: no words, an empty wave plays nothing at the start, the default at the stop")
            << "MD"
            << ""
            << "1 - - before" << QStringList() << "1 - - before" << QStringList{"file:NONE"};
    }
    // Three passes: 9:59 arms the slot, 10:00 is the start moment and 10:30 the stop moment. The
    // settings are not reset in between, so the last comparison shows the effect of both moments
    // together.
    void commandWords() {
        QFETCH(QString, text);
        QFETCH(QString, wav);
        test::FakeClock clock;
        test::RecordingSound sound;
        Table t;
        // Sets all four settings explicitly, so that the expected lines do not depend on the
        // defaults of ClockSettings.
        t.settings.HowOften = 1;
        t.settings.PlayVoice = false;
        t.settings.PlayWave = false;
        t.settings.BeforeAfter = 1;
        t.slots[0] = WithStop(Daily(text, 10, 0, wav), 10, 30);
        clock.Set(1996, 1, 15, 9, 59, 1);
        t.Pass(clock);
        clock.Set(1996, 1, 15, 10, 0, 1);
        t.Pass(clock);
        QTEST(SettingsText(t.settings), "atStart");
        QTEST(sound.Heard(), "heardAtStart");
        // Without this the stop's list would also hold the sound of the start.
        sound.Clear();
        clock.Set(1996, 1, 15, 10, 30, 1);
        t.Pass(clock);
        QTEST(SettingsText(t.settings), "atStop");
        QTEST(sound.Heard(), "heardAtStop");
    }

    // The other classes, at the start moment 10:00 and the stop moment 10:30.
    void actions_data() {
        // The expected lists are grouped as program calls, then window calls, then sounds, as
        // actions() joins them. "start" standing before "file" therefore says nothing about which
        // came first.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("minimized");
        // -1 lets the start succeed; 0 or more is the error code that the recorder returns instead
        // of an instance.
        QTest::addColumn<int>("startError");
        QTest::addColumn<bool>("playerOpen");
        QTest::addColumn<QStringList>("atStart");
        QTest::addColumn<QStringList>("atStop");
        QTest::addColumn<QString>("cd"); // start, stop, mode after the stop
        const QString ring = QStringLiteral("file:/w/ring.wav");
        // 32 is the instance the recorder gave out at the start; the stop moment closes exactly
        // that one.
        QTest::newRow("a program starts after the wave and is closed at its stop")
            << "prog.sh --now" << false << -1 << false << QStringList{"start:prog.sh --now", ring}
            << QStringList{"close:32"} << "- - 0";
        QTest::newRow("Run Minimized")
            << "prog.sh" << true << -1 << false << QStringList{"start-min:prog.sh", ring}
            << QStringList{"close:32"} << "- - 0";
        // The 2 is kept in ProgInstance, but the stop moment must not take it for a running
        // program.
        QTest::newRow("a failed start leaves an error code and closes nothing")
            << "prog.sh" << false << 2 << false << QStringList{"start:prog.sh", ring} << QStringList()
            << "- - 0";
        // The alarm's own ring.wav is not heard: the file named by the text takes its place, and
        // the stop has nothing to close.
        QTest::newRow("a wave file plays itself, nothing runs")
            << "chimes.wav" << false << -1 << false << QStringList{"file:chimes.wav"} << QStringList()
            << "- - 0";
        QTest::newRow("a program with a .wav argument: the whole text goes to the sound")
            << "prog.sh song.wav" << false << -1 << false << QStringList{"file:prog.sh song.wav"}
            << QStringList() << "- - 0";
        QTest::newRow("a missing program is shown as a message")
            << "NOTEPAD.EXE C:\\NOTES.TXT" << false << -1 << false
            << QStringList{"message:/w/ring.wav|NOTEPAD.EXE C:\\NOTES.TXT"} << QStringList() << "- - 0";
        QTest::newRow("Me is a message; the window rings, the dispatcher does not")
            << "Me" << false << -1 << false << QStringList{"message:/w/ring.wav|Me"} << QStringList()
            << "- - 0";
        // The recorder shows the two parts that the text was split into, with "|" between them.
        // The stop moment closes nothing for a DOS alarm.
        QTest::newRow("DOS runs in the terminal after the wave")
            << "DOS C:\\BATCH\\NIGHTLY.BAT /Q" << false << -1 << false
            << QStringList{"dos:C:\\BATCH\\NIGHTLY.BAT|/Q", ring} << QStringList() << "- - 0";
        // The test leaves playerOpen false even after the start, so the stop moment neither asks
        // for a stop nor plays the wave. The mode stays at 2.
        QTest::newRow("CDROM SHUFFLE opens a new player; its stop finds none open")
            << "CDROM SHUFFLE" << false << -1 << false << QStringList{"cd:new", ring} << QStringList()
            << "start - 2";
        // LOOP comes later in the text, yet mode 4 is PLAYLIST's: the order of the tests counts,
        // not the order of the words.
        QTest::newRow("CDROM PLAYLIST LOOP: PLAYLIST is tested last; an open player is stopped")
            << "CDROM PLAYLIST LOOP" << false << -1 << true << QStringList{"cd:open", ring}
            << QStringList{ring} << "start stop 4";
    }
    // Runs one alarm through its arming, start and stop, and checks the recorders after each of
    // the two moments. The CD requests are checked once, at the end.
    void actions() {
        QFETCH(QString, text);
        QFETCH(bool, minimized);
        QFETCH(int, startError);
        QFETCH(bool, playerOpen);
        test::FakeClock clock;
        test::RecordingSound sound;
        test::RecordingPrograms programs;
        programs.startError = startError;
        Table t;
        t.playerOpen = playerOpen;
        t.slots[0] = WithStop(Daily(text, 10, 0), 10, 30);
        t.slots[0].RunMinimized = minimized;
        clock.Set(1996, 1, 15, 9, 59, 1);
        t.Pass(clock);
        clock.Set(1996, 1, 15, 10, 0, 1);
        t.Pass(clock);
        // Joins the three recorders in a fixed order, which the expected lists must follow.
        QTEST(programs.calls + t.windows.calls + sound.Heard(), "atStart");
        // Only the rows with a failing start have a code to look for in the slot.
        if (startError >= 0)
            QCOMPARE(int(t.slots[0].ProgInstance), startError);
        // Empties all three recorders, so that atStop holds only what the pass at 10:30 does.
        programs.calls.clear();
        t.windows.calls.clear();
        sound.Clear();
        clock.Set(1996, 1, 15, 10, 30, 1);
        t.Pass(clock);
        QTEST(programs.calls + t.windows.calls + sound.Heard(), "atStop");
        // The flags have not been cleared since the start moment, so "start stop 4" reports the
        // requests of both passes.
        QTEST(
            QStringLiteral("%1 %2 %3").arg(t.cdStart ? "start" : "-", t.cdStop ? "stop" : "-").arg(t.cdMode),
            "cd");
    }

    // The slots are filled out of order, so the expected order can only come from the slot
    // numbers: 1 before 4 for the windows, 2 before 7 for the sounds.
    void dueAlarmsActInSlotOrderAndReArmFirst() {
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(9, 59, 30)));
        test::RecordingSound sound;
        Table t;
        t.slots[4] = Daily(QStringLiteral("second"), 10, 0, QStringLiteral("/w/b.wav"));
        // The empty wave name is on purpose: the window must be given "NONE" and the slot must
        // keep it.
        t.slots[1] = Daily(QStringLiteral("first"), 10, 0, QString());
        t.slots[7] = Daily(QStringLiteral("chimes.wav"), 10, 0);
        t.slots[2] = Daily(QStringLiteral("CMD PLAYWAVE"), 10, 0, QStringLiteral("/w/c.wav"));
        t.Pass(clock);
        clock.Set(1996, 1, 15, 10, 0, 2);
        t.Pass(clock);
        QCOMPARE(t.windows.calls, QStringList({"message:NONE|first", "message:/w/b.wav|second"}));
        QCOMPARE(sound.Heard(),
                 QStringList({"file:/w/c.wav", "file:chimes.wav"})); // the later cuts the earlier off
        // Re-armed for tomorrow, the stop moment of today's occurrence kept, the empty wave now "NONE".
        QCOMPARE(t.slots[1].NextTime, EncodeDateTime(1996, 1, 16, 10, 0));
        // The next start has moved on to the 16th, while the stop still belongs to the occurrence
        // that has just fired. Moving both would lose today's stop moment.
        QCOMPARE(t.slots[1].StopDateTime, EncodeDateTime(1996, 1, 15, 12, 0));
        QCOMPARE(t.slots[1].AlarmWav.Text(), QStringLiteral("NONE"));
        t.windows.calls.clear();
        // The clock goes from 10:00:02 to 10:00:22 and so stays in the minute that has already
        // been handled.
        clock.AddSecs(20);
        t.Pass(clock); // a second pass in the same minute (the hot key) fires nothing again
        QVERIFY(t.windows.calls.isEmpty());
    }

    // AlarmRecord can be a column because it is declared as a metatype at the top. The alarms use
    // PLAYVOICE, since a stop that wrongly acts would then switch the voice off.
    void slotsThatTakeNoPart_data() {
        QTest::addColumn<AlarmRecord>("slot");
        AlarmRecord inactive = WithStop(Daily(QStringLiteral("CMD PLAYVOICE"), 10, 0), 10, 1);
        inactive.Active = 0;
        QTest::newRow("an inactive alarm neither fires nor stops") << inactive;
        // Copied from the inactive record and made active again, so that only the empty kind can
        // keep it quiet.
        AlarmRecord empty = inactive;
        empty.Active = 1;
        empty.AlarmKind = kAlarmEmpty;
        QTest::newRow("an empty slot never acts, whatever its bytes hold") << empty;
        // Has a stop time but has not gone through WithStop(), so the stop itself is not switched
        // on.
        AlarmRecord noStop = Daily(QStringLiteral("CMD PLAYVOICE"), 9, 0);
        noStop.StopTime = EncodeTime(10, 1);
        QTest::newRow("StopActive off: nothing happens at the stop fields' time") << noStop;
        // WithStop() does switch the stop on here; the kind alone must keep 10:01 from acting as a
        // stop moment.
        AlarmRecord every = WithStop(Daily(QStringLiteral("CMD PLAYVOICE"), 9, 0), 10, 1);
        every.AlarmKind = kAlarmEvery;
        every.EveryCount = 7;
        every.EveryInterval = 2;
        every.EveryDay = 8;
        QTest::newRow("an Every alarm's stop time is a window, not a stop moment") << every;
    }
    void slotsThatTakeNoPart() {
        QFETCH(AlarmRecord, slot);
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(9, 59, 30)));
        test::RecordingSound sound;
        Table t;
        // On from the beginning, so that it can only change if a stop moment acts.
        t.settings.PlayVoice = true;
        t.slots[3] = slot;
        // Arms the table first. Moments written before this pass could be replaced by the arming.
        t.Pass(clock);
        // Force the moments onto the minutes the passes see.
        t.slots[3].NextTime = EncodeDateTime(1996, 1, 15, 10, 0);
        t.slots[3].StopDateTime = EncodeDateTime(1996, 1, 15, 10, 1);
        clock.Set(1996, 1, 15, 10, 0, 1);
        t.Pass(clock);
        clock.Set(1996, 1, 15, 10, 1, 1);
        t.Pass(clock);
        // The alarms that fire ring once, at 10:00; a second ring would mean that the stop at
        // 10:01 had acted too.
        if (slot.Active && slot.AlarmKind != kAlarmEmpty) // the ones that fire, but take no part in the stop
            QCOMPARE(sound.Heard(), QStringList({"file:/w/ring.wav"}));
        else
            QVERIFY(sound.Heard().isEmpty());
        QVERIFY(t.settings.PlayVoice);
    }

    // The alarm runs from 9:00 to 17:00 and the first pass comes at 10:00:30, in the middle of
    // that time.
    void armingAfterStartUp_data() {
        QTest::addColumn<bool>("autoStart");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("Auto Start catches up a running alarm") << true << QStringList{"file:/w/ring.wav"};
        QTest::newRow("without it the start passed today") << false << QStringList();
    }
    // A single pass has to do both: arm the slot and, with Auto Start, fire the occurrence already
    // under way. The next start is tomorrow at 9:00 in either case, so the catch-up does not
    // happen twice.
    void armingAfterStartUp() {
        QFETCH(bool, autoStart);
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 0, 30)));
        test::RecordingSound sound;
        Table t;
        t.settings.AutoStart = autoStart;
        t.slots[0] = WithStop(Daily(QStringLiteral("CMD"), 9, 0), 17, 0);
        t.Pass(clock);
        QVERIFY(!t.needArming);
        QTEST(sound.Heard(), "heard");
        QCOMPARE(t.slots[0].NextTime, EncodeDateTime(1996, 1, 16, 9, 0));
    }

    // A minute that no pass saw: after it and not after the present one, each moment acts once.
    void missedMinutes_data() {
        // An alarm is due when its minute lies after the last pass and not after the present one.
        // The rows put it inside that span, on the far side of a clock change, before the span and
        // after it.
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("before");
        QTest::addColumn<int>("unseen"); // seconds between the two passes
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QStringList>("heard");
        const QDate day(1996, 1, 15);
        const QStringList ring{"file:/w/ring.wav"};
        // The passes come at 9:30:05 and 10:30:05, so 10:00 lies between them.
        QTest::newRow("the machine slept through the alarm")
            << "UTC" << day << QTime(9, 30, 5) << 3600 << QTime(10, 0) << ring;
        // Sixty seconds after 1:59:05 the local clock shows 3:00:05. The minute 2:30 does not
        // exist that day but still lies between the two passes.
        QTest::newRow("the start of summer time skips the alarm's hour")
            << "Europe/Berlin" << QDate(2024, 3, 31) << QTime(1, 59, 5) << 60 << QTime(2, 30) << ring;
        QTest::newRow("an alarm before the last pass stays silent")
            << "UTC" << day << QTime(10, 30, 5) << 3600 << QTime(10, 15) << QStringList();
        QTest::newRow("an alarm after the present minute waits for it")
            << "UTC" << day << QTime(9, 30, 5) << 3600 << QTime(10, 45) << QStringList();
    }
    // Arms the slot, sets its moment by hand, lets the unseen time go by and passes again. One
    // more pass a minute later must add nothing.
    void missedMinutes() {
        QFETCH(QString, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, before);
        QFETCH(int, unseen);
        QFETCH(QTime, start);
        qputenv("TZ", zone.toLatin1());
        // The C library takes up a changed TZ only after this call, and the clock's local times
        // below depend on it.
        tzset();
        test::FakeClock clock(QDateTime(day, before));
        test::RecordingSound sound;
        Table t;
        t.slots[0] = Daily(QStringLiteral("CMD"), start.hour(), start.minute());
        t.Pass(clock);
        // Armed by the first pass for tomorrow; put it back on today, behind that pass.
        t.slots[0].NextTime =
            EncodeDateTime(day.year(), day.month(), day.day(), start.hour(), start.minute());
        clock.AddSecs(unseen);
        t.Pass(clock);
        QTEST(sound.Heard(), "heard");
        // Remembers what has been heard so far; the recorder is not cleared, so a repeated alarm
        // would make the list longer.
        const QStringList once = sound.Heard();
        clock.AddSecs(60);
        t.Pass(clock);
        QCOMPARE(sound.Heard(), once); // nothing twice
        // The later tests count on UTC again.
        qputenv("TZ", "UTC");
        tzset();
    }

    // Late while running (the machine slept, the clock was set forward): fire once, or list.
    void latePolicy_data() {
        // Needs LatePolicy declared as a metatype. The passes start at 8:59:05, so a jump of 90
        // minutes ends at 10:29:05, when the 9:00 alarms are 89 minutes late.
        QTest::addColumn<LatePolicy>("late");
        QTest::addColumn<int>("unseen"); // minutes the clock jumps over the alarm at 9:00
        QTest::addColumn<bool>("fires");
        QTest::newRow("once") << LatePolicy{} << 90 << true;
        QTest::newRow("list") << LatePolicy{LatePolicy::List, 0} << 90 << false;
        // The second pass comes at 9:00:05, still within the alarm's own minute, so there is
        // nothing late to list.
        QTest::newRow("list: a tick held up a minute still fires")
            << LatePolicy{LatePolicy::List, 0} << 1 << true;
        // 89 minutes is within the limit of 120 but beyond the 60 of the next row.
        QTest::newRow("within 120 minutes") << LatePolicy{LatePolicy::Minutes, 120} << 90 << true;
        QTest::newRow("beyond 60 minutes") << LatePolicy{LatePolicy::Minutes, 60} << 90 << false;
    }
    // Uses one message and one program, so that the policy is seen to hold for both kinds. Both
    // have no wave, which leaves the windows and the program starts to be counted.
    void latePolicy() {
        QFETCH(LatePolicy, late);
        QFETCH(int, unseen);
        QFETCH(bool, fires);
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(8, 59, 5)));
        test::RecordingPrograms programs;
        Table t;
        t.late = late;
        t.slots[0] = Daily(QStringLiteral("Wake up"), 9, 0, QStringLiteral("NONE"));
        t.slots[1] = Daily(QStringLiteral("prog.sh"), 9, 0, QStringLiteral("NONE"));
        t.Pass(clock);
        clock.AddSecs(60 * unseen);
        t.Pass(clock);
        QCOMPARE(t.windows.calls.size(), fires ? 1 : 0);
        QCOMPARE(programs.calls.size(), fires ? 1 : 0);
        QCOMPARE(t.listed.size(), fires ? 0 : 2);
        if (!fires) {
            // Listed slots are counted from 1: slots[0] is reported as 1, with the minute it
            // should have fired and not the minute it was noticed.
            QCOMPARE(t.listed[0].Slot, 1);
            QCOMPARE(t.listed[0].Minute, EncodeDateTime(1996, 1, 15, 9, 0));
            QCOMPARE(t.listed[1].Class, AlarmClass::File);
        }
        // Either way re-armed for tomorrow and never again today.
        QCOMPARE(t.slots[0].NextTime, EncodeDateTime(1996, 1, 16, 9, 0));
        // The recorders and the list are not cleared, so unchanged counts prove that this further
        // pass did nothing.
        clock.AddSecs(60);
        t.Pass(clock);
        QCOMPARE(t.windows.calls.size(), fires ? 1 : 0);
        QCOMPARE(t.listed.size(), fires ? 0 : 2);
    }

    // The start at 9:00 switches the voice on. The passes at 10:00 and 10:40 lie on either side of
    // the stop at 10:15, so the later one has to switch it off.
    void missedStopMomentActsOnce() {
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(8, 59, 30)));
        test::RecordingSound sound;
        Table t;
        t.settings.PlayVoice = false;
        t.slots[0] = WithStop(Daily(QStringLiteral("CMD PLAYVOICE"), 9, 0), 10, 15);
        t.Pass(clock);
        clock.Set(1996, 1, 15, 9, 0, 4);
        t.Pass(clock);
        QVERIFY(t.settings.PlayVoice);
        clock.Set(1996, 1, 15, 10, 0, 4);
        t.Pass(clock);
        clock.Set(1996, 1, 15, 10, 40, 4); // slept over the stop moment
        t.Pass(clock);
        QVERIFY(!t.settings.PlayVoice);
        // Switched on by hand after the stop has acted; if the next pass handled 10:15 again, it
        // would go off.
        t.settings.PlayVoice = true;
        clock.AddSecs(60);
        t.Pass(clock);
        QVERIFY(t.settings.PlayVoice);
    }

    // The wall clock in a real zone, one pass a minute; the summer-time changes and a clock the user
    // sets come between two passes. Every alarm acts once for each of its minutes, late rather than
    // never when its minute did not happen, and never again when a minute comes round a second time.
    void clockChanges_data() {
        // The expected times carry the zone's abbreviation, the only thing that tells the two
        // passes through a repeated hour apart.
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDateTime>("from"); // local time of the first pass, in `zone`
        QTest::addColumn<int>("minutes");    // passes after the first, one a minute
        // Passes are counted from 0. The jump comes on top of that pass's own step of one minute.
        QTest::addColumn<int>("jumpAt");     // the pass before which the clock is set; 0 none
        QTest::addColumn<int>("jumpSecs");
        QTest::addColumn<QStringList>("alarms");
        QTest::addColumn<QStringList>("acted"); // local time of the pass: what it did
        // These values are built while another zone may be in force, so only their date and time
        // count; clockChanges() puts them into the row's zone.
        const QDateTime berlinSpring(QDate(2026, 3, 29), QTime(1, 30, 5));
        const QDateTime berlinFall(QDate(2026, 10, 25), QTime(1, 50, 5));
        const QDateTime yorkSpring(QDate(2026, 3, 8), QTime(1, 50, 5));
        const QDateTime yorkFall(QDate(2026, 11, 1), QTime(0, 20, 5));
        const QDateTime winter(QDate(2026, 1, 15), QTime(9, 50, 5));
        // The 30th step leads from 1:59:05 CET to 3:00:05 CEST, the first pass after the missing
        // 2:30.
        QTest::newRow("spring forward skips a daily alarm: once, late")
            << "Europe/Berlin" << berlinSpring << 60 << 0 << 0 << QStringList{"daily 02:30"}
            << QStringList{"03-29 03:00 CEST message:NONE|daily 02:30"};
        QTest::newRow("spring forward in New York")
            << "America/New_York" << yorkSpring << 60 << 0 << 0 << QStringList{"daily 02:15"}
            << QStringList{"03-08 03:00 EDT message:NONE|daily 02:15"};
        // 150 passes from 1:50 CEST reach 3:20 CET and so meet 2:30 twice; the second time must
        // stay silent.
        QTest::newRow("fall back repeats a daily alarm's hour: once")
            << "Europe/Berlin" << berlinFall << 150 << 0 << 0 << QStringList{"daily 02:30"}
            << QStringList{"10-25 02:30 CEST message:NONE|daily 02:30"};
        QTest::newRow("fall back repeats a Once alarm's minute: once")
            << "America/New_York" << yorkFall << 150 << 0 << 0 << QStringList{"once 2026-11-01 01:30"}
            << QStringList{"11-01 01:30 EDT message:NONE|once 2026-11-01 01:30"};
        // Both 1:30 EDT and 1:30 EST are passed, and only the first closes the program.
        QTest::newRow("fall back repeats a stop moment: the program is closed once")
            << "America/New_York" << yorkFall << 150 << 0 << 0 << QStringList{"program 00:30 01:30"}
            << QStringList{"11-01 00:30 EDT start:prog.sh", "11-01 01:30 EDT close:32"};
        // 2:00, 2:20 and 2:40 do not exist. Together with the due 3:00 they give a single message,
        // and the step goes on at 3:20, the last pass.
        QTest::newRow("every 20 minutes across spring forward keeps its step")
            << "Europe/Berlin" << berlinSpring << 50 << 0 << 0 << QStringList{"every 20 00:00"}
            << QStringList{"03-29 01:40 CET message:NONE|every 20 00:00",
                           "03-29 03:00 CEST message:NONE|every 20 00:00",
                           "03-29 03:20 CEST message:NONE|every 20 00:00"};
        // The first pass, at 0:20, only arms, so the list begins at 0:40. The second run through
        // 1:00 to 1:59 is silent, and the last pass lands on 2:00 EST.
        QTest::newRow("every 20 minutes across fall back keeps its step")
            << "America/New_York" << yorkFall << 160 << 0 << 0 << QStringList{"every 20 00:00"}
            << QStringList{"11-01 00:40 EDT message:NONE|every 20 00:00",
                           "11-01 01:00 EDT message:NONE|every 20 00:00",
                           "11-01 01:20 EDT message:NONE|every 20 00:00",
                           "11-01 01:40 EDT message:NONE|every 20 00:00",
                           "11-01 02:00 EST message:NONE|every 20 00:00"};
        // Pass 26 would be at 10:16 and is set to 9:16. The minutes up to 10:15 come round again
        // in silence, and the last pass reaches 10:30, the first new step.
        QTest::newRow("the user sets the clock back an hour: nothing twice")
            << "Europe/Berlin" << winter << 100 << 26 << -3600
            << QStringList{"once 2026-01-15 10:00", "daily 10:10", "every 15 09:00"}
            << QStringList{"01-15 10:00 CET message:NONE|once 2026-01-15 10:00",
                           "01-15 10:00 CET message:NONE|every 15 09:00",
                           "01-15 10:10 CET message:NONE|daily 10:10",
                           "01-15 10:15 CET message:NONE|every 15 09:00",
                           "01-15 10:30 CET message:NONE|every 15 09:00"};
        // Pass 2 jumps from 23:00 to 23:00 a day later. The stop of the 15th closes the old
        // program before the start missed on the 16th opens a new one, and all the missed
        // 20-minute steps give one message.
        QTest::newRow("a day's suspend: each missed alarm once")
            << "America/New_York" << QDateTime(QDate(2026, 1, 15), QTime(22, 58, 5)) << 4 << 2 << 86400
            << QStringList{"program 22:59 23:30", "once 2026-01-16 08:00", "daily 07:00", "every 20 23:00"}
            << QStringList{"01-15 22:59 EST start:prog.sh",
                           "01-16 23:00 EST close:32",
                           "01-16 23:00 EST start:prog.sh",
                           "01-16 23:00 EST message:NONE|once 2026-01-16 08:00",
                           "01-16 23:00 EST message:NONE|daily 07:00",
                           "01-16 23:00 EST message:NONE|every 20 23:00"};
    }
    // Plays a stretch of wall-clock time with one pass a minute and writes down the local time of
    // each pass that did something.
    void clockChanges() {
        QFETCH(QString, zone);
        QFETCH(QDateTime, from);
        QFETCH(int, minutes);
        QFETCH(int, jumpAt);
        QFETCH(int, jumpSecs);
        QFETCH(QStringList, alarms);
        qputenv("TZ", zone.toLatin1());
        tzset();
        // Built only after the zone is set, and from the plain date and time, so that "1:30" means
        // 1:30 in the row's zone.
        test::FakeClock clock(QDateTime(from.date(), from.time()));
        test::RecordingSound sound;
        test::RecordingPrograms programs;
        Table t;
        for (int i = 0; i < alarms.size(); ++i)
            t.slots[i] = Described(alarms[i]);
        QStringList acted;
        for (int pass = 0; pass <= minutes; ++pass) {
            if (pass > 0)
                clock.AddSecs(60);
            // With jumpAt 0 this is true on the first pass, but those rows jump by 0 seconds, so
            // the clock stays where it is.
            if (pass == jumpAt)
                clock.Set(clock.Now().addSecs(jumpSecs)); // the wall clock alone
            t.Pass(clock);
            const QString at = clock.Now().toString(QStringLiteral("MM-dd hh:mm t "));
            // Program calls come before window calls within one pass, whatever their slots; the
            // expected lists follow that order.
            for (const QString& call : programs.calls + t.windows.calls)
                acted << at + call;
            // Empties the recorders after every pass, so that a call is noted only under the time
            // it happened.
            programs.calls.clear();
            t.windows.calls.clear();
        }
        qputenv("TZ", "UTC");
        tzset();
        QTEST(acted, "acted");
    }

    // The alarm's minute was over before the first pass, so it is not a minute missed while
    // running, and even the default policy must not fire it late.
    void onceAlarmInThePastStaysSilentAfterStartUp() {
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 0, 5)));
        test::RecordingSound sound;
        Table t;
        t.slots[0] = Daily(QStringLiteral("CMD"), 9, 0);
        t.slots[0].AlarmKind = kAlarmOnce;
        t.slots[0].AlarmDate = DayNumber(1996, 1, 15);
        t.Pass(clock);
        clock.AddSecs(60);
        t.Pass(clock);
        // Leaves a gap of an hour, from 10:01 to 11:01, in which missed moments are looked for;
        // 9:00 lies before it.
        clock.AddSecs(3600);
        t.Pass(clock);
        QVERIFY(sound.Heard().isEmpty());
    }
};

// Creates a QCoreApplication and no GUI, so the tests run without a display; windows, sounds and
// programs are only recorded.
QTEST_GUILESS_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
