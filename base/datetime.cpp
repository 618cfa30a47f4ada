// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/datetime.h"

namespace mivora {

// Converts between calendar dates and day numbers, where day 1 is 1 January of year 1, and adds
// the time as a fraction of a day. DayNumber and DateOfDay undo each other and share the month
// lengths. Day number 0 means no valid date.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::int32_t DayNumber(int year, int month, int day) {
    // A month outside 1..12 has 0 days, so the day test rejects it too.
    if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month))
        return 0;
    std::int32_t n = day;
    for (int m = 1; m < month; ++m)
        n += DaysInMonth(year, m);
    const std::int32_t y = year - 1;
    // 1 January 1900: 1 + 693135 + 474 - 18 + 4 = 693596.
    return n + y * 365 + y / 4 - y / 100 + y / 400;
}

CivilDate DateOfDay(std::int32_t day) {
    // Walk 400-, 100-, 4- and 1-year cycles from 1 January of year 1.
    constexpr std::int32_t d400 = 146097, d100 = 36524, d4 = 1461;
    CivilDate out;
    if (day < 1)
        return out;
    std::int32_t t = day - 1;
    int year = 1;
    year += 400 * (t / d400);
    t %= d400;
    std::int32_t c = t / d100;
    // The last day of a 400-year cycle divides to 4: day 146097 has t = 146096, and the cap keeps
    // it in year 400.
    if (c == 4)
        c = 3;
    year += 100 * c;
    t -= c * d100;
    year += 4 * (t / d4);
    t %= d4;
    std::int32_t y = t / 365;
    if (y == 4)
        y = 3;
    year += y;
    t -= y * 365;
    int month = 1;
    while (t >= DaysInMonth(year, month)) {
        t -= DaysInMonth(year, month);
        ++month;
    }
    out.year = year;
    out.month = month;
    out.day = static_cast<int>(t) + 1;
    return out;
}

int WeekdayOfDay(std::int32_t day) {
    // Day 7, a Sunday, gives 1; day 1, a Monday, gives 2.
    return static_cast<int>(day % 7) + 1;
}

double EncodeTime(int hour, int minute, int second, int msec) {
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}

DateTimeValue EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    return DayNumber(year, month, day) + EncodeTime(hour, minute, second, msec);
}

} // namespace mivora
