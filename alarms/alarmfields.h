// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the small two-character time and date fields of the alarm setup dialog, on the
// fields' texts alone so that they run without a window. Each rule does what one handler of one
// field does; a rule that sets another field's text also runs that field's change rule, as the
// dialog's fields do (a minute carry reaches the hour through the hour's own change rule).
//
// Values are the texts read as whole numbers; a text that is not one makes the rule throw the
// invalid-integer RunError before it changes anything. Two-digit years stand for the year of the
// current century that ends in them (in 1996, 97 is 1997; in 2003, 04 is 2004): currentYear is
// the four-digit year of today.
#include "base/datetime.h"

#include <QDate>
#include <QString>

namespace mivora {

// "0" in front of a text shorter than two characters.
[[nodiscard]] QString PadField(const QString& text);
// "AM" becomes "PM", any other text "AM".
[[nodiscard]] QString FlipAmPm(const QString& text);
// 0..99 to the year of currentYear's century that ends in it.
[[nodiscard]] int FullYearOf(int twoDigitYear, int currentYear);

struct TimeFields {
    QString Hour = QStringLiteral("12");
    QString Minute = QStringLiteral("00");
    QString AmPm = QStringLiteral("PM");
    friend bool operator==(const TimeFields&, const TimeFields&) = default;
};

// hourFocused: the hour field has the input focus, which keeps it unpadded while typed into.
// Hour change: above 12 gives "01", below 1 gives "12"; padded unless focused.
void HourChanged(TimeFields& f, bool hourFocused);
// Minute change: 60 or more gives "00" and one hour more, below 0 gives "59" and one hour less,
// flipping AM/PM over 11 to 12 and 12 to 11.
void MinuteChanged(TimeFields& f, bool hourFocused = false);
// Leaving the hour pads it; wrapFirst (the start row) first applies the 1..12 wrap.
void HourExited(TimeFields& f, bool wrapFirst);
void MinuteExited(TimeFields& f);
// "AM" when the text holds an A in either case, else "PM".
void AmPmExited(TimeFields& f);
// The up (+1) and down (-1) arrows and the spin button on each field; each ends padded.
void HourStep(TimeFields& f, int delta, bool hourFocused = true);
void MinuteStep(TimeFields& f, int delta);
// Either arrow: "PM" when the text holds a capital A, else "AM".
void AmPmStep(TimeFields& f);
// The time of day (date part 0) the row stands for, 12 AM being 0:00 and 12 PM 12:00. Throws
// RunError "'07:75 PM' is not a valid time" when the texts do not make one.
[[nodiscard]] double ReadTimeFields(const TimeFields& f);
// The row for a time of day: hour on the 12-hour clock and minutes with two digits, "AM"/"PM".
[[nodiscard]] TimeFields TimeFieldsOf(double timeOfDay);

struct DateFields {
    QString Month = QStringLiteral("12");
    QString Day = QStringLiteral("01");
    QString Year = QStringLiteral("95");
    QString DayName; // the weekday of the date beside the row; empty while the fields make none
    friend bool operator==(const DateFields&, const DateFields&) = default;
};

// The date check of the date rules. Backward, the day goes down until the fields make a date
// (2/30/96 becomes 2/29/96); forward it goes up, past 31 to 1 (4/31/96 becomes 4/1/96). The day is
// written without padding, and only when it changes. Then DayName shows the weekday. When no day can
// make a date of the month and year fields (a month outside 1..12, a year that is not 0..99, a text
// that is not a number) the fields stay as they were, DayName is emptied and the result is false.
bool FixAlarmDate(DateFields& d, bool forward, int currentYear);
// Month change: above 12 gives "01", below 1 "12", always padded, then the backward check.
void MonthChanged(DateFields& d, int currentYear);
void MonthExited(DateFields& d, int currentYear);
void MonthStep(DateFields& d, int delta, int currentYear);
// Leaving the day: above 31 gives "01" and the forward check, below 1 gives "31" and the backward one.
void DayExited(DateFields& d, int currentYear);
void DayStep(DateFields& d, int delta, int currentYear);
// Year change: the backward check.
void YearChanged(DateFields& d, int currentYear);
// Years wrap within 00..99; the century never changes.
void YearStep(DateFields& d, int delta, int currentYear);
// The Today button: year, month and day of today with two digits each, then the backward check.
void SetTodayFields(DateFields& d, const QDate& today);
// The day number the row stands for. Throws the invalid-integer RunError for a field that is not a
// number and RunError "'2/30/95' is not a valid date" for fields that make no date.
[[nodiscard]] std::int32_t ReadDateFields(const DateFields& d, int currentYear);

} // namespace mivora
