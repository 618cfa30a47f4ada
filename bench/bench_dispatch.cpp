// SPDX-License-Identifier: GPL-3.0-or-later
// One minute pass of the alarm dispatcher over 50 armed alarms, with none due (the pass of nearly
// every minute; target < 20 us) and with all 50 due at once (programs, windows and sounds faked).
#include "engine/dispatcher.h"
#include "fakes.h"
#include "recording_alarms.h"
#include "recording_sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace mivora;

namespace {

// A mix of every class, all daily at 10:00 with a stop moment at 10:30.
AlarmSlots ArmedTable() {
    // The slots take these texts in turn by i % 7, so slot 7 starts again with the first.
    static const char* const texts[] = {
        "Call the dentist", "CMD PLAYVOICE 15MIN",      "chimes.wav", "prog.sh --now", "CDROM SHUFFLE",
        "DOS backup /q",    "NOTEPAD.EXE C:\\NOTES.TXT"};
    AlarmSlots t{};
    for (int i = 0; i < kAlarmSlotCount; ++i) {
        AlarmRecord& r = t[i];
        r.AlarmKind = kAlarmDaily;
        r.StartTime = EncodeTime(10, 0);
        r.StopActive = 1;
        r.StopTime = EncodeTime(10, 30);
        r.AlarmText = QString::fromLatin1(texts[i % 7]);
        r.AlarmWav = QStringLiteral("/w/ring.wav");
        r.Active = 1;
        r.NextTime = EncodeDateTime(1996, 1, 15, 10, 0);
        // The stop moment lies on the day before the passes of both benchmarks, while NextTime
        // lies on the day itself.
        r.StopDateTime = EncodeDateTime(1996, 1, 14, 10, 30);
    }
    return t;
}

// Holds what the dispatcher is given and outlives the single pass, so a benchmark loop must set
// back whatever the next round needs fresh.
struct State {
    AlarmSlots table = ArmedTable();
    ClockSettings settings;
    bool needArming = false;
    PassedMoments passed;
    std::uint16_t instance = 0;
    bool cdStart = false, cdStop = false;
    std::int16_t mode = 0;
    test::RecordingAlarmWindows windows;
    void Pass(DateTimeValue now) {
        DispatchAlarms({table, settings, now, false, needArming, passed, instance, cdStart, cdStop, mode},
                       windows);
    }
};

void BM_MinutePassNoneDue(benchmark::State& state) {
    test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(9, 0, 1)));
    test::RecordingSound sound;
    test::RecordingPrograms programs;
    State s;
    // 9:00 is an hour before the NextTime of every slot, so no alarm is due.
    const DateTimeValue now = EncodeDateTime(1996, 1, 15, 9, 0);
    for (auto _ : state) {
        // Puts the last handled minute just before now, so that each round is a new minute and not
        // a repeat of the one before.
        s.passed.LastMinute = EncodeDateTime(1996, 1, 15, 8, 59);
        s.Pass(now);
        benchmark::DoNotOptimize(s.table);
    }
    // A recorded sound or window call means the pass did more than look, and its time would not be
    // that of an idle minute.
    if (!sound.Requests().isEmpty() || !s.windows.calls.isEmpty())
        state.SkipWithError("an alarm acted");
}
BENCHMARK(BM_MinutePassNoneDue);

void BM_MinutePassAllDue(benchmark::State& state) {
    test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 0, 1)));
    test::RecordingSound sound;
    test::RecordingPrograms programs;
    State s;
    const DateTimeValue now = EncodeDateTime(1996, 1, 15, 10, 0);
    const DateTimeValue due = now;
    for (auto _ : state) {
        // A pass moves NextTime on to the next day, so every slot is made due again. This and the
        // other resets run inside the timed loop and count towards the result.
        for (AlarmRecord& r : s.table)
            r.NextTime = due;
        s.passed = {}; // the same minute falls due in every round
        s.passed.LastMinute = EncodeDateTime(1996, 1, 15, 9, 59);
        s.Pass(now);
        // Without clearing, the recorded calls would pile up over the iterations.
        sound.Clear();
        programs.calls.clear();
        s.windows.calls.clear();
    }
    // The last pass must have moved the daily alarm from 10:00 on the 15th to 10:00 on the 16th;
    // slot 0 stands for the whole table.
    if (s.table[0].NextTime != EncodeDateTime(1996, 1, 16, 10, 0))
        state.SkipWithError("not re-armed");
}
BENCHMARK(BM_MinutePassAllDue);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The file alarms name files of the current folder.
    QTemporaryDir dir;
    // Must come before the files are created, as their names are relative. The folder lasts until
    // main returns, after the benchmarks have run.
    QDir::setCurrent(dir.path());
    for (const char* name : {"chimes.wav", "prog.sh"}) {
        // Opening for writing is enough to create the file, which stays empty.
        QFile f(QString::fromLatin1(name));
        (void)f.open(QIODevice::WriteOnly);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
