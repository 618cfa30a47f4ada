// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When an alarm comes due. Everything looks forward from the current date and time, so computing
// again after an alarm has fired is also how it re-arms. Every minute is built by EncodeDateTime,
// so a NextTime is bit-identical to the current minute the clock tick builds for the same minute.
//
// A record that only a damaged file can hold is never due (NextTime 0): a RecursDay outside 1..9
// for Recurs; an EveryDay outside 1..10, an EveryInterval other than 1 or 2, or an EveryCount outside
// 1..59 (minutes) or 1..23 (hours) for Every; a StartTime or StopTime that is not a time of day;
// a Once date outside the calendar. A RecursWhich outside 1..6 takes today. Every day scan and
// step is bounded, whatever the record holds.
#include "alarms/alarmrecord.h"

#include <QDateTime>

#include <cstdint>
#include <optional>

namespace mivora {

inline constexpr DateTimeValue kNeverDue = 0.0;

// The largest Every count for each interval: EveryInterval 1 counts minutes, 2 hours.
inline constexpr int kMaxEveryMinutes = 59, kMaxEveryHours = 23;
[[nodiscard]] constexpr int MaxEveryCount(int everyInterval) {
    return everyInterval == 2 ? kMaxEveryHours : kMaxEveryMinutes;
}

// The moment the schedule looks forward from: today's day number and the time of day.
struct LocalMoment {
    std::int32_t Today = 0;     // day number
    std::int32_t MsecOfDay = 0; // 0..86399999, seconds and milliseconds included
};
[[nodiscard]] LocalMoment MomentOf(const QDateTime& localTime);
// MomentOf(Clock().Now())
[[nodiscard]] LocalMoment ClockMoment();

// A time-of-day value (date part 0) as minutes 0..1439, seconds dropped; nullopt when the value is
// not a time of day (negative, a day or more, not a number).
[[nodiscard]] std::optional<int> WholeMinuteOfDay(DateTimeValue timeOfDay);
// The minute value of a day number and a minute of the day, through EncodeDateTime; kNeverDue for
// a day outside 1 January 1 .. 31 December 9999.
[[nodiscard]] DateTimeValue MinuteValue(std::int32_t day, int minuteOfDay);

// Sets record.NextTime, looking forward from the clock (ComputeNextTime(record, catchUp, ClockMoment())).
// catchUp: an alarm whose start has passed today but whose stop time has not yet come is due in
// the current minute (start-up with "Auto Start").
void ComputeNextTime(AlarmRecord& record, bool catchUp);
void ComputeNextTime(AlarmRecord& record, bool catchUp, const LocalMoment& now);
// Sets record.StopDateTime from the NextTime that is firing now (so before ComputeNextTime): its
// day, or the next one when StopTime is earlier than StartTime, at StopTime. 0 for a damaged record.
void ComputeStopDateTime(AlarmRecord& record);
// The next calendar day.
[[nodiscard]] std::int32_t AdvanceDate(std::int32_t day);

// ComputeNextTime for all 50 slots from one reading of the clock.
void ArmAlarmTable(AlarmSlots& table, bool catchUp);

} // namespace mivora
