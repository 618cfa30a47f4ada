// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarmfields.h"

#include "alarms/alarmtext.h"
#include "alarms/schedule.h"
#include "base/errors.h"
#include "base/profile.h"

namespace mivora {
namespace {

// Keeps the hour, minute, AM/PM and date texts of an alarm within their ranges as they are typed,
// left or stepped. The Set functions store a text and then run that field's change rule, which may
// set further texts, so one edit can pass from the minute to the hour; an unchanged text ends the
// chain. The day has no change rule, so the rules that write it call FixAlarmDate themselves. The
// Read functions turn finished rows into a time or a day number, or throw.
QString Num(int v) {
    return QString::number(v);
}

// Reports a bad number through the result instead of throwing, for callers that have their own
// answer to it.
bool TryInt(const QString& text, int* value) {
    bool ok = false;
    *value = ParseWholeNumber(text, &ok);
    return ok;
}

// Setting a text runs the field's change rule, as in the dialog, but only when the text changes.
template <typename Fields, typename Arg>
void SetField(Fields& fields, QString Fields::*field, const QString& text, void (*changed)(Fields&, Arg),
              Arg arg) {
    // Ends the recursion: a change rule may set its own field again, and the second pass finds the
    // text in place.
    if (fields.*field == text)
        return;
    fields.*field = text;
    changed(fields, arg);
}

void SetHour(TimeFields& f, const QString& text, bool hourFocused) {
    SetField(f, &TimeFields::Hour, text, HourChanged, hourFocused);
}
void SetMinute(TimeFields& f, const QString& text, bool hourFocused) {
    SetField(f, &TimeFields::Minute, text, MinuteChanged, hourFocused);
}
void SetMonth(DateFields& d, const QString& text, int currentYear) {
    SetField(d, &DateFields::Month, text, MonthChanged, currentYear);
}
void SetYear(DateFields& d, const QString& text, int currentYear) {
    SetField(d, &DateFields::Year, text, YearChanged, currentYear);
}

} // namespace

QString PadField(const QString& text) {
    return text.size() < 2 ? QStringLiteral("0") + text : text;
}

QString FlipAmPm(const QString& text) {
    return text == QLatin1String("AM") ? QStringLiteral("PM") : QStringLiteral("AM");
}

int FullYearOf(int twoDigitYear, int currentYear) {
    return currentYear / 100 * 100 + twoDigitYear;
}

void HourChanged(TimeFields& f, bool hourFocused) {
    const int v = StrToInt(f.Hour);
    if (v > 12)
        SetHour(f, QStringLiteral("01"), hourFocused);
    else if (v < 1)
        SetHour(f, QStringLiteral("12"), hourFocused);
    // Reads f.Hour again, since the wrap above may have replaced it.
    if (!hourFocused)
        SetHour(f, PadField(f.Hour), hourFocused);
}

void MinuteChanged(TimeFields& f, bool hourFocused) {
    const int v = StrToInt(f.Minute);
    if (v >= 60) {
        // The minute is put in range before the hour is touched; the nested MinuteChanged then
        // finds 0 and carries nothing twice.
        SetMinute(f, QStringLiteral("00"), hourFocused);
        if (f.Hour == QLatin1String("11"))
            f.AmPm = FlipAmPm(f.AmPm);
        // May pass 13 on: from 12:60 the hour rule turns 13 into 01, and AM/PM stays, as it flips
        // only between 11 and 12.
        SetHour(f, Num(StrToInt(f.Hour) + 1), hourFocused);
    } else if (v < 0) {
        SetMinute(f, QStringLiteral("59"), hourFocused);
        if (f.Hour == QLatin1String("12"))
            f.AmPm = FlipAmPm(f.AmPm);
        SetHour(f, Num(StrToInt(f.Hour) - 1), hourFocused);
    }
}

void HourExited(TimeFields& f, bool wrapFirst) {
    if (wrapFirst) {
        const int v = StrToInt(f.Hour);
        if (v > 12)
            SetHour(f, QStringLiteral("01"), false);
        else if (v < 1)
            SetHour(f, QStringLiteral("12"), false);
    }
    SetHour(f, PadField(f.Hour), false);
}

void MinuteExited(TimeFields& f) {
    SetMinute(f, PadField(f.Minute), false);
}

void AmPmExited(TimeFields& f) {
    f.AmPm =
        f.AmPm.contains(QLatin1Char('A'), Qt::CaseInsensitive) ? QStringLiteral("AM") : QStringLiteral("PM");
}

void HourStep(TimeFields& f, int delta, bool hourFocused) {
    // Going up, the half day changes on leaving 11; going down, on leaving 12. So 11 AM up gives
    // 12 PM, while 01 PM down gives 12 PM without a flip.
    const QString turn = delta > 0 ? QStringLiteral("11") : QStringLiteral("12");
    if (f.Hour == turn)
        f.AmPm = FlipAmPm(f.AmPm);
    SetHour(f, Num(StrToInt(f.Hour) + (delta > 0 ? 1 : -1)), hourFocused);
    const int v = StrToInt(f.Hour);
    if (v > 12)
        SetHour(f, QStringLiteral("01"), hourFocused);
    else if (v < 1)
        SetHour(f, QStringLiteral("12"), hourFocused);
    SetHour(f, PadField(f.Hour), hourFocused);
}

void MinuteStep(TimeFields& f, int delta) {
    // Stepping up from 59 writes 60, and MinuteChanged makes it 00 and carries into the hour;
    // stepping down from 00 does the same through -1 and 59.
    SetMinute(f, Num(StrToInt(f.Minute) + (delta > 0 ? 1 : -1)), false);
    const int v = StrToInt(f.Minute);
    if (v >= 60)
        SetMinute(f, QStringLiteral("00"), false);
    else if (v < 0)
        SetMinute(f, QStringLiteral("59"), false);
    SetMinute(f, PadField(f.Minute), false);
}

void AmPmStep(TimeFields& f) {
    f.AmPm = f.AmPm.contains(QLatin1Char('A')) ? QStringLiteral("PM") : QStringLiteral("AM");
}

double ReadTimeFields(const TimeFields& f) {
    const QString text = f.Hour + QLatin1Char(':') + f.Minute + QLatin1Char(' ') + f.AmPm;
    int hour = 0, minute = 0;
    const QString marker = f.AmPm.trimmed().toUpper();
    const bool am = marker == QLatin1String("AM"), pm = marker == QLatin1String("PM");
    // Without a marker the hour is read on the 24-hour clock, 0..23; another marker text is an
    // error.
    bool ok = TryInt(f.Hour, &hour) && TryInt(f.Minute, &minute) && minute >= 0 && minute <= 59 &&
              (am || pm || marker.isEmpty());
    if (ok && (am || pm)) {
        ok = hour >= 0 && hour <= 12;
        // 12 counts as 0 before PM adds its 12 hours, so 12 AM is 0 and 12 PM is 12.
        if (hour == 12)
            hour = 0;
        if (pm)
            hour += 12;
    } else if (ok) {
        ok = hour >= 0 && hour <= 23;
    }
    if (!ok)
        throw RunError(QStringLiteral("'%1' is not a valid time").arg(text));
    return EncodeTime(hour, minute);
}

TimeFields TimeFieldsOf(double timeOfDay) {
    // A value without a whole minute of the day is shown as 12:00 AM.
    const int minute = WholeMinuteOfDay(timeOfDay).value_or(0);
    const int h = minute / 60;
    TimeFields f;
    // 13:05 is minute 785: h is 13, 13 % 12 is 1, and the row reads 01:05 PM. Hours 0 and 12 both
    // leave 0 and show 12.
    f.Hour = PadField(Num(h % 12 == 0 ? 12 : h % 12));
    f.Minute = PadField(Num(minute % 60));
    f.AmPm = h < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    return f;
}

bool FixAlarmDate(DateFields& d, bool forward, int currentYear) {
    int month = 0, year = 0, day = 0;
    if (!TryInt(d.Month, &month) || !TryInt(d.Year, &year) || !TryInt(d.Day, &day) || month < 1 ||
        month > 12 || year < 0 || year > 99) {
        d.DayName.clear();
        return false;
    }
    const int fullYear = FullYearOf(year, currentYear);
    // With a real month and year a date is reached within 31 steps either way, except backward
    // from a day below 1; the bound makes that end too, with the fields as they were.
    for (int tries = 0; tries <= 100; ++tries) {
        // Forward from 4/31 the day goes to 32, then restarts at 1, which April has; backward from
        // 2/30/96 one step reaches 29.
        if (day >= 1 && day <= DaysInMonth(fullYear, month)) {
            if (tries > 0)
                d.Day = Num(day);
            d.DayName = DayNameOf(WeekdayOfDay(DayNumber(fullYear, month, day)));
            return true;
        }
        if (forward) {
            if (day > 31)
                day = 0;
            ++day;
        } else {
            --day;
        }
    }
    d.DayName.clear();
    return false;
}

void MonthChanged(DateFields& d, int currentYear) {
    // Wraps and pads first, because the date check accepts only months 1..12.
    MonthExited(d, currentYear);
    FixAlarmDate(d, false, currentYear);
}

void MonthExited(DateFields& d, int currentYear) {
    const int v = StrToInt(d.Month);
    if (v > 12)
        SetMonth(d, QStringLiteral("01"), currentYear);
    else if (v < 1)
        SetMonth(d, QStringLiteral("12"), currentYear);
    SetMonth(d, PadField(d.Month), currentYear);
}

void MonthStep(DateFields& d, int delta, int currentYear) {
    SetMonth(d, Num(StrToInt(d.Month) + (delta > 0 ? 1 : -1)), currentYear);
    SetMonth(d, PadField(d.Month), currentYear);
}

void DayExited(DateFields& d, int currentYear) {
    // The day is read again at the second test, so a text below 1 skips the forward branch and
    // takes the backward one from 31, ending on the month's last day.
    if (StrToInt(d.Day) >= 1) {
        if (StrToInt(d.Day) > 31)
            d.Day = QStringLiteral("01");
        FixAlarmDate(d, true, currentYear);
    }
    if (StrToInt(d.Day) < 1) {
        d.Day = QStringLiteral("31");
        FixAlarmDate(d, false, currentYear);
    }
    d.Day = PadField(d.Day);
}

void DayStep(DateFields& d, int delta, int currentYear) {
    const int v = StrToInt(d.Day);
    if (delta > 0) {
        // 31 wraps here; a shorter month wraps in the check, so 4/30 up tries 31 and ends on 1.
        // The month stays the same.
        d.Day = v + 1 >= 32 ? QStringLiteral("01") : Num(v + 1);
        FixAlarmDate(d, true, currentYear);
    } else {
        d.Day = v - 1 < 1 ? QStringLiteral("31") : Num(v - 1);
        FixAlarmDate(d, false, currentYear);
    }
    d.Day = PadField(d.Day);
}

void YearChanged(DateFields& d, int currentYear) {
    FixAlarmDate(d, false, currentYear);
}

void YearStep(DateFields& d, int delta, int currentYear) {
    const int v = StrToInt(d.Year);
    if (delta > 0) {
        // The text passes through 100 before it wraps, as the field's own steps do.
        SetYear(d, Num(v + 1), currentYear);
        if (StrToInt(d.Year) >= 100)
            SetYear(d, QStringLiteral("00"), currentYear);
    } else {
        SetYear(d, v <= 0 ? QStringLiteral("99") : Num(v - 1), currentYear);
    }
    SetYear(d, PadField(d.Year), currentYear);
}

// Neither texts that are no numbers nor an odd old date get in the way: the year and month are
// replaced first, and the day is written last so that no check against the old month can lower it.
void SetTodayFields(DateFields& d, const QDate& today) {
    const int currentYear = today.year();
    SetYear(d, PadField(Num(today.year() % 100)), currentYear);
    SetMonth(d, PadField(Num(today.month())), currentYear);
    d.Day = PadField(Num(today.day()));
    FixAlarmDate(d, false, currentYear);
}

std::int32_t ReadDateFields(const DateFields& d, int currentYear) {
    const int month = StrToInt(d.Month), day = StrToInt(d.Day), year = StrToInt(d.Year);
    // The year is tested by itself because FullYearOf would turn 100 into a year of the next
    // century instead of an error.
    const std::int32_t n = year >= 0 && year <= 99 ? DayNumber(FullYearOf(year, currentYear), month, day) : 0;
    if (n == 0)
        throw RunError(QStringLiteral("'%1/%2/%3' is not a valid date").arg(d.Month, d.Day, d.Year));
    return n;
}

} // namespace mivora
