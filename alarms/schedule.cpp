// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule.h"

#include "base/clock.h"

#include <cmath>

namespace mivora {
namespace {
constexpr std::int32_t kMsecPerMinute = 60000;
constexpr int kMinutesPerDay = 1440;
const std::int32_t kLastDay = DayNumber(9999, 12, 31);

// A set of weekdays as bits 1 (Sunday) .. 7 (Saturday); 0 for a choice outside the tables.
using DaySet = unsigned;
constexpr DaySet kAllDays = 0b1111'1110;
constexpr DaySet kWeekdays = 0b0111'1100;
constexpr DaySet kWeekend = 0b1000'0010;

DaySet RecursDaySet(std::int16_t choice) {
    if (choice >= 1 && choice <= 7)
        return 1u << choice;
    if (choice == 8)
        return kWeekdays;
    return choice == 9 ? kWeekend : 0;
}

DaySet EveryDaySet(std::int16_t choice) {
    if (choice >= 1 && choice <= 7)
        return 1u << choice;
    switch (choice) {
    case 8:
        return kAllDays;
    case 9:
        return kWeekdays;
    case 10:
        return kWeekend;
    default:
        return 0;
    }
}

bool InSet(DaySet set, std::int32_t day) {
    return (set >> WeekdayOfDay(day)) & 1u;
}

std::int32_t FirstOfMonth(std::int32_t day) {
    const CivilDate d = DateOfDay(day);
    return day - (d.day - 1);
}

std::int32_t NextMonthStart(std::int32_t firstOfMonth) {
    const CivilDate d = DateOfDay(firstOfMonth);
    return firstOfMonth + DaysInMonth(d.year, d.month);
}

// Any matching day of the set lies within a week; the n-th or last one within the next month.
constexpr int kWeekScan = 8;
constexpr int kMonthScan = 31 + 31 + 1;

class Scan {
public:
    Scan(const LocalMoment& now, int startMin, int stopMin, bool catchUp)
        : now_(now), start_(startMin * kMsecPerMinute), stop_(stopMin * kMsecPerMinute), catchUp_(catchUp) {}

    [[nodiscard]] bool Ahead(std::int32_t d) const {
        return d > now_.Today || (d == now_.Today && start_ > now_.MsecOfDay);
    }
    [[nodiscard]] bool InWindow(std::int32_t d) const {
        return catchUp_ && d == now_.Today && now_.MsecOfDay > start_ && now_.MsecOfDay < stop_;
    }
    [[nodiscard]] bool Qualifies(std::int32_t d) const { return Ahead(d) || InWindow(d); }

    [[nodiscard]] std::optional<std::int32_t> EveryMatching(DaySet set) const {
        std::int32_t d = now_.Today;
        for (int i = 0; i < kWeekScan; ++i, d = AdvanceDate(d))
            if (InSet(set, d) && Qualifies(d))
                return d;
        return std::nullopt;
    }

    // The n-th day of the set in the current month if it still qualifies, else in a later month.
    [[nodiscard]] std::optional<std::int32_t> NthMatching(DaySet set, int n) const {
        std::int32_t d = FirstOfMonth(now_.Today);
        std::int32_t monthEnd = NextMonthStart(d);
        int count = 0;
        for (int i = 0; i < kMonthScan; ++i, d = AdvanceDate(d)) {
            if (d == monthEnd) {
                count = 0;
                monthEnd = NextMonthStart(d);
            }
            if (InSet(set, d) && ++count == n && Qualifies(d))
                return d;
        }
        return std::nullopt;
    }

    // The last day of the set in the first month, from the current one on, that has a qualifying one.
    [[nodiscard]] std::optional<std::int32_t> LastMatching(DaySet set) const {
        std::int32_t d = FirstOfMonth(now_.Today);
        std::int32_t monthEnd = NextMonthStart(d);
        std::optional<std::int32_t> candidate;
        for (int i = 0; i < kMonthScan; ++i, d = AdvanceDate(d)) {
            if (d == monthEnd) {
                if (candidate)
                    return candidate;
                monthEnd = NextMonthStart(d);
            }
            if (InSet(set, d) && Qualifies(d))
                candidate = d;
        }
        return std::nullopt;
    }

