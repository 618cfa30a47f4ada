// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarmtext.h"

#include <QTest>

#include <limits>

using namespace mivora;

// Checks how an alarm record is put into words: the fixed-width line of the alarm list, the short
// text for the next due time, and the weekday names. Small builders fill a record, a data function
// pairs it with the exact string expected, and the test function of the same name compares the two
// row by row. Registering the record as a metatype lets it travel in a column of the data table.
// Rows marked damaged hold values outside the normal range and pin down the text they still give.
Q_DECLARE_METATYPE(mivora::AlarmRecord)

namespace {
// The date is the same for each kind, yet the expected lines show it for the once kind and not for
// the others.
AlarmRecord Alarm(std::int16_t kind, int h, int mi, const QString& text) {
    AlarmRecord r;
    r.AlarmKind = kind;
    r.StartTime = EncodeTime(h, mi);
    r.AlarmText = text;
    r.AlarmDate = DayNumber(1995, 12, 25);
    return r;
}
// Days count from 1 for Sunday, so 2 is Monday and 3 is Tuesday, and 9 reads Weekend. A which
// value of 1 reads every, 3 reads 2nd and 6 reads last.
AlarmRecord Recurs(int which, int day, const QString& text = QStringLiteral("meeting")) {
    AlarmRecord r = Alarm(kAlarmRecurs, 9, 0, text);
    r.RecursWhich = static_cast<std::int16_t>(which);
    r.RecursDay = static_cast<std::int16_t>(day);
    return r;
}
// Interval 1 reads min, while 2 and 7 both read hours. The day codes differ from those of Recurs:
// 9 is Wday and 10 is Wend here, but 9 is Weekend there.
AlarmRecord Every(int count, int interval, int day, const QString& text = QStringLiteral("stretch")) {
    AlarmRecord r = Alarm(kAlarmEvery, 12, 0, text);
    r.EveryCount = static_cast<std::int16_t>(count);
    r.EveryInterval = static_cast<std::int16_t>(interval);
    r.EveryDay = static_cast<std::int16_t>(day);
    return r;
}
QString Blanks(int n) {
    return QString(n, QLatin1Char(' '));
}
} // namespace

