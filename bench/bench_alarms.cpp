// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule's slowest paths and arming the whole table at start-up (target: 50 slots < 50 us);
// the missed list at start after the longest absence it looks back over.
#include "alarms/schedule.h"
#include "engine/away.h"
#include "fakes.h"

#include <benchmark/benchmark.h>

using namespace mivora;

namespace {
AlarmRecord LastOf(int day, int h) {
    AlarmRecord r;
    r.AlarmKind = kAlarmRecurs;
    r.RecursWhich = 6;
    r.RecursDay = static_cast<std::int16_t>(day);
    r.StartTime = EncodeTime(h, 0);
    r.StopTime = EncodeTime(12, 0);
    r.Active = 1;
    return r;
}

AlarmRecord EveryMinute() {
    AlarmRecord r;
    r.AlarmKind = kAlarmEvery;
    r.EveryCount = 1;
    r.EveryInterval = 1;
    r.EveryDay = 8;
    r.StartTime = EncodeTime(0, 0);
    r.StopTime = EncodeTime(12, 0);
    r.Active = 1;
    return r;
}

LocalMoment At(int y, int mo, int d, int h, int mi) {
    return {DayNumber(y, mo, d), (h * 60 + mi) * 60000};
}

// Every slot on the longest walk there is: last Sunday, computed on 31 December after its start,
// scans all of December and all of January.
AlarmSlots WorstTable() {
    AlarmSlots t;
    for (AlarmRecord& r : t)
        r = LastOf(1, 9);
    return t;
}

void LastWeekdayAcrossYearEnd(benchmark::State& state) {
    AlarmRecord r = LastOf(8, 17);
    const LocalMoment now = At(1995, 12, 29, 18, 0);
    for (auto _ : state) {
        ComputeNextTime(r, false, now);
        benchmark::DoNotOptimize(r.NextTime);
    }
}
BENCHMARK(LastWeekdayAcrossYearEnd);

void LastSundayAcrossYearEnd(benchmark::State& state) {
    AlarmRecord r = LastOf(1, 9);
    const LocalMoment now = At(1995, 12, 31, 12, 0);
    for (auto _ : state) {
        ComputeNextTime(r, false, now);
        benchmark::DoNotOptimize(r.NextTime);
    }
}
BENCHMARK(LastSundayAcrossYearEnd);

void EveryMinuteLateInTheDay(benchmark::State& state) {
    AlarmRecord r = EveryMinute();
    const LocalMoment now = {DayNumber(1996, 12, 31), 86400000 - 30000};
    for (auto _ : state) {
        ComputeNextTime(r, false, now);
        benchmark::DoNotOptimize(r.NextTime);
    }
}
BENCHMARK(EveryMinuteLateInTheDay);

// The dispatcher's arming loop: one clock reading per slot.
void Arm50SlotsReadingTheClockPerSlot(benchmark::State& state) {
    const test::FakeClock clock(QDateTime(QDate(1995, 12, 31), QTime(12, 0)));
    AlarmSlots table = WorstTable();
    for (auto _ : state) {
        for (AlarmRecord& r : table)
            ComputeNextTime(r, true);
        benchmark::DoNotOptimize(table[49].NextTime);
    }
}
BENCHMARK(Arm50SlotsReadingTheClockPerSlot)->Unit(benchmark::kMicrosecond);

void Arm50SlotsOneClockReading(benchmark::State& state) {
    const test::FakeClock clock(QDateTime(QDate(1995, 12, 31), QTime(12, 0)));
    AlarmSlots table = WorstTable();
    for (auto _ : state) {
        ArmAlarmTable(table, true);
        benchmark::DoNotOptimize(table[49].NextTime);
    }
}
BENCHMARK(Arm50SlotsOneClockReading)->Unit(benchmark::kMicrosecond);

// The same against the real system clock (walk lengths then depend on today's date). Reading the
// local time costs microseconds when TZ is unset, as glibc checks /etc/localtime at every reading.
void Arm50SlotsSystemClockPerSlot(benchmark::State& state) {
    AlarmSlots table = WorstTable();
    for (auto _ : state) {
        for (AlarmRecord& r : table)
            ComputeNextTime(r, true);
        benchmark::DoNotOptimize(table[49].NextTime);
    }
}
BENCHMARK(Arm50SlotsSystemClockPerSlot)->Unit(benchmark::kMicrosecond);

void Arm50SlotsSystemClockOnce(benchmark::State& state) {
    AlarmSlots table = WorstTable();
    for (auto _ : state) {
        ArmAlarmTable(table, true);
        benchmark::DoNotOptimize(table[49].NextTime);
    }
}
BENCHMARK(Arm50SlotsSystemClockOnce)->Unit(benchmark::kMicrosecond);
// The start after a week away with every slot an every-minute alarm: 504000 occurrences walked,
// the latest 100 kept. The start waits for this, so it is the worst the user ever waits.
void MissedWeekOfMinutesFullTable(benchmark::State& state) {
    qputenv("TZ", "UTC");
    AlarmSlots table;
    for (AlarmRecord& r : table)
        r = EveryMinute();
    const QDateTime now(QDate(1996, 1, 15), QTime(10, 0));
    for (auto _ : state) {
        const MissedList missed = FindMissedAlarms(table, now.addDays(-30), now);
        benchmark::DoNotOptimize(missed.Total);
    }
}
BENCHMARK(MissedWeekOfMinutesFullTable)->Unit(benchmark::kMillisecond);

// An ordinary table after a night: a few daily alarms.
void MissedNightDailyAlarms(benchmark::State& state) {
    qputenv("TZ", "UTC");
    AlarmSlots table{};
    for (int i = 0; i < 10; ++i) {
        table[i] = EveryMinute();
        table[i].AlarmKind = kAlarmDaily;
        table[i].StartTime = EncodeTime(i, 30);
    }
    const QDateTime now(QDate(1996, 1, 15), QTime(8, 0));
    for (auto _ : state) {
        const MissedList missed = FindMissedAlarms(table, now.addSecs(-10 * 3600), now);
        benchmark::DoNotOptimize(missed.Total);
    }
}
BENCHMARK(MissedNightDailyAlarms)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
