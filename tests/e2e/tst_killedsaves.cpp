// SPDX-License-Identifier: GPL-3.0-or-later
// The built clock killed with SIGKILL at random moments around its saves: the alarm table and the
// settings when the alarm setup dialog closes, the settings and the placement when the main window
// closes, the rates file when the Up timer remembers a rate, the names file when the CD player's
// play list closes. After every kill each file is the old one or the new one, whole; the alarm file
// keeps what it holds past the 50 slots, the settings file its foreign section, the rates file its
// lines past the tenth and what follows its text, the names file every other disc's record and its
// cut-off tail.
//
// MIVORA_KILL_ROUNDS sets the number of rounds (default 24) and MIVORA_KILL_SEED the random seed,
// for the longer run of tools/kill-saves.
#include "alarms/alarmfile.h"
#include "alarms/alarmrecord.h"
#include "base/profile.h"
#include "cdplayer/cdnames.h"
#include "e2e_harness.h"
#include "engine/clocksettings.h"
#include "fakes.h"
#include "shell/settings.h"
#include "timers/rates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <map>
#include <thread>

using namespace mivora;
using namespace mivora::test;

namespace {

constexpr qsizetype kSlotBytes = qsizetype(kAlarmRecordSize) * kAlarmSlotCount;

using test::ReadFile;
using test::WriteFile;

// Sixty daily alarms: ten more than the table holds.
QByteArray SixtyAlarms() {
    QByteArray out;
    for (int i = 1; i <= 60; ++i) {
        AlarmRecord r;
        r.AlarmKind = kAlarmDaily;
        r.StartTime = EncodeTime(6, i % 60);
        r.AlarmText = QStringLiteral("alarm %1").arg(i);
        r.AlarmWav = QStringLiteral("NONE");
        r.Active = 1;
        const AlarmRecord::Bytes b = r.ToBytes();
        out.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return out;
}

const QString kImage = QStringLiteral(CD_IMAGE_DIR "/disc.cue");

// The settings as the program writes them, quiet (no voice, no title-bar clock), the CD player on
// the test disc, after a section of another program's that the clock does not know; "HowOften"
// spelled "01", so that a save rewrites the file ("1").
QByteArray SettingsFixture(const QString& scratch) {
    WriteFile(scratch, "[Mine]\r\nNote=keep me\r\n; a comment of the user's\r\n[CDPlayer]\r\nDevice=" +
                           QFile::encodeName(kImage) + "\r\n");
    ProfileFile f(scratch);
    ClockSettings s;
    s.PlayVoice = false;
    s.TitleBarClock = false;
    s.TitleBarRes = false;
    WriteSettings(f, s, HotKeySetting{});
    if (!f.Save())
        return {};
    return ReadFile(scratch).replace("HowOften=1\r\n", "HowOften=01\r\n");
}

QByteArray SettingsSaved(const QByteArray& fixture) {
    return QByteArray(fixture).replace("HowOften=01\r\n", "HowOften=1\r\n");
}

QByteArray RatesFixture() {
    QByteArray lines;
    for (int i = 1; i <= 12; ++i)
        lines += QByteArray::number(i) + ".00\r\n";
    return lines + QByteArray("\x1a"
                              "kept\r\n",
                              7);
}

// The file after the rate was remembered.
QByteArray RatesAfter(const QByteArray& before, const QString& rate) {
    qsizetype end = before.indexOf('\x1a');
    QStringList list = ParseRatesFile(before);
    RememberRate(list, rate, false);
    return RatesFileBytes(list) + before.mid(end);
}

// The test disc (tools/make-cd-image) as the device reports it: four tracks, 2 s the first and
// 8 s the whole disc (minutes, seconds and frames packed from byte 0).
constexpr std::int16_t kDiscTracks = 4;
constexpr quint32 kDiscTrack1 = 2 << 8;
constexpr quint32 kDiscLength = 8 << 8;
constexpr int kDiscRecordAt = 2;
constexpr int kNamesRecords = 5;
// Where a record keeps its names (a length byte and 50 characters each, the title first) and its
// play list (little-endian 16-bit entries, -1 for an empty one).
constexpr int kNamesAt = 10;
constexpr int kNameBytes = 51;
constexpr int kPlayListAt = 1081;
const QStringList kTrackNames = {QStringLiteral("Intro"), QStringLiteral("Waltz"), QStringLiteral("Coda"),
                                 QStringLiteral("Finale")};

void PutShortString(QByteArray& record, int at, const QString& text) {
    const QByteArray latin = text.toLatin1();
    record[at] = char(latin.size());
    record.replace(at + 1, latin.size(), latin);
}

void PutPlayList(QByteArray& record, const QList<std::int16_t>& entries) {
    for (int i = 0; i < kPlayListEntries; ++i)
        qToLittleEndian<std::int16_t>(i < entries.size() ? entries[i] : std::int16_t(-1),
                                      record.data() + kPlayListAt + 2 * i);
}

// A record of random bytes but for the three figures that identify its disc.
QByteArray RandomRecord(QRandomGenerator& random, std::int16_t tracks, quint32 track1, quint32 length) {
    QByteArray r(kDiscRecordSize, '\0');
    for (char& c : r)
        c = char(random.bounded(256));
    qToLittleEndian(tracks, r.data());
    qToLittleEndian(track1, r.data() + 2);
    qToLittleEndian(length, r.data() + 6);
    return r;
}

// Five records and a cut-off sixth. Record 2 is the test disc's, its names and play list over
// noise; around it other discs of random bytes: one differing only in the disc's length, one only
// in track 1's, another disc after it, and a later record with the test disc's own figures, which
// the first one shadows.
QByteArray NamesFixture() {
    QRandomGenerator random(16);
    QByteArray disc = RandomRecord(random, kDiscTracks, kDiscTrack1, kDiscLength);
    PutShortString(disc, kNamesAt, QStringLiteral("Test disc"));
    for (int t = 0; t < kTrackNames.size(); ++t)
        PutShortString(disc, kNamesAt + kNameBytes * (t + 1), kTrackNames[t]);
    PutPlayList(disc, {2, 0});
    return RandomRecord(random, kDiscTracks, kDiscTrack1, kDiscLength + 1) +
           RandomRecord(random, kDiscTracks, kDiscTrack1 + 1, kDiscLength) + disc +
           RandomRecord(random, 12, 3 << 8, 41 << 8) +
           RandomRecord(random, kDiscTracks, kDiscTrack1, kDiscLength) +
           RandomRecord(random, 7, 5 << 8, 30 << 8).first(500);
}

// The file once the play list closed with the disc renamed and every track added to its list.
QByteArray NamesAfter(const QByteArray& before, const QString& title) {
    QByteArray disc = before.mid(kDiscRecordAt * kDiscRecordSize, kDiscRecordSize);
    PutShortString(disc, kNamesAt, title);
    PutPlayList(disc, {2, 0, 0, 1, 2, 3});
    return QByteArray(before).replace(kDiscRecordAt * kDiscRecordSize, kDiscRecordSize, disc);
}

// What is wrong with the names file, or empty: the old file or the saved one.
QString NamesFileFault(const QByteArray& now, const QByteArray& old, const QByteArray& saved) {
    if (now == old || now == saved)
        return {};
    if (now.size() != old.size())
        return QStringLiteral("%1 bytes instead of %2").arg(now.size()).arg(old.size());
    for (int n = 0; n < kNamesRecords; ++n)
        if (n != kDiscRecordAt &&
            now.mid(n * kDiscRecordSize, kDiscRecordSize) != old.mid(n * kDiscRecordSize, kDiscRecordSize))
            return QStringLiteral("another disc's record %1 changed").arg(n);
    if (now.mid(kNamesRecords * kDiscRecordSize) != old.mid(kNamesRecords * kDiscRecordSize))
        return QStringLiteral("the cut-off tail changed");
    return QStringLiteral("the test disc's record is neither the old nor the new one");
}

// Each slot's record with the fields the clock computes itself (NextTime, StopDateTime) left out.
QByteArray WithoutComputedFields(const QByteArray& file) {
    QByteArray out;
    for (qsizetype at = 0; at + kAlarmRecordSize <= std::min(file.size(), kSlotBytes); at += kAlarmRecordSize)
        out += file.mid(at, 241) + file.mid(at + 257, kAlarmRecordSize - 257);
    return out;
}

// What is wrong with the alarm file, or empty: the old file, or the 50 slots saved (the same
// alarms, the schedule's fields recomputed) followed by the tail as it was.
QString AlarmFileFault(const QByteArray& now, const QByteArray& old) {
    if (now.size() != old.size())
        return QStringLiteral("%1 bytes instead of %2").arg(now.size()).arg(old.size());
    if (now.mid(kSlotBytes) != old.mid(kSlotBytes))
        return QStringLiteral("the records past the 50th changed");
    if (WithoutComputedFields(now) != WithoutComputedFields(old))
        return QStringLiteral("the alarms in the 50 slots changed");
    return {};
}

// Every line of the old file or of the saved settings kept, with placement sections added whole
// (ten numbers each): a window's placement is a save of its own, before or after the settings.
QString SettingsFault(const QByteArray& now, const QByteArray& old) {
    if (now == old)
        return {};
    if (!now.endsWith('\n'))
        return QStringLiteral("cut off: no line end at the end");
    QList<QByteArray> lines = now.split('\n');
    lines.removeLast();
    const QList<QByteArray> oldLines =
        (now.contains("HowOften=1\r\n") ? SettingsSaved(old) : old).split('\n');
    // The last run is written afresh each minute: its value is the one line that changes by itself.
    const auto lastRun = [](const QByteArray& line) { return line.startsWith("Last Run="); };
    for (const QByteArray& line : oldLines)
        if (!line.isEmpty() && !lastRun(line) && !lines.contains(line))
            return QStringLiteral("lost the line %1").arg(QString::fromLatin1(line.trimmed()));
    const QRegularExpression number(QStringLiteral("^\\w+=-?\\d+\\r$"));
    int keys = -1;
    for (const QByteArray& line : std::as_const(lines)) {
        if (oldLines.contains(line) || lastRun(line))
            continue;
        if (line.startsWith("[Alarms]")) {
            if (keys >= 0 && keys != 10)
                return QStringLiteral("a placement section with %1 keys").arg(keys);
            keys = -1;
            continue;
        }
        if (line.startsWith('[')) {
            if (keys >= 0 && keys != 10)
                return QStringLiteral("a placement section with %1 keys").arg(keys);
            keys = 0;
        } else if (keys >= 0 && number.match(QString::fromLatin1(line)).hasMatch()) {
            ++keys;
        } else if (!line.trimmed().isEmpty()) {
            return QStringLiteral("a stray line %1").arg(QString::fromLatin1(line));
        }
    }
    if (keys >= 0 && keys != 10)
        return QStringLiteral("the last placement section has %1 keys").arg(keys);
    return {};
}

enum class Target { DialogClose, RateSave, MainClose, PlayListClose };
constexpr int kTargets = 4;

const char* Describe(Target t) {
    switch (t) {
    case Target::DialogClose:
        return "alarm setup closed";
    case Target::RateSave:
        return "rate remembered";
    case Target::MainClose:
        return "main window closed";
    case Target::PlayListClose:
        return "play list closed";
    }
    return "";
}

} // namespace

class TestKilledSaves : public QObject {
    Q_OBJECT
public:
    explicit TestKilledSaves(const XServer& server) : server_(server), desktop_(server) {}

private:
    bool Click(XWindow w, int x, int y) {
        return Xdotool(server_, {"mousemove", "--window", QString::number(w), QString::number(x),
                                 QString::number(y), "click", "1"});
    }