class TestAlarmText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listLine_data() {
        QTest::addColumn<AlarmRecord>("record");
        QTest::addColumn<QString>("line");
        const QString wake = QStringLiteral("Wake up");
        // Eight characters of time and three blanks come first, then a schedule padded to 23, so
        // the alarm text starts after 34 characters. Here the schedule takes 16 and 7 blanks fill
        // it up.
        QTest::newRow("once") << Alarm(kAlarmOnce, 9, 5, wake)
                              << QStringLiteral("09:05 AM   once on 12/25/95") + Blanks(7) + wake;
        QTest::newRow("daily") << Alarm(kAlarmDaily, 7, 0, wake)
                               << QStringLiteral("07:00 AM   Daily") + Blanks(18) + wake;
        QTest::newRow("every minutes")
            << Every(15, 1, 9) << QStringLiteral("12:00 PM   every 15 min on Wday   stretch");
        // This schedule is 22 characters long, which leaves a single blank before the text.
        QTest::newRow("every hours, the longest schedule")
            << Every(23, 2, 10) << QStringLiteral("12:00 PM   every 23 hours on Wend stretch");
        QTest::newRow("an interval neither 1 nor 2 shows hours")
            << Every(2, 7, 8)
            << QStringLiteral("12:00 PM   every 2 hours on Evry") + Blanks(2) + QStringLiteral("stretch");
        QTest::newRow("recurs every")
            << Recurs(1, 2)
            << QStringLiteral("09:00 AM   on every Monday") + Blanks(8) + QStringLiteral("meeting");
        QTest::newRow("recurs 2nd") << Recurs(3, 3)
                                    << QStringLiteral("09:00 AM   on 2nd Tuesday") + Blanks(9) +
                                           QStringLiteral("meeting");
        QTest::newRow("recurs last weekend")
            << Recurs(6, 9)
            << QStringLiteral("09:00 AM   on last Weekend") + Blanks(8) + QStringLiteral("meeting");
        QTest::newRow("past midnight")
            << Alarm(kAlarmDaily, 0, 5, wake) << QStringLiteral("12:05 AM   Daily") + Blanks(18) + wake;
        QTest::newRow("past noon") << Alarm(kAlarmDaily, 12, 30, wake)
                                   << QStringLiteral("12:30 PM   Daily") + Blanks(18) + wake;
        QTest::newRow("evening") << Alarm(kAlarmDaily, 23, 59, wake)
                                 << QStringLiteral("11:59 PM   Daily") + Blanks(18) + wake;
        QTest::newRow("empty text ends in blanks at column 34")
            << Alarm(kAlarmDaily, 7, 0, QString()) << QStringLiteral("07:00 AM   Daily") + Blanks(18);
        QTest::newRow("text kept as typed")
            << Alarm(kAlarmDaily, 7, 0, QStringLiteral("  CMD  PLAYWAVE "))
            << QStringLiteral("07:00 AM   Daily") + Blanks(18) + QStringLiteral("  CMD  PLAYWAVE ");
        // With no schedule there is no padding either, so the text follows directly after the
        // first 11 characters.
        QTest::newRow("damaged: an unknown kind has no schedule column")
            << Alarm(7, 7, 0, wake) << QStringLiteral("07:00 AM   Wake up");
        // The full schedule, ending in Wend, would be 25 characters. The cut drops its last two,
        // so the text keeps its column but touches the schedule.
        QTest::newRow("damaged: a long schedule is cut at 23")
            << Every(12345, 2, 10) << QStringLiteral("12:00 PM   every 12345 hours on Westretch");
        // Both words are empty but the blanks around them stay: "on" and two blanks make 4
        // characters, and 19 more reach 23.
        QTest::newRow("damaged: words outside the tables are empty")
            << Recurs(0, 12) << QStringLiteral("09:00 AM   on  ") + Blanks(19) + QStringLiteral("meeting");
        QTest::newRow("damaged: day abbreviation outside the table is empty")
            << Every(5, 1, 11)
            << QStringLiteral("12:00 PM   every 5 min on ") + Blanks(8) + QStringLiteral("stretch");
        // The time becomes eight blanks, which with the three separating ones gives the 11 before
        // Daily.
        AlarmRecord badTime = Alarm(kAlarmDaily, 7, 0, wake);
        badTime.StartTime = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("damaged: a start time that is no time keeps the columns")
            << badTime << Blanks(11) + QStringLiteral("Daily") + Blanks(18) + wake;
    }
    void listLine() {
        QFETCH(AlarmRecord, record);
        QFETCH(QString, line);
        QCOMPARE(AlarmListLine(record), line);
    }

    // Unlike the list line, this text has no leading zero on month or hour, while day and year
    // keep two digits, as in 1/01/00.
    void nextTimeText_data() {
        QTest::addColumn<double>("nextTime");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << EncodeDateTime(1996, 1, 22, 9, 0) << QStringLiteral("1/22/96 9:00 AM");
        QTest::newRow("noon, two-digit month")
            << EncodeDateTime(1999, 12, 5, 12, 0) << QStringLiteral("12/05/99 12:00 PM");
        QTest::newRow("midnight into 2000")
            << EncodeDateTime(2000, 1, 1, 0, 0) << QStringLiteral("1/01/00 12:00 AM");
        QTest::newRow("last minute of the day")
            << EncodeDateTime(1996, 2, 29, 23, 59) << QStringLiteral("2/29/96 11:59 PM");
        // Zero stands for no next time and gives an empty string, not a date.
        QTest::newRow("never due") << 0.0 << QString();
        QTest::newRow("damaged: not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
    }
    void nextTimeText() {
        QFETCH(double, nextTime);
        QFETCH(QString, text);
        AlarmRecord r;
        r.NextTime = nextTime;
        QCOMPARE(NextTimeText(r), text);
    }

    void dayNames() {
        const QStringList names = {QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                                   QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                   QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                   QStringLiteral("Saturday")};
        // The list counts from 0 and the days from 1, hence the shift by one.
        for (int day = 1; day <= 7; ++day)
            QCOMPARE(DayNameOf(day), names[day - 1]);
        QCOMPARE(DayNameOf(0), QString());
        QCOMPARE(DayNameOf(8), QString());
        // This ties the calendar to the name table: WeekdayOfDay has to give 2 for this date, or
        // the name would be wrong.
        QCOMPARE(DayNameOf(WeekdayOfDay(DayNumber(1996, 1, 1))), QStringLiteral("Monday"));
    }
};

QTEST_GUILESS_MAIN(TestAlarmText)
#include "tst_alarmtext.moc"
