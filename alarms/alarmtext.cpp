// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarmtext.h"

#include "alarms/schedule.h"

#include <cmath>

namespace mivora {
namespace {
// Turns alarm records into display text. Times, dates and word numbers are checked first, and what
// falls outside gives blanks or an empty string instead of a failure. A list line joins start
// time, schedule and alarm text, the first two padded to fixed widths so that the columns line up
// in a fixed-pitch font. Results depend on the arguments alone, so calls may come in any order.
constexpr int kTimeColumns = 11;
constexpr int kScheduleColumns = 23;

// Values count from 1, so 1 gives words[0]; zero, negatives and values above N give an empty
// string.
template <std::size_t N> QString Word(const char* const (&words)[N], int value) {
    return value >= 1 && value <= static_cast<int>(N) ? QLatin1String(words[value - 1]) : QString();
}

constexpr const char* kWhichWords[] = {"every", "1st", "2nd", "3rd", "4th", "last"};
constexpr const char* kRecursDayWords[] = {"Sunday", "Monday",   "Tuesday", "Wednesday", "Thursday",
                                           "Friday", "Saturday", "Weekday", "Weekend"};
// Numbers differ from the table above from 8 on: here 8 is every day and 9 the weekdays, there 8
// is the weekdays. The order must match EveryDaySet in the scheduler.
constexpr const char* kEveryDayWords[] = {"Sun", "Mon", "Tue",  "Wed",  "Thu",
                                          "Fri", "Sat", "Evry", "Wday", "Wend"};
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

QString Two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Hours 0 and 12 both read 12 and 13 reads 1; Marker tells the halves apart.
int Hour12(int hour) {
    return hour % 12 == 0 ? 12 : hour % 12;
}
QLatin1String Marker(int hour) {
    return QLatin1String(hour < 12 ? "AM" : "PM");
}

// "09:05 AM"; blanks of the same width for a value that is not a time of day.
QString TimeText(DateTimeValue timeOfDay) {
    const auto minute = WholeMinuteOfDay(timeOfDay);
    if (!minute)
        return QString(8, QLatin1Char(' '));
    const int h = *minute / 60;
    return Two(Hour12(h)) + u':' + Two(*minute % 60) + u' ' + Marker(h);
}

struct DayAndMinute {
    CivilDate date;
    int minute = 0;
};

// A date-time value within the calendar, its time cut to the minute.
std::optional<DayAndMinute> Decode(DateTimeValue value) {
    static const double lastDay = DayNumber(9999, 12, 31);
    if (!std::isfinite(value))
        return std::nullopt;
    double day = std::floor(value);
    if (day < 1 || day > lastDay)
        return std::nullopt;
    // Rounding absorbs the binary error of the fraction, so 9:00 stored a hair low does not read
    // 8:59. It can also reach a full day, which is carried to the next midnight.
    auto ms = std::llround((value - day) * 86400000.0);
    if (ms >= 86400000) {
        day += 1;
        ms = 0;
    }
    return DayAndMinute{DateOfDay(static_cast<std::int32_t>(day)), static_cast<int>(ms / 60000)};
}

// "12/25/95"
QString DateText(DateTimeValue date) {
    const auto d = Decode(date);
    if (!d)
        return {};
    return Two(d->date.month) + u'/' + Two(d->date.day) + u'/' + Two(d->date.year % 100);
}

QString ScheduleText(const AlarmRecord& r) {
    switch (r.AlarmKind) {
    case kAlarmOnce:
        return QStringLiteral("once on ") + DateText(r.AlarmDate);
    case kAlarmRecurs:
        return QStringLiteral("on ") + Word(kWhichWords, r.RecursWhich) + u' ' +
               Word(kRecursDayWords, r.RecursDay);
    case kAlarmEvery:
        // Count 15, interval 1 and day 8 give "every 15 min on Evry"; an interval other than 1
        // reads as hours.
        return QStringLiteral("every %1 %2 on %3")
            .arg(r.EveryCount)
            .arg(QLatin1String(r.EveryInterval == 1 ? "min" : "hours"), Word(kEveryDayWords, r.EveryDay));
    case kAlarmDaily:
        return QStringLiteral("Daily");
    default:
        return {};
    }
}
} // namespace

QString AlarmListLine(const AlarmRecord& record) {
    QString line = TimeText(record.StartTime).leftJustified(kTimeColumns, QLatin1Char(' '));
    // An unknown kind has no schedule column: its text follows the time.
    if (record.AlarmKind >= kAlarmOnce && record.AlarmKind <= kAlarmDaily)
        line += ScheduleText(record).leftJustified(kScheduleColumns, QLatin1Char(' '), true);
    return line + record.AlarmText.Text();
}

QString NextTimeText(const AlarmRecord& record) {
    const auto d = Decode(record.NextTime);
    if (!d)
        return {};
    const int h = d->minute / 60;
    // Month and hour stay unpadded, unlike in the list line: seven minutes past midnight reads
    // "12:07 AM", nine o'clock "9:00 AM".
    return QString::number(d->date.month) + u'/' + Two(d->date.day) + u'/' + Two(d->date.year % 100) + u' ' +
           QString::number(Hour12(h)) + u':' + Two(d->minute % 60) + u' ' + Marker(h);
}

QString DayNameOf(int weekday) {
    return Word(kDayNames, weekday);
}

} // namespace mivora