    // The first day from `from` on that is in the set and still ahead.
    [[nodiscard]] std::optional<std::int32_t> FirstAhead(DaySet set, std::int32_t from) const {
        for (int i = 0; i < kWeekScan; ++i, from = AdvanceDate(from))
            if (InSet(set, from) && Ahead(from))
                return from;
        return std::nullopt;
    }

private:
    LocalMoment now_;
    std::int32_t start_;
    std::int32_t stop_;
    bool catchUp_;
};

std::optional<std::int32_t> WholeDay(DateTimeValue date) {
    if (!std::isfinite(date))
        return std::nullopt;
    const double day = std::floor(date);
    if (day < 1 || day > kLastDay)
        return std::nullopt;
    return static_cast<std::int32_t>(day);
}

// The day of every kind but Every; nullopt when the record is never due.
std::optional<std::int32_t> ChooseDay(const AlarmRecord& r, const Scan& scan, const LocalMoment& now,
                                      int startMin, int stopMin, bool catchUp) {
    switch (r.AlarmKind) {
    case kAlarmOnce:
        // A date in the past gives a past NextTime, which never fires.
        return WholeDay(r.AlarmDate);
    case kAlarmRecurs: {
        const DaySet set = RecursDaySet(r.RecursDay);
        if (set == 0)
            return std::nullopt;
        switch (r.RecursWhich) {
        case 1:
            return scan.EveryMatching(set);
        case 2:
        case 3:
        case 4:
        case 5:
            return scan.NthMatching(set, r.RecursWhich - 1);
        case 6:
            return scan.LastMatching(set);
        default:
            return now.Today;
        }
    }
    case kAlarmDaily: {
        const std::int32_t start = startMin * kMsecPerMinute, stop = stopMin * kMsecPerMinute;
        if (now.MsecOfDay > start && !(catchUp && now.MsecOfDay < stop))
            return AdvanceDate(now.Today);
        return now.Today;
    }
    default:
        return now.Today;
    }
}

DateTimeValue EveryNextTime(const AlarmRecord& r, const Scan& scan, const LocalMoment& now, int startMin,
                            int stopMin) {
    const DaySet set = EveryDaySet(r.EveryDay);
    int stepMin = 0;
    if (r.EveryInterval == 1 && r.EveryCount >= 1 && r.EveryCount <= kMaxEveryMinutes)
        stepMin = r.EveryCount;
    else if (r.EveryInterval == 2 && r.EveryCount >= 1 && r.EveryCount <= kMaxEveryHours)
        stepMin = r.EveryCount * 60;
    if (set == 0 || stepMin == 0)
        return kNeverDue;

    std::int32_t d = now.Today;
    while (!InSet(set, d))
        d = AdvanceDate(d); // the set is not empty: at most six steps
    const std::int32_t startMs = startMin * kMsecPerMinute;
    if (now.MsecOfDay < startMs || d > now.Today)
        return MinuteValue(d, startMin);

    // Today, start passed: the first step after the present minute, counted in whole minutes from
    // today's midnight (it may pass into tomorrow). A step in the present minute is never chosen,
    // not even at its first millisecond: the fire pass re-arms in that minute, and the same minute
    // again would never come due.
    const std::int32_t stepMs = stepMin * kMsecPerMinute;
    const std::int32_t steps = (now.MsecOfDay - startMs) / stepMs + 1;
    const int t = startMin + steps * stepMin;
    const std::int32_t candidateDay = d + t / kMinutesPerDay;
    // An enabled stop time ends the day's steps; the stop minute itself still fires.
    if (!InSet(set, candidateDay) || (r.StopActive && t > stopMin)) {
        const auto e = scan.FirstAhead(set, d);
        return e ? MinuteValue(*e, startMin) : kNeverDue;
    }
    return MinuteValue(candidateDay, t % kMinutesPerDay);
}
} // namespace

LocalMoment MomentOf(const QDateTime& localTime) {
    const QDate date = localTime.date();
    return {DayNumber(date.year(), date.month(), date.day()), localTime.time().msecsSinceStartOfDay()};
}

LocalMoment ClockMoment() {
    return MomentOf(Clock().Now());
}

std::optional<int> WholeMinuteOfDay(DateTimeValue timeOfDay) {
    if (!(timeOfDay >= 0.0 && timeOfDay < 1.0))
        return std::nullopt;
    const auto ms = static_cast<std::int32_t>(std::llround(timeOfDay * 86400000.0));
    return std::min(ms / kMsecPerMinute, kMinutesPerDay - 1);
}

DateTimeValue MinuteValue(std::int32_t day, int minuteOfDay) {
    if (day < 1 || day > kLastDay || minuteOfDay < 0 || minuteOfDay >= kMinutesPerDay)
        return kNeverDue;
    const CivilDate d = DateOfDay(day);
    return EncodeDateTime(d.year, d.month, d.day, minuteOfDay / 60, minuteOfDay % 60);
}

void ComputeNextTime(AlarmRecord& record, bool catchUp) {
    ComputeNextTime(record, catchUp, ClockMoment());
}

void ComputeNextTime(AlarmRecord& record, bool catchUp, const LocalMoment& now) {
    const auto start = WholeMinuteOfDay(record.StartTime);
    const auto stop = WholeMinuteOfDay(record.StopTime);
    if (!start || !stop || now.Today < 1 || now.Today > kLastDay) {
        record.NextTime = kNeverDue;
        return;
    }
    const Scan scan(now, *start, *stop, catchUp);
    if (record.AlarmKind == kAlarmEvery) {
        record.NextTime = EveryNextTime(record, scan, now, *start, *stop);
        return;
    }
    const auto day = ChooseDay(record, scan, now, *start, *stop, catchUp);
    if (!day)
        record.NextTime = kNeverDue;
    else if (scan.InWindow(*day))
        record.NextTime = MinuteValue(*day, now.MsecOfDay / kMsecPerMinute); // due in this very minute
    else
        record.NextTime = MinuteValue(*day, *start);
}

void ComputeStopDateTime(AlarmRecord& record) {
    const auto start = WholeMinuteOfDay(record.StartTime);
    const auto stop = WholeMinuteOfDay(record.StopTime);
    auto day = WholeDay(record.NextTime);
    if (!start || !stop || !day) {
        record.StopDateTime = kNeverDue;
        return;
    }
    if (*stop < *start)
        *day = AdvanceDate(*day); // an overnight stop falls on the next day
    record.StopDateTime = MinuteValue(*day, *stop);
}

std::int32_t AdvanceDate(std::int32_t day) {
    return day + 1;
}

void ArmAlarmTable(AlarmSlots& table, bool catchUp) {
    const LocalMoment now = ClockMoment();
    for (AlarmRecord& r : table)
        ComputeNextTime(r, catchUp, now);
}

} // namespace mivora
