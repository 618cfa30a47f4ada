// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one date-time value: a double whose whole part is the day number in the proleptic
// Gregorian calendar (1 January of year 1 is day 1, 1 January 1996 is day 728659) and whose fraction
// is the time of day. Alarm minutes are compared for exact equality, so every minute is built by
// EncodeDateTime and nothing else.
#include <cstdint>

namespace mivora {

using DateTimeValue = double;

struct CivilDate {
    int year = 1;
    int month = 1; // 1..12
    int day = 1;   // 1..31
};

[[nodiscard]] bool IsLeapYear(int year);
[[nodiscard]] int DaysInMonth(int year, int month);
// 0 when the date does not exist.
[[nodiscard]] std::int32_t DayNumber(int year, int month, int day);
[[nodiscard]] CivilDate DateOfDay(std::int32_t day);
// 1 Sunday .. 7 Saturday
[[nodiscard]] int WeekdayOfDay(std::int32_t day);
// The time-of-day fraction: (h*3600000 + m*60000 + s*1000 + ms) / 86400000.
[[nodiscard]] double EncodeTime(int hour, int minute, int second = 0, int msec = 0);
[[nodiscard]] DateTimeValue EncodeDateTime(int year, int month, int day, int hour, int minute, int second = 0,
                                           int msec = 0);

} // namespace mivora
