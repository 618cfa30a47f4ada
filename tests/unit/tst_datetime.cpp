// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/datetime.h"

#include <QTest>

using namespace mivora;

// Checks that day numbers, dates, weekdays and date-time values agree with each other: known days
// from a table, every day of four centuries there and back, dates that do not exist, and a time of
// day as a fraction.
class TestDateTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dayNumbers_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("weekday");
        // Numbering starts at 1, and Monday counts as weekday 2, so Friday 31 December 1999 gives
        // 6.
        QTest::newRow("first day of the calendar") << 1 << 1 << 1 << 1 << 2;
        QTest::newRow("1 January 1996, a Monday") << 1996 << 1 << 1 << 728659 << 2;
        QTest::newRow("leap day 2000") << 2000 << 2 << 29 << 730179 << 3;
        QTest::newRow("last day of 1999") << 1999 << 12 << 31 << 730119 << 6;
    }
    void dayNumbers() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, number);
        QFETCH(int, weekday);
        QCOMPARE(DayNumber(year, month, day), number);
        QCOMPARE(WeekdayOfDay(number), weekday);
        const CivilDate back = DateOfDay(number);
        QCOMPARE(back.year, year);
        QCOMPARE(back.month, month);
        QCOMPARE(back.day, day);
    }
    // The span holds 1800, 1900 and 2100, which have no 29 February, and 2000, which has one.
    void roundTripOverFourCenturies() {
        for (std::int32_t n = DayNumber(1800, 1, 1); n < DayNumber(2200, 1, 1); ++n) {
            const CivilDate d = DateOfDay(n);
            QCOMPARE(DayNumber(d.year, d.month, d.day), n);
        }
    }
    // Real days start at 1, which leaves 0 free to mean "no such date".
    void impossibleDatesHaveNoNumber() {
        QCOMPARE(DayNumber(1999, 2, 29), 0);
        QCOMPARE(DayNumber(1996, 13, 1), 0);
        QCOMPARE(DayNumber(1996, 4, 31), 0);
    }
    // 15:15 is 54900000 of the day's 86400000 milliseconds.
    void minuteValueIsTheSumOfDayAndFraction() {
        const double v = EncodeDateTime(1996, 1, 15, 15, 15);
        QCOMPARE(v, DayNumber(1996, 1, 15) + (15 * 3600000.0 + 15 * 60000.0) / 86400000.0);
    }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
