// The built clock killed with SIGKILL at random moments around its saves: the alarm table and the
// settings when the alarm setup dialog closes, the settings and the placement when the main window
// closes, the rates file when the Up timer remembers a rate. After every kill each file is the old
// one or the new one, whole; the alarm file keeps what it holds past the 50 slots, the settings
// file its foreign section, the rates file its lines past the tenth and what follows its text.
//
// MIVORA_KILL_ROUNDS sets the number of rounds (default 24) and MIVORA_KILL_SEED the random seed,
// for the longer run of tools/kill-saves.
#include "alarms/alarmfile.h"
#include "alarms/alarmrecord.h"
#include "e2e_harness.h"
#include "engine/clocksettings.h"
#include "fakes.h"
#include "platform/profile.h"
#include "shell/settings.h"
#include "timers/rates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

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

// The settings as the program writes them, quiet (no voice, no title-bar clock), after a section
// of another program's that the clock does not know; "HowOften" spelled "01", so that a save
// rewrites the file ("1").
QByteArray SettingsFixture(const QString& scratch) {
    WriteFile(scratch, "[Mine]\r\nNote=keep me\r\n; a comment of the user's\r\n");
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
    for (const QByteArray& line : oldLines)
        if (!line.isEmpty() && !lines.contains(line))
            return QStringLiteral("lost the line %1").arg(QString::fromLatin1(line.trimmed()));
    const QRegularExpression number(QStringLiteral("^\\w+=-?\\d+\\r$"));
    int keys = -1;
    for (const QByteArray& line : std::as_const(lines)) {
        if (oldLines.contains(line))
            continue;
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

enum class Target { DialogClose, RateSave, MainClose };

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
            WriteFile(alarmPath, alarms);
            WriteFile(ratesPath, rates);
            QString error;
            QVERIFY2(clock.Start(&error), qPrintable(error));
            const XWindow main = clock.WaitForWindow();
            QVERIFY(main);
            const qint64 pid = clock.Pid();

            const auto target = Target(random.bounded(3));
            const QString rate = QString::number(100 + round);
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

            qInfo("round %d: %s, kill after %d ms%s: Alarm.REc %s, mivora.ini %s, Timeup.Rec %s", round,
                  target == Target::DialogClose ? "alarm setup closed"
                  : target == Target::RateSave  ? "rate remembered"
                                                : "main window closed",
                  delayMs, exit ? " (ended first)" : "", alarmsNow == alarms ? "old" : "new",
                  settingsNow == settings ? "old" : "new", newRates ? "new" : "old");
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
