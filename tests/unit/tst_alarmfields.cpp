// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarmfields.h"
#include "alarms/alarmorder.h"
#include "base/errors.h"

#include <QTest>

using namespace mivora;

// Checks the rules of the text fields in which an alarm's time and date are edited, and the order
// of alarms in a table of 50 slots. The rule tests run from tables: a row names an action, the
// fields before it and the text expected after it, and the test turns the name into a call and
// compares the fields as joined by Text. T, D and Alarm build the inputs. The two declarations let
// the field structs travel through the table columns as QVariant values.
Q_DECLARE_METATYPE(mivora::TimeFields)
Q_DECLARE_METATYPE(mivora::DateFields)

namespace {
TimeFields T(const char* h, const char* m, const char* ap) {
    return {QLatin1String(h), QLatin1String(m), QLatin1String(ap)};
}
DateFields D(const char* m, const char* d, const char* y) {
    // The day name starts empty, so an expected text that ends in a blank proves that the called
    // function wrote no day name.
    return {QLatin1String(m), QLatin1String(d), QLatin1String(y), {}};
}
QString Text(const TimeFields& f) {
    return f.Hour + ':' + f.Minute + ' ' + f.AmPm;
}
QString Text(const DateFields& d) {
    return d.Month + '/' + d.Day + '/' + d.Year + ' ' + d.DayName;
}

// The text is made from kind, hour and minute, as in "1 9:0", so comparing texts tells which alarm
// sits in a slot.
AlarmRecord Alarm(int kind, int hour, int minute = 0) {
    AlarmRecord r;
    r.AlarmKind = static_cast<std::int16_t>(kind);
    r.StartTime = EncodeTime(hour, minute);
    r.AlarmText = QStringLiteral("%1 %2:%3").arg(kind).arg(hour).arg(minute);
    return r;
}
} // namespace

class TestAlarmFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // op: the handler's action on the field; the row is given before and expected after.
    void timeRules_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<TimeFields>("before");
        QTest::addColumn<QString>("after");
        // Typed and code-set hours both go through HourChanged, and its flag makes the difference:
        // true leaves a single digit alone while the user may still be typing, false pads it.
        QTest::newRow("7 typed into the focused hour stays 7")
            << "hour-typed" << T("7", "00", "AM") << "7:00 AM";
        QTest::newRow("7 is padded once the hour is left") << "hour-exit" << T("7", "00", "AM") << "07:00 AM";
        // An hour out of range is replaced even while typing: 13 - 12 = 1, written as "01".
        QTest::newRow("13 typed shows 01 at once") << "hour-typed" << T("13", "00", "AM") << "01:00 AM";
        QTest::newRow("0 typed shows 12") << "hour-typed" << T("0", "00", "AM") << "12:00 AM";
        QTest::newRow("hour set from code is padded") << "hour-set" << T("9", "00", "AM") << "09:00 AM";
        // The half of the day changes between 11 and 12, not between 12 and 1: 11:59 AM goes to
        // 12:00 PM, while 12:59 PM goes to 01:00 PM.
        QTest::newRow("minute 59 at 11 AM up gives 12:00 PM")
            << "minute-up" << T("11", "59", "AM") << "12:00 PM";
        QTest::newRow("minute 00 at 12 PM down gives 11:59 AM")
            << "minute-down" << T("12", "00", "PM") << "11:59 AM";
        // Going back from 1 to 12 stays in the same half, so the marker remains AM.
        QTest::newRow("minute 00 at 1 AM down gives 12:59 AM")
            << "minute-down" << T("01", "00", "AM") << "12:59 AM";
        QTest::newRow("minute 59 at 12 PM up gives 1:00 PM")
            << "minute-up" << T("12", "59", "PM") << "01:00 PM";
        // The surplus is not kept: 75 gives the next hour at minute 00, not 15.
        QTest::newRow("75 typed into the minute carries")
            << "minute-typed" << T("03", "75", "PM") << "04:00 PM";
        QTest::newRow("minute 5 is padded on exit") << "minute-exit" << T("03", "5", "PM") << "03:05 PM";
        QTest::newRow("hour up from 11 AM gives 12 PM") << "hour-up" << T("11", "30", "AM") << "12:30 PM";
        QTest::newRow("hour up from 12 PM gives 1 PM") << "hour-up" << T("12", "30", "PM") << "01:30 PM";
        // The hour arrows do flip the marker at midnight too, and leave the minute as it is.
        QTest::newRow("hour up from 11 PM gives 12 AM") << "hour-up" << T("11", "30", "PM") << "12:30 AM";
        QTest::newRow("hour down from 12 AM gives 11 PM") << "hour-down" << T("12", "30", "AM") << "11:30 PM";
        QTest::newRow("hour down from 1 AM gives 12 AM") << "hour-down" << T("01", "30", "AM") << "12:30 AM";
        QTest::newRow("start hour exit wraps 13") << "start-hour-exit" << T("13", "00", "AM") << "01:00 AM";
        QTest::newRow("leaving AM/PM with p shows PM") << "ampm-exit" << T("12", "00", "p") << "12:00 PM";
        QTest::newRow("leaving AM/PM with a shows AM") << "ampm-exit" << T("12", "00", "a") << "12:00 AM";
        // Empty text falls to PM, so only the row with "a" ends as AM.
        QTest::newRow("leaving AM/PM emptied shows PM") << "ampm-exit" << T("12", "00", "") << "12:00 PM";
        QTest::newRow("AM/PM arrow on AM gives PM") << "ampm-step" << T("12", "00", "AM") << "12:00 PM";
        // The arrow is strict about case: "AM" turns into "PM", but "am" turns into "AM".
        QTest::newRow("AM/PM arrow on lower-case am gives AM")
            << "ampm-step" << T("12", "00", "am") << "12:00 AM";
    }
    void timeRules() {
        QFETCH(QString, op);
        QFETCH(TimeFields, before);
        QFETCH(QString, after);
        TimeFields f = before;
        // The names must match those in the table, since an unknown one leaves the fields as they
        // were.
        if (op == "hour-typed")
            HourChanged(f, true);
        else if (op == "hour-set")
            HourChanged(f, false);
        else if (op == "hour-exit")
            HourExited(f, false);
        else if (op == "start-hour-exit")
            HourExited(f, true);
        else if (op == "minute-typed")
            MinuteChanged(f);
        else if (op == "minute-exit")
            MinuteExited(f);
        else if (op == "minute-up" || op == "minute-down")
            MinuteStep(f, op == "minute-up" ? 1 : -1);
        else if (op == "hour-up" || op == "hour-down")
            HourStep(f, op == "hour-up" ? 1 : -1);
        else if (op == "ampm-exit")
            AmPmExited(f);
        else if (op == "ampm-step")
            AmPmStep(f);
        QCOMPARE(Text(f), after);
    }

    void lettersInAFieldFailWithTheConversionMessage() {
        TimeFields f = T("x", "00", "AM");
        try {
            HourChanged(f, true);
            // Reached only when nothing was thrown; QFAIL records the failure and returns.
            QFAIL("no error");
        } catch (const RunError& e) {
            QCOMPARE(e.Message(), QStringLiteral("'x' is not a valid integer value"));
        }
        QCOMPARE(f.Hour, QStringLiteral("x")); // the text stays as typed
    }

    void readTime_data() {
        QTest::addColumn<TimeFields>("row");
        QTest::addColumn<int>("minutes"); // -1: the invalid-time error
        // Hour 12 with AM counts as 0, so the result is 0 * 60 + 5 = 5 minutes after midnight.
        QTest::newRow("12 AM is midnight") << T("12", "05", "AM") << 5;
        QTest::newRow("12 PM is noon") << T("12", "30", "PM") << 12 * 60 + 30;
        QTest::newRow("7:45 PM") << T("07", "45", "PM") << 19 * 60 + 45;
        QTest::newRow("lower-case marker") << T("07", "45", "pm") << 19 * 60 + 45;
        // Reading corrects nothing: the 75 that carries into the hour while typing is an error
        // here.
        QTest::newRow("minute 75 is no time") << T("07", "75", "PM") << -1;
        QTest::newRow("hour 13 PM is no time") << T("13", "00", "PM") << -1;
        QTest::newRow("a marker that is neither") << T("07", "00", "XY") << -1;
    }
    void readTime() {
        QFETCH(TimeFields, row);
        QFETCH(int, minutes);
        // The error rows carry no time to compare. Their message quotes the whole row, as in
        // "'07:75 PM' is not a valid time".
        if (minutes < 0) {
            try {
                (void)ReadTimeFields(row);
                QFAIL("no error");
            } catch (const RunError& e) {
                QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid time").arg(Text(row)));
            }
            return;
        }
        QCOMPARE(ReadTimeFields(row), EncodeTime(minutes / 60, minutes % 60));
        // On the way back the hour must have two characters, so a one-digit hour needs its leading
        // zero.
        QCOMPARE(TimeFieldsOf(EncodeTime(minutes / 60, minutes % 60)).Hour.size(), 2);
    }

    void dateRules_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<DateFields>("before");
        QTest::addColumn<int>("currentYear");
        QTest::addColumn<QString>("after");
        // Unlike the hour, a typed month is padded at once, and the day name is filled in with it.
        QTest::newRow("9 typed into the month shows 09 at once")
            << "month-typed" << D("9", "15", "96") << 1996 << "09/15/96 Sunday";
        QTest::newRow("month 13 wraps to January")
            << "month-typed" << D("13", "15", "96") << 1996 << "01/15/96 Monday";
        // The month wraps by itself: 12 goes to 01 and the year stays 96.
        QTest::newRow("December up is January of the same year")
            << "month-up" << D("12", "15", "96") << 1996 << "01/15/96 Monday";
        QTest::newRow("January down is December of the same year")
            << "month-down" << D("01", "15", "96") << 1996 << "12/15/96 Sunday";
        // A change of month moves a day that is too large back to the last valid one, here 29
        // because 1996 is a leap year.
        QTest::newRow("month to February pulls day 31 back to 29 in a leap year")
            << "month-typed" << D("2", "31", "96") << 1996 << "02/29/96 Thursday";
        QTest::newRow("month to February pulls day 31 back to 28")
            << "month-typed" << D("2", "31", "95") << 1995 << "02/28/95 Tuesday";
        // Leaving the day field works the other way: a day that is too large becomes the 1st, and
        // the month does not advance.
        QTest::newRow("day 31 in April left goes forward to the 1st")
            << "day-exit" << D("04", "31", "96") << 1996 << "04/01/96 Monday";
        QTest::newRow("day 45 left becomes the 1st")
            << "day-exit" << D("04", "45", "96") << 1996 << "04/01/96 Monday";
        // A day below the range wraps to the end, which is 29 for February 1996.
        QTest::newRow("day 0 left becomes the last of the month")
            << "day-exit" << D("02", "0", "96") << 1996 << "02/29/96 Thursday";
        QTest::newRow("day 7 left is padded")
            << "day-exit" << D("02", "7", "96") << 1996 << "02/07/96 Wednesday";
        // The day arrows wrap inside the month, so month and year stay as they are.
        QTest::newRow("day 1 of February 1995 down gives the 28th")
            << "day-down" << D("02", "01", "95") << 1995 << "02/28/95 Tuesday";
        QTest::newRow("day 29 of February 1996 up gives the 1st")
            << "day-up" << D("02", "29", "96") << 1996 << "02/01/96 Thursday";
        // The century comes from the current year: with 2003, "99" means 2099, when June 15 is a
        // Monday. In 1999 it was a Tuesday, so the day name shows which century was used.
        QTest::newRow("year 00 down gives 99")
            << "year-down" << D("06", "15", "00") << 2003 << "06/15/99 Monday";
        QTest::newRow("year 99 up gives 00, the century unchanged")
            << "year-up" << D("06", "15", "99") << 2003 << "06/15/00 Thursday";
        QTest::newRow("in the 2000s 02/29/00 is a date")
            << "year-up" << D("02", "29", "99") << 2003 << "02/29/00 Tuesday";
        // With 1996 as the current year, "00" means 1900, which was no leap year, so day 29 falls
        // to 28. The row above reads the same digits as 2000, which was one.
        QTest::newRow("in the 1900s 02/29/00 is not: back to the 28th")
            << "year-up" << D("02", "29", "99") << 1996 << "02/28/00 Wednesday";
        QTest::newRow("leap day to a common year falls to the 28th")
            << "year-up" << D("02", "29", "96") << 1996 << "02/28/97 Friday";
        // Day 30 does not exist in February, yet it stays: without a usable year no field is
        // corrected and no day name is written.
        QTest::newRow("a letter in the year leaves the fields")
            << "year-typed" << D("02", "30", "x") << 1996 << "02/30/x ";
        QTest::newRow("an emptied year leaves the fields")
            << "year-typed" << D("02", "30", "") << 1996 << "02/30/ ";
        QTest::newRow("a negative year leaves the fields")
            << "year-typed" << D("02", "30", "-1") << 1996 << "02/30/-1 ";
        // Searching backward from -5 never meets a valid day, so FixAlarmDate returns false and
        // writes nothing.
        QTest::newRow("a day below 1 backward ends unchanged")
            << "fix-back" << D("02", "-5", "96") << 1996 << "02/-5/96 ";
    }
    void dateRules() {
        QFETCH(QString, op);
        QFETCH(DateFields, before);
        QFETCH(int, currentYear);
        QFETCH(QString, after);
        DateFields d = before;
        // The year field has two digits, so `currentYear` is passed along to settle the century.
        if (op == "month-typed")
            MonthChanged(d, currentYear);
        else if (op == "month-up" || op == "month-down")
            MonthStep(d, op == "month-up" ? 1 : -1, currentYear);
        else if (op == "day-exit")
            DayExited(d, currentYear);
        else if (op == "day-up" || op == "day-down")
            DayStep(d, op == "day-up" ? 1 : -1, currentYear);
        else if (op == "year-up" || op == "year-down")
            YearStep(d, op == "year-up" ? 1 : -1, currentYear);
        else if (op == "year-typed")
            YearChanged(d, currentYear);
        else if (op == "fix-back")
            QVERIFY(!FixAlarmDate(d, false, currentYear));
        QCOMPARE(Text(d), after);
    }

    void fixAlarmDateWritesTheDayOnlyWhenItMoves() {
        // The 5th is valid, so the text keeps its leading zero; a rewritten day would come out as
        // "5".
        DateFields d = D("04", "05", "96");
        QVERIFY(FixAlarmDate(d, false, 1996));
        QCOMPARE(d.Day, QStringLiteral("05"));
        d.Day = QStringLiteral("31");
        QVERIFY(FixAlarmDate(d, false, 1996));
        QCOMPARE(d.Day, QStringLiteral("30")); // unpadded decimal; 30 needs none
        // February 1996 ends on the 29th, so the day steps back by one and the day name is set to
        // match.
        d = D("02", "30", "96");
        QVERIFY(FixAlarmDate(d, false, 1996));
        QCOMPARE(Text(d), QStringLiteral("02/29/96 Thursday"));
    }

    void todayOnJanuaryFifth() {
        // Starts from another month, day and year, so that each field has to be overwritten, with
        // padding and the day name.
        DateFields d = D("12", "31", "95");
        SetTodayFields(d, QDate(1996, 1, 5));
        QCOMPARE(Text(d), QStringLiteral("01/05/96 Friday"));
    }

    void readDate() {
        // Valid only because 2003 makes "00" the leap year 2000.
        QCOMPARE(ReadDateFields(D("02", "29", "00"), 2003), DayNumber(2000, 2, 29));
        // A day without a leading zero is accepted.
        QCOMPARE(ReadDateFields(D("01", "5", "97"), 1996), DayNumber(1997, 1, 5));
        // Reading does not move a wrong day to the 28th as the field rules do; it throws, with the
        // text in the message.
        try {
            (void)ReadDateFields(D("02", "30", "95"), 1996);
            QFAIL("no error");
        } catch (const RunError& e) {
            QCOMPARE(e.Message(), QStringLiteral("'02/30/95' is not a valid date"));
        }
    }

    // The sorted insertion: Once 9:00, Once 11:00, Daily 7:00 in slots 1 to 3.
    void insertInOrder_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("slot");
        // Slots count from 1. The rows fit one rule: an alarm goes before the first one of its
        // group that starts at the same time or later, where Once is one group and Recurs with
        // Daily the other. If there is none, it goes to the end.
        QTest::newRow("Once 10:00 between the two Once alarms") << 1 << 10 << 2;
        // No Once alarm starts at 12:00 or later, so it goes to the end, past the Daily one.
        QTest::newRow("Once 12:00 behind the Daily alarm") << 1 << 12 << 4;
        // Earlier than all three, yet it passes both Once alarms, as they are of the other group.
        QTest::newRow("Recurs 6:00 before the Daily alarm") << 2 << 6 << 3;
        QTest::newRow("Recurs 8:00 behind it") << 2 << 8 << 4;
        // With equal starts the new alarm comes first.
        QTest::newRow("Once at 9:00 before the equal start") << 1 << 9 << 1;
    }
    void insertInOrder() {
        QFETCH(int, kind);
        QFETCH(int, hour);
        QFETCH(int, slot);
        AlarmSlots t{};
        t[0] = Alarm(1, 9);
        t[1] = Alarm(1, 11);
        t[2] = Alarm(4, 7);
        const AlarmRecord added = Alarm(kind, hour);
        QCOMPARE(InsertInOrder(t, added), slot);
        QCOMPARE(UsedSlotCount(t), 4);
        // The returned slot counts from 1 and the array from 0.
        QCOMPARE(t[slot - 1].AlarmText.Text(), added.AlarmText.Text());
    }

    void aFullTableTakesNothingAndAFiftiethAlarmIsPlaced() {
        AlarmSlots t{};
        for (int i = 0; i < 49; ++i)
            t[i] = Alarm(1, 0, i);
        // Sorting after all 49, it lands in slot 50.
        QCOMPARE(InsertInOrder(t, Alarm(4, 23)), 50);
        // A copy from before the refused insertion, to compare slot by slot.
        const AlarmSlots full = t;
        // 0 means that nothing was placed. This alarm would sort to the front, so a wrongly
        // shifted table would differ from slot 2 on.
        QCOMPARE(InsertInOrder(t, Alarm(1, 0)), 0);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(t[i].AlarmText.Text(), full[i].AlarmText.Text());
    }

    void removeAndCompact() {
        AlarmSlots t{};
        t[0] = Alarm(1, 1);
        t[2] = Alarm(1, 3); // a gap in slot 2, as a hand-made file may have
        t[49] = Alarm(4, 5);
        // Slots 1, 3 and 50 become 1, 2 and 3 in the same order.
        CompactSlots(t);
        QCOMPARE(UsedSlotCount(t), 3);
        QCOMPARE(t[1].AlarmText.Text(), Alarm(1, 3).AlarmText.Text());
        QCOMPARE(t[2].AlarmText.Text(), Alarm(4, 5).AlarmText.Text());
        // The slot counts from 1 here as well, and the alarms behind it move up, so the one from
        // slot 2 is now in slot 1.
        RemoveSlot(t, 1);
        QCOMPARE(UsedSlotCount(t), 2);
        QCOMPARE(t[0].AlarmText.Text(), Alarm(1, 3).AlarmText.Text());
        // Slot 50 held an alarm before compacting, so its old place must have been emptied, not
        // just copied from.
        QCOMPARE(t[49].AlarmKind, kAlarmEmpty);
    }
};

QTEST_GUILESS_MAIN(TestAlarmFields)
#include "tst_alarmfields.moc"