    // The CD speed button, the third of the bar; the player's window once it is up.
    XWindow OpenPlayer(qint64 pid, XWindow main) {
        if (!Click(main, 66, 13))
            return 0;
        return desktop_.WaitForShown(pid, QStringLiteral("CD Player"));
    }

    // "&Play list", pressed again until the player has seen the disc and the window is up.
    XWindow OpenPlayList(qint64 pid, XWindow player) {
        XWindow list = 0;
        for (int tries = 0; !list && tries < 10; ++tries) {
            if (!Click(player, 92, 77))
                return 0;
            list = desktop_.WaitForShown(pid, QStringLiteral("Play List"), 1000);
        }
        return list;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    void everyFileIsTheOldOrTheNewOne() {
        const int rounds = qEnvironmentVariableIsSet("MIVORA_KILL_ROUNDS")
                               ? qEnvironmentVariableIntValue("MIVORA_KILL_ROUNDS")
                               : 24;
        const quint32 seed = qEnvironmentVariableIsSet("MIVORA_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("MIVORA_KILL_SEED"))
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u, %d rounds", seed, rounds);
        QRandomGenerator random(seed);
        const QByteArray alarms = SixtyAlarms();
        const QByteArray rates = RatesFixture();
        const QByteArray cdNames = NamesFixture();
        QByteArray settings;

        // outcome counts per file: "old", "new"
        std::map<QString, int> outcomes;
        int leftovers = 0, endedFirst = 0;
        QElapsedTimer took;
        took.start();
        for (int round = 0; round < rounds; ++round) {
            ClockProgram clock(server_);
            const QString programDir = clock.DataDir() + QStringLiteral("/mivora/");
            QVERIFY(QDir().mkpath(programDir));
            QVERIFY(QDir().mkpath(clock.ConfigDir()));
            if (settings.isEmpty())
                settings = SettingsFixture(clock.ConfigDir() + QStringLiteral("/scratch.ini"));
            QVERIFY(!settings.isEmpty());
            clock.WriteSettings(settings);
            const QString alarmPath = programDir + QLatin1String(kAlarmFileName);
            const QString ratesPath = programDir + QLatin1String(kRatesFileName);
            const QString namesPath = CdNamesFilePath(programDir);
            WriteFile(alarmPath, alarms);
            WriteFile(ratesPath, rates);
            WriteFile(namesPath, cdNames);
            QString error;
            QVERIFY2(clock.Start(&error), qPrintable(error));
            const XWindow main = clock.WaitForWindow();
            QVERIFY(main);
            const qint64 pid = clock.Pid();

            // Each kind in turn, so that a short run has them all.
            const auto target = Target(round % kTargets);
            const QString rate = QString::number(100 + round);
            const QString title = QStringLiteral("Round %1").arg(round);
            int delayMs = int(random.bounded(20));
            // The first tick arms the alarms, so a save writes the schedule's fields afresh and the
            // new file differs from the old one.
            if (target != Target::RateSave)
                QTest::qWait(1200);
            // The trigger of the save: armed with the killer just before it.
            std::function<void()> trigger;
            switch (target) {
            case Target::DialogClose: {
                QVERIFY(Click(main, 40, 14)); // the speed bar's alarm button
                const XWindow dialog = desktop_.WaitForShown(pid, QStringLiteral("Alarm Setup"));
                QVERIFY2(dialog, qPrintable(desktop_.Titles()));
                QTest::qWait(100); // its list filled
                trigger = [&, dialog] {
                    desktop_.Close(dialog);
                    desktop_.Sync();
                };
                break;
            }
            case Target::RateSave: {
                QVERIFY(Click(main, 91, 13)); // the Timers button's menu: "Count up "
                QTest::qWait(200);
                QVERIFY(Xdotool(server_, {"key", "Down", "Return"}));
                const XWindow up = desktop_.WaitForShown(pid, QStringLiteral("Up"));
                QVERIFY2(up, qPrintable(desktop_.Titles()));
                QTest::qWait(200);
                QVERIFY(Click(up, 40, 54));
                QVERIFY(Xdotool(server_, {"key", "ctrl+a"}));
                QVERIFY(Xdotool(server_, {"type", rate}));
                // The click goes through xdotool, which takes a few milliseconds to arrive.
                delayMs = int(random.bounded(50));
                trigger = [&, up] { Click(up, 124, 54); };
                break;
            }
            case Target::PlayListClose: {
                const XWindow player = OpenPlayer(pid, main);
                QVERIFY2(player, qPrintable(desktop_.Titles()));
                const XWindow list = OpenPlayList(pid, player);
                QVERIFY2(list, qPrintable(desktop_.Titles()));
                // Laid out larger for a larger font: the window's width says by how much.
                const double scale = desktop_.Geometry(list).width() / 493.0;
                const auto at = [scale](double v) { return int(std::lround(v * scale)); };
                QVERIFY(Click(list, at(6 + 77 / 2.0), at(3 + 29 / 2.0))); // "Name &CD"
                QVERIFY2(desktop_.WaitForShown(pid, QStringLiteral("Edit Name")),
                         qPrintable(desktop_.Titles()));
                QTest::qWait(100);
                QVERIFY(Xdotool(server_, {"key", "ctrl+a"}));
                QVERIFY(Xdotool(server_, {"type", title}));
                QVERIFY(Xdotool(server_, {"key", "Return"}));
                QVERIFY(WaitFor(
                    [&] { return desktop_.ClientsTitled(pid, QStringLiteral("Edit Name")).isEmpty(); },
                    5000));
                QVERIFY(Click(list, at(7 + 205 + 69 / 2.0), at(36 + 79 + 27 / 2.0))); // "Add a&ll"
                QTest::qWait(100);
                // The record is written within some 10 ms of the click's start: the kill comes
                // before it about as often as after it.
                trigger = [&, list, at] { Click(list, at(335 + 73 / 2.0), at(3 + 29 / 2.0)); }; // OK
                break;
            }
            case Target::MainClose:
                trigger = [&] {
                    desktop_.Close(main);
                    desktop_.Sync();
                };
                break;
            }
            std::thread killer([pid, delayMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                ::kill(pid_t(pid), SIGKILL);
            });
            trigger();
            killer.join();
            const std::optional<int> exit = clock.WaitForExit(5000);
            QVERIFY(!clock.Running());
            if (exit)
                ++endedFirst; // the close had ended the program before the kill

            const QString where =
                QStringLiteral(" (round %1, seed %2, kill after %3 ms)").arg(round).arg(seed).arg(delayMs);
            const QByteArray alarmsNow = ReadFile(alarmPath);
            const QString alarmFault = AlarmFileFault(alarmsNow, alarms);
            QVERIFY2(alarmFault.isEmpty(), qPrintable(QStringLiteral("Alarm.REc: ") + alarmFault + where));
            ++outcomes[QStringLiteral("Alarm.REc ") + (alarmsNow == alarms ? "old" : "new")];

            const QByteArray settingsNow = ReadFile(clock.SettingsFilePath());
            const QString settingsFault = SettingsFault(settingsNow, settings);
            QVERIFY2(settingsFault.isEmpty(),
                     qPrintable(QStringLiteral("mivora.ini: ") + settingsFault + where));
            ++outcomes[QStringLiteral("mivora.ini ") + (settingsNow == settings ? "old" : "new")];

            const QByteArray ratesNow = ReadFile(ratesPath);
            const bool newRates = ratesNow == RatesAfter(rates, rate);
            QVERIFY2(ratesNow == rates || (target == Target::RateSave && newRates),
                     qPrintable(QStringLiteral("Timeup.Rec: ") +
                                QString::fromLatin1(ratesNow.toPercentEncoding()) + where));
            ++outcomes[QStringLiteral("Timeup.Rec ") + (newRates ? "new" : "old")];

            const QByteArray namesNow = ReadFile(namesPath);
            const QByteArray namesSaved = NamesAfter(cdNames, title);
            const QString namesFault =
                NamesFileFault(namesNow, cdNames, target == Target::PlayListClose ? namesSaved : cdNames);
            QVERIFY2(namesFault.isEmpty(), qPrintable(QStringLiteral("CDNames.REc: ") + namesFault + where));
            const bool newNames = namesNow == namesSaved;
            ++outcomes[QStringLiteral("CDNames.REc ") + (newNames ? "new" : "old")];

            const auto said = [](bool isNew) { return isNew ? "new" : "old"; };
            qInfo("round %d: %s, kill after %d ms%s: "
                  "Alarm.REc %s, mivora.ini %s, Timeup.Rec %s, CDNames.REc %s",
                  round, Describe(target), delayMs, exit ? " (ended first)" : "", said(alarmsNow != alarms),
                  said(settingsNow != settings), said(newRates), said(newNames));
            // A temporary file that a kill cut off before its rename stays behind, never in the
            // place of the file.
            for (const QString& dir : {programDir, clock.ConfigDir()})
                for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
                    if (name.count(u'.') >= 2 || (name.startsWith(QLatin1String("mivora.ini.")))) {
                        ++leftovers;
                        QFile::remove(dir + u'/' + name);
                    }
        }
        QString summary;
        for (const auto& [what, count] : outcomes)
            summary += QStringLiteral("%1 %2, ").arg(what).arg(count);
        qInfo("%d rounds in %lld ms: %s%d programs ended before the kill, %d cut-off temporary files", rounds,
              took.elapsed(), qPrintable(summary), endedFirst, leftovers);
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestKilledSaves)
#include "tst_killedsaves.moc"
