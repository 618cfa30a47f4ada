// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/schedule.h"
#include "fakes.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <cmath>
#include <ctime>
#include <limits>

using namespace mivora;

// Lets QTest store whole records in a data column and fetch them again. It has to stand outside
// any namespace and ahead of the first use of such a column.
Q_DECLARE_METATYPE(mivora::AlarmRecord)

namespace {
// Common ground for the builders below. StopActive is left at 0, so the stop time has no say until
// WithStop turns it on.
AlarmRecord Base(std::int16_t kind, int h, int mi) {
    AlarmRecord r;
    r.AlarmKind = kind;
    r.StartTime = EncodeTime(h, mi);
    r.StopTime = EncodeTime(12, 0); // what the dialog leaves in the stop fields
    // A Monday, the day most rows play on; Once puts its own date in its place.
    r.AlarmDate = DayNumber(1996, 1, 15);
    r.Active = 1;
    return r;
}
AlarmRecord Once(int y, int mo, int d, int h, int mi) {
    AlarmRecord r = Base(kAlarmOnce, h, mi);
    r.AlarmDate = DayNumber(y, mo, d);
    return r;
}
// As the rows use them, which 1 means every, 2 the 1st, 3 the 2nd, 5 the 4th and 6 the last; day 1
// is Sunday, 2 Monday and so on, 8 a weekday and 9 a weekend day.
AlarmRecord Recurs(int which, int day, int h, int mi) {
    AlarmRecord r = Base(kAlarmRecurs, h, mi);
    r.RecursWhich = static_cast<std::int16_t>(which);
    r.RecursDay = static_cast<std::int16_t>(day);
    return r;
}
// Interval 1 counts minutes and 2 counts hours. Mind the day: 9 means weekdays here, but a weekend
// day in RecursDay.
AlarmRecord Every(int count, int interval, int day, int h, int mi) {
    AlarmRecord r = Base(kAlarmEvery, h, mi);
    r.EveryCount = static_cast<std::int16_t>(count);
    r.EveryInterval = static_cast<std::int16_t>(interval);
    r.EveryDay = static_cast<std::int16_t>(day);
    return r;
}
AlarmRecord Daily(int h, int mi) {
    return Base(kAlarmDaily, h, mi);
}
// Takes the record by value, as the two helpers below do, so a shared one such as quarterHours can
// be varied for one row without changing the others.
AlarmRecord WithStop(AlarmRecord r, int h, int mi, bool active = true) {
    r.StopTime = EncodeTime(h, mi);
    r.StopActive = active;
    return r;
}
// Sets the raw number, for start times that are no time of day at all, such as NaN or 1.5.
AlarmRecord WithStart(AlarmRecord r, double start) {
    r.StartTime = start;
    return r;
}
AlarmRecord WithNext(AlarmRecord r, double next) {
    r.NextTime = next;
    return r;
}

// Builds a local time, which initTestCase has pinned to UTC by the time the data functions run.
QDateTime At(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}
double Minute(int y, int mo, int d, int h, int mi) {
    return EncodeDateTime(y, mo, d, h, mi);
}

QString Describe(double v) {
    // Sorted out first, as the value stands for no date that could be printed.
    if (v == kNeverDue)
        return QStringLiteral("never due");
    const double day = std::floor(v);
    const CivilDate d = DateOfDay(static_cast<std::int32_t>(day));
    // Rounds because the fraction of a day is seldom exact in binary: 0.375 * 1440 gives 540,
    // which prints as 09:00, and a value a hair below still shows the same minute. The bits are
    // printed as well to tell two such values apart.
    const auto minute = std::llround((v - day) * 1440);
    return QStringLiteral("%1-%2-%3 %4:%5 (bits %6)")
        .arg(d.year)
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(minute / 60, 2, 10, QLatin1Char('0'))
        .arg(minute % 60, 2, 10, QLatin1Char('0'))
        .arg(std::bit_cast<quint64>(v), 0, 16);
}

// Due alarms are found by exact equality, so "close" is a failure.
bool SameBits(double a, double b) {
    // Compared as integers, a NaN equals the same NaN and 0.0 differs from -0.0, unlike with == on
    // doubles.
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}
// A macro, so that QVERIFY2 returns from the test itself and reports the line of the row's check.
// In a function it would leave just that function.
#define COMPARE_MINUTE(actual, expected)                                                                     \
    QVERIFY2(SameBits(actual, expected),                                                                     \
             qPrintable(QStringLiteral("got %1, expected %2").arg(Describe(actual), Describe(expected))))

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

// ComputeNextTime takes no time argument, so each test that calls it first puts a FakeClock in
// place and keeps it alive during the call. Results are compared bit by bit with values encoded
// straight from calendar dates.
class TestAlarmSchedule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Without daylight saving there is no skipped or doubled hour, so each local time in the
        // rows and in the random test exists exactly once, whatever the machine's own zone is.
        qputenv("TZ", "UTC");
        tzset();
    }

    // Each row gives a record, the present moment, whether a missed start may be caught up, and
    // the expected NextTime.
    void nextTime_data() {
        QTest::addColumn<AlarmRecord>("record");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("catchUp");
        QTest::addColumn<double>("expected");

        const AlarmRecord christmas = Once(1995, 12, 25, 7, 30);
        QTest::newRow("once on a date ahead")
            << christmas << At(1995, 12, 1, 12, 0) << false << Minute(1995, 12, 25, 7, 30);
        // For this kind the result is the date plus the start time, without regard to now, so
        // computing it again after firing does not move it.
        QTest::newRow("once recomputed after firing gives the same minute")
            << christmas << At(1995, 12, 25, 7, 30, 0, 300) << false << Minute(1995, 12, 25, 7, 30);
        QTest::newRow("once on a passed date stays in the past")
            << christmas << At(1996, 1, 15, 8, 0) << false << Minute(1995, 12, 25, 7, 30);
        // 8:12:40 lies between the start at 7:00 and the enabled stop at 9:00, so the alarm
        // becomes due in the present minute, with the seconds dropped.
        QTest::newRow("once caught up on its own date")
            << WithStop(Once(1996, 1, 15, 7, 0), 9, 0) << At(1996, 1, 15, 8, 12, 40) << true
            << Minute(1996, 1, 15, 8, 12);

        const AlarmRecord mondays = Recurs(1, 2, 9, 0);
        // 15 January 1996 is a Monday. Its 9:00 went by 400 ms ago, so the next one is 7 days on.
        QTest::newRow("every Monday right after firing")
            << mondays << At(1996, 1, 15, 9, 0, 0, 400) << false << Minute(1996, 1, 22, 9, 0);
        // A start equal to now counts as passed. Otherwise an alarm computed anew in the minute it
        // fires could get the same minute again.
        QTest::newRow("every Monday at the very start of its minute is not ahead")
            << mondays << At(1996, 1, 15, 9, 0, 0, 0) << false << Minute(1996, 1, 22, 9, 0);
        QTest::newRow("every Monday a second before its start")
            << mondays << At(1996, 1, 15, 8, 59, 59) << false << Minute(1996, 1, 15, 9, 0);
        QTest::newRow("every Monday caught up")
            << WithStop(Recurs(1, 2, 7, 0), 9, 0) << At(1996, 1, 15, 8, 12, 40) << true
            << Minute(1996, 1, 15, 8, 12);
        // The Tuesdays of January are the 2nd, 9th and so on, so on the 10th the second one is
        // gone. In February they are the 6th and the 13th.
        QTest::newRow("2nd Tuesday passed this month")
            << Recurs(3, 3, 8, 0) << At(1996, 1, 10, 12, 0) << false << Minute(1996, 2, 13, 8, 0);
        QTest::newRow("2nd Tuesday still ahead")
            << Recurs(3, 3, 8, 0) << At(1996, 1, 9, 7, 0) << false << Minute(1996, 1, 9, 8, 0);
        QTest::newRow("1st Monday after its start on that Monday")
            << Recurs(2, 2, 9, 0) << At(1996, 1, 1, 10, 0) << false << Minute(1996, 2, 5, 9, 0);
        // February 1996 has 29 days. Stepping a month ahead while keeping day 31 would run past it
        // into March and miss the 5th.
        QTest::newRow("1st Monday computed on 31 January")
            << Recurs(2, 2, 9, 0) << At(1996, 1, 31, 12, 0) << false << Minute(1996, 2, 5, 9, 0);
        // Weekend days count one by one: the 6th, 7th, 13th and 14th, so the fourth is a Sunday.
        QTest::newRow("4th weekend day counts Saturdays and Sundays")
            << Recurs(5, 9, 10, 0) << At(1996, 1, 1, 0, 0) << false << Minute(1996, 1, 14, 10, 0);
        QTest::newRow("last Friday still ahead")
            << Recurs(6, 6, 17, 0) << At(1996, 1, 20, 12, 0) << false << Minute(1996, 1, 26, 17, 0);
        QTest::newRow("last Friday passed goes to next month's")
            << Recurs(6, 6, 17, 0) << At(1996, 1, 27, 12, 0) << false << Minute(1996, 2, 23, 17, 0);
        // 31 December 1995 is itself the last Sunday, but its 9:00 has passed by noon. Both month
        // and year must step.
        QTest::newRow("last Sunday across the year end")
            << Recurs(6, 1, 9, 0) << At(1995, 12, 31, 12, 0) << false << Minute(1996, 1, 28, 9, 0);
        // Friday the 29th is the last weekday, as the 30th and 31st are a weekend. An hour after
        // its start the next is Wednesday, 31 January.
        QTest::newRow("last weekday across the year end")
            << Recurs(6, 8, 17, 0) << At(1995, 12, 29, 18, 0) << false << Minute(1996, 1, 31, 17, 0);
        QTest::newRow("every Thursday onto the leap day")
            << Recurs(1, 5, 9, 0) << At(1996, 2, 28, 12, 0) << false << Minute(1996, 2, 29, 9, 0);
        // Neither the day nor the clock is looked at: the 17th is a Wednesday although RecursDay
        // says Monday, and 9:00 is already three hours past.
        QTest::newRow("which outside the table takes today")
            << Recurs(7, 2, 9, 0) << At(1996, 1, 17, 12, 0) << false << Minute(1996, 1, 17, 9, 0);

        const AlarmRecord quarterHours = Every(15, 1, 9, 9, 0);
        // Steps are counted from the start time: 9:00 plus five times 15 minutes is 10:15, the
        // first step after 10:07:30.
        QTest::newRow("every 15 minutes on weekdays")
            << quarterHours << At(1996, 1, 15, 10, 7, 30) << false << Minute(1996, 1, 15, 10, 15);
        // The next step would be 10:15, past the stop at 10:00, so the alarm waits for the start
        // on the next allowed day.
        QTest::newRow("every 15 minutes past an enabled stop time")
            << WithStop(quarterHours, 10, 0) << At(1996, 1, 15, 10, 7, 30) << false
            << Minute(1996, 1, 16, 9, 0);
        QTest::newRow("every 15 minutes saved a few seconds into its start minute")
            << quarterHours << At(1996, 1, 15, 9, 0, 5) << false << Minute(1996, 1, 15, 9, 15);
        // Re-armed by the pass of the minute it fired in: read at that minute's very first
        // millisecond it must still move on, or it would never come due again.
        QTest::newRow("every 15 minutes re-armed at the first millisecond of a step")
            << quarterHours << At(1996, 1, 15, 9, 30, 0, 0) << false << Minute(1996, 1, 15, 9, 45);
        QTest::newRow("every 15 minutes before the start")
            << quarterHours << At(1996, 1, 15, 8, 0) << false << Minute(1996, 1, 15, 9, 0);
        // 20 January is a Saturday, so the first start is on Monday the 22nd.
        QTest::newRow("every 15 minutes on a day outside the set")
            << quarterHours << At(1996, 1, 20, 12, 0) << false << Minute(1996, 1, 22, 9, 0);
        // With catch-up the other kinds would take 9:07; here the next regular step comes soon
        // enough and wins.
        QTest::newRow("catch-up plays no part for Every")
            << quarterHours << At(1996, 1, 15, 9, 7) << true << Minute(1996, 1, 15, 9, 15);
        // 20:00 plus 5 hours falls on the next day at 1:00, and such a step still counts.
        QTest::newRow("every 5 hours steps past midnight")
            << Every(5, 2, 8, 20, 0) << At(1996, 1, 15, 20, 0, 0, 500) << false << Minute(1996, 1, 16, 1, 0);
        // The chain of steps is not carried on from 1:00 to 6:00. On the new day the alarm waits
        // for its own start at 20:00.
        QTest::newRow("every 5 hours after the step past midnight")
            << Every(5, 2, 8, 20, 0) << At(1996, 1, 16, 1, 0, 0, 300) << false << Minute(1996, 1, 16, 20, 0);
        // The step at 1:00 would fall on Saturday, which is not in the set, so it is dropped and
        // the alarm goes on to Monday's start.
        QTest::newRow("every 5 hours on weekdays from a Friday evening")
            << Every(5, 2, 9, 20, 0) << At(1996, 1, 19, 20, 0, 0, 500) << false << Minute(1996, 1, 22, 20, 0);
        QTest::newRow("every 30 minutes into the next day")
            << Every(30, 1, 8, 23, 0) << At(1996, 1, 15, 23, 40) << false << Minute(1996, 1, 16, 0, 0);
        QTest::newRow("every 30 minutes just after midnight")
            << Every(30, 1, 8, 23, 0) << At(1996, 1, 16, 0, 0, 0, 300) << false << Minute(1996, 1, 16, 23, 0);
        QTest::newRow("every 1 minute late in the day")
            << Every(1, 1, 8, 0, 0) << At(1996, 12, 31, 23, 59, 30) << false << Minute(1997, 1, 1, 0, 0);
        // The stop minute itself still belongs to the window, so 17:00 is a valid step.
        QTest::newRow("every hour reaches an enabled stop minute")
            << WithStop(Every(1, 2, 8, 9, 0), 17, 0) << At(1996, 1, 15, 16, 30) << false
            << Minute(1996, 1, 15, 17, 0);
        QTest::newRow("every hour after firing at its stop minute")
            << WithStop(Every(1, 2, 8, 9, 0), 17, 0) << At(1996, 1, 15, 17, 0, 0, 400) << false
            << Minute(1996, 1, 16, 9, 0);
        // The step after 10:00 is 11:00, later than the stop at 10:45, so the day is over although
        // the stop has not been reached yet.
        QTest::newRow("no step after an enabled stop time")
            << WithStop(Every(1, 2, 8, 9, 0), 10, 45) << At(1996, 1, 15, 10, 0, 0, 400) << false
            << Minute(1996, 1, 16, 9, 0);
        // The same record with StopActive off: the stop time is still in it, but 11:00 is taken.
        QTest::newRow("a disabled stop time lets the steps go on")
            << WithStop(Every(1, 2, 8, 9, 0), 10, 45, false) << At(1996, 1, 15, 10, 0, 0, 400) << false
            << Minute(1996, 1, 15, 11, 0);

        const AlarmRecord sevenToNine = WithStop(Daily(7, 0), 9, 0);
        QTest::newRow("daily a second before its start")
            << Daily(7, 0) << At(1996, 1, 15, 6, 59, 59) << false << Minute(1996, 1, 15, 7, 0);
        QTest::newRow("daily just after its start")
            << Daily(7, 0) << At(1996, 1, 15, 7, 0, 0, 200) << false << Minute(1996, 1, 16, 7, 0);
        QTest::newRow("daily across the year end")
            << Daily(7, 0) << At(1999, 12, 31, 8, 0) << false << Minute(2000, 1, 1, 7, 0);
        QTest::newRow("daily caught up at start-up")
            << sevenToNine << At(1996, 1, 15, 8, 12, 40) << true << Minute(1996, 1, 15, 8, 12);
        // The same moment as the row above but with catch-up off: today's 7:00 is lost and
        // tomorrow's is taken.
        QTest::newRow("daily at start-up without Auto Start")
            << sevenToNine << At(1996, 1, 15, 8, 12, 40) << false << Minute(1996, 1, 16, 7, 0);
        // 9:05 is past the stop at 9:00, so the occurrence is over and catch-up has nothing to
        // bring back.
        QTest::newRow("daily started after its stop time")
            << sevenToNine << At(1996, 1, 15, 9, 5) << true << Minute(1996, 1, 16, 7, 0);
        // The stop at 2:00 comes before the start at 22:00, so no time of the same day lies
        // between them. At 23:00 the alarm therefore moves on to the next evening, and at 1:00 in
        // the next row it waits for 22:00 that day.
        QTest::newRow("overnight window never catches up late")
            << WithStop(Daily(22, 0), 2, 0) << At(1996, 1, 15, 23, 0) << true << Minute(1996, 1, 16, 22, 0);
        QTest::newRow("overnight window never catches up early")
            << WithStop(Daily(22, 0), 2, 0) << At(1996, 1, 15, 1, 0) << true << Minute(1996, 1, 15, 22, 0);

        const QDateTime later = At(1996, 1, 15, 10, 7, 30);
        // From here on each row breaks one value of an otherwise good record. The answer must be
        // kNeverDue rather than an endless search for a day or step that cannot come.
        QTest::newRow("damaged: RecursDay 0") << Recurs(1, 0, 9, 0) << later << false << kNeverDue;
        QTest::newRow("damaged: RecursDay 10 with last")
            << Recurs(6, 10, 9, 0) << later << false << kNeverDue;
        QTest::newRow("damaged: EveryDay 0") << Every(15, 1, 0, 9, 0) << later << false << kNeverDue;
        QTest::newRow("damaged: EveryDay 11") << Every(15, 1, 11, 9, 0) << later << false << kNeverDue;
        // A count of 0 or less would not move the steps forward, so stepping until past now would
        // not end.
        QTest::newRow("damaged: EveryCount 0") << Every(0, 1, 8, 9, 0) << later << false << kNeverDue;
        QTest::newRow("damaged: negative EveryCount") << Every(-5, 1, 8, 9, 0) << later << false << kNeverDue;
        // The limits are 59 minutes and 23 hours; this row and the next each take the first value
        // beyond.
        QTest::newRow("damaged: 60 minutes") << Every(60, 1, 8, 9, 0) << later << false << kNeverDue;
        QTest::newRow("damaged: 24 hours") << Every(24, 2, 8, 9, 0) << later << false << kNeverDue;
        QTest::newRow("damaged: EveryInterval 3") << Every(15, 3, 8, 9, 0) << later << false << kNeverDue;
        QTest::newRow("damaged: start time not a number")
            << WithStart(Daily(7, 0), kNaN) << later << false << kNeverDue;
        QTest::newRow("damaged: start time beyond a day")
            << WithStart(Recurs(1, 2, 7, 0), 1.5) << later << false << kNeverDue;
        AlarmRecord farOnce = Once(1996, 1, 15, 7, 0);
        // Far outside the range of a 32-bit day number, so it has to be turned down before any
        // conversion to an integer.
        farOnce.AlarmDate = 1e300;
        QTest::newRow("damaged: once date beyond the calendar") << farOnce << later << false << kNeverDue;
    }
    void nextTime() {
        QFETCH(AlarmRecord, record);
        QFETCH(QDateTime, now);
        QFETCH(bool, catchUp);
        QFETCH(double, expected);
        // Not used by name again, but it has to stay in scope: it supplies the present moment for
        // the call below.
        const test::FakeClock clock(now);
        // A stale value that no row expects, so a path that returns without setting NextTime is
        // caught, above all in the never-due rows.
        record.NextTime = 12345.0;
        ComputeNextTime(record, catchUp);
        COMPARE_MINUTE(record.NextTime, expected);
    }

    // No clock appears in this test: the stop moment follows from the record alone, mainly from
    // its NextTime.
    void stopDateTime_data() {
        QTest::addColumn<AlarmRecord>("record");
        QTest::addColumn<double>("expected");
        const AlarmRecord sevenToNine = WithStop(Daily(7, 0), 9, 0);
        QTest::newRow("stop later the same day")
            << WithNext(sevenToNine, Minute(1996, 1, 15, 7, 0)) << Minute(1996, 1, 15, 9, 0);
        // The occurrence was moved from 7:00 to 8:12, but the stop stays at 9:00 of the same day
        // and is not pushed back by the delay.
        QTest::newRow("caught-up occurrence keeps its day")
            << WithNext(sevenToNine, Minute(1996, 1, 15, 8, 12)) << Minute(1996, 1, 15, 9, 0);
        QTest::newRow("computed whether or not the stop is enabled")
            << WithNext(WithStop(Daily(7, 0), 9, 0, false), Minute(1996, 1, 15, 7, 0))
            << Minute(1996, 1, 15, 9, 0);
        QTest::newRow("stop equal to start is the same minute")
            << WithNext(WithStop(Daily(9, 0), 9, 0), Minute(1996, 1, 15, 9, 0)) << Minute(1996, 1, 15, 9, 0);
        // 2:00 is earlier than 22:00, so it belongs to the following day, here 1 January 2000.
        QTest::newRow("stop before start falls on the next day, across the year end")
            << WithNext(WithStop(Daily(22, 0), 2, 0), Minute(1999, 12, 31, 22, 0))
            << Minute(2000, 1, 1, 2, 0);
        QTest::newRow("never-due alarm has no stop moment") << WithNext(sevenToNine, kNeverDue) << kNeverDue;
        // A NaN is unequal to everything, kNeverDue included, so comparing with that value alone
        // would not catch it.
        QTest::newRow("damaged NextTime has no stop moment") << WithNext(sevenToNine, kNaN) << kNeverDue;
    }
    void stopDateTime() {
        QFETCH(AlarmRecord, record);
        QFETCH(double, expected);
        ComputeStopDateTime(record);
        COMPARE_MINUTE(record.StopDateTime, expected);
    }

    void stopBeforeNextTimeOnFiring() {
        // The dispatcher's order: the stop of the occurrence firing now, then the next occurrence.
        const test::FakeClock clock(At(1996, 1, 15, 7, 0, 0, 300));
        AlarmRecord r = WithStop(Daily(7, 0), 9, 0);
        r.NextTime = Minute(1996, 1, 15, 7, 0);
        // Has to run first because it reads NextTime. After ComputeNextTime that would be 16
        // January, and the alarm now ringing would get a stop one day late.
        ComputeStopDateTime(r);
        ComputeNextTime(r, false);
        COMPARE_MINUTE(r.StopDateTime, Minute(1996, 1, 15, 9, 0));
        COMPARE_MINUTE(r.NextTime, Minute(1996, 1, 16, 7, 0));
    }

    // Day numbers must run on without gaps across year ends and leap days. 1900 divides by 100 but
    // not by 400, so 1 March follows 28 February directly.
    void advanceDate_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("next");
        QTest::newRow("into the year 2000") << DayNumber(1999, 12, 31) << DayNumber(2000, 1, 1);
        QTest::newRow("onto a leap day") << DayNumber(1996, 2, 28) << DayNumber(1996, 2, 29);
        QTest::newRow("off a leap day") << DayNumber(1996, 2, 29) << DayNumber(1996, 3, 1);
        QTest::newRow("1900 has no leap day") << DayNumber(1900, 2, 28) << DayNumber(1900, 3, 1);
    }
    void advanceDate() {
        QFETCH(int, day);
        QFETCH(int, next);
        QCOMPARE(AdvanceDate(day), next);
    }

    void armingUsesOneReadingForAllSlots() {
        const test::FakeClock clock(At(1996, 1, 15, 8, 12, 40));
        AlarmSlots table;
        table[0] = WithStop(Daily(7, 0), 9, 0);
        table[1] = Recurs(3, 3, 8, 0);
        // The second argument turns catch-up on for the whole table. At 8:12:40 slot 1 is inside
        // its 7:00 to 9:00 window and gets 8:12, while the 2nd Tuesday, 9 January, has passed and
        // becomes 13 February.
        ArmAlarmTable(table, true);
        COMPARE_MINUTE(table[0].NextTime, Minute(1996, 1, 15, 8, 12));
        COMPARE_MINUTE(table[1].NextTime, Minute(1996, 2, 13, 8, 0));
        COMPARE_MINUTE(table[2].NextTime, Minute(1996, 1, 15, 0, 0)); // empty slots too; kind 0 never fires
    }

    // Random records, valid and damaged, at random moments over ten years.
    void nextTimeEndsAndLandsOnAWholeMinute() {
        // The fixed seed repeats the same 20000 cases on each run, so the case number in a failure
        // message is enough to find it again.
        QRandomGenerator random(19960115);
        const std::int32_t first = DayNumber(1995, 1, 1), last = DayNumber(2004, 12, 31);
        // One clock for the whole loop, set to a new moment in each round before anything is
        // computed.
        test::FakeClock clock;
        // About one time in twenty is no time of day: NaN, negative, infinite, or 1.0, the first
        // value past the end of a day. The rest are whole minutes.
        const auto time = [&random]() -> double {
            if (random.bounded(20) == 0) {
                const double odd[] = {kNaN, -0.25, 1.0, 7.5, std::numeric_limits<double>::infinity(), -1e308};
                return odd[random.bounded(6)];
            }
            return EncodeTime(random.bounded(24), random.bounded(60));
        };
        // About one value in ten comes from a range wider than 16 bits and wraps in the cast,
        // 39999 becoming -25537. The others lie between lo and hi, both included, as the upper
        // bound of bounded is itself left out.
        const auto field = [&random](int lo, int hi) -> std::int16_t {
            return static_cast<std::int16_t>(random.bounded(10) == 0 ? random.bounded(-40000, 40000) / 1
                                                                     : random.bounded(lo, hi + 1));
        };
        for (int i = 0; i < 20000; ++i) {
            const std::int32_t today = random.bounded(first, last + 1);
            const int msec = random.bounded(86400000);
            const CivilDate date = DateOfDay(today);
            clock.Set(
                QDateTime(QDate(date.year, date.month, date.day), QTime::fromMSecsSinceStartOfDay(msec)));

            AlarmRecord r;
            r.AlarmKind = static_cast<std::int16_t>(random.bounded(6));
            r.StartTime = time();
            r.StopTime = time();
            r.StopActive = random.bounded(2);
            r.AlarmDate = random.bounded(20) == 0 ? kNaN : double(random.bounded(first, last + 1));
            r.RecursWhich = field(1, 6);
            r.RecursDay = field(1, 9);
            r.EveryInterval = field(1, 2);
            // EveryInterval has to be set before this line, since the highest valid count depends
            // on it: 23 for hours, 59 otherwise.
            r.EveryCount = field(1, r.EveryInterval == 2 ? 23 : 59);
            r.EveryDay = field(1, 10);
            const bool catchUp = random.bounded(2);

            ComputeNextTime(r, catchUp);

            // Both times are needed: a broken StopTime may make a record never due even when its
            // start is good.
            const bool timesValid = WholeMinuteOfDay(r.StartTime) && WholeMinuteOfDay(r.StopTime);
            // Restates on its own which records must have a coming occurrence. Once is left out
            // because its date may be past, and so is a RecursWhich beyond 6, which takes today
            // even when the start has gone by.
            const bool recurring =
                timesValid && ((r.AlarmKind == kAlarmRecurs && r.RecursWhich >= 1 && r.RecursWhich <= 6 &&
                                r.RecursDay >= 1 && r.RecursDay <= 9) ||
                               (r.AlarmKind == kAlarmEvery && r.EveryDay >= 1 && r.EveryDay <= 10 &&
                                ((r.EveryInterval == 1 && r.EveryCount >= 1 && r.EveryCount <= 59) ||
                                 (r.EveryInterval == 2 && r.EveryCount >= 1 && r.EveryCount <= 23))) ||
                               r.AlarmKind == kAlarmDaily);
            const QString where = QStringLiteral("case %1 at %2, kind %3")
                                      .arg(i)
                                      .arg(clock.Now().toString(Qt::ISODateWithMs))
                                      .arg(r.AlarmKind);
            // Fine for a damaged record, a failure for a good one. The checks below need a real
            // date, so the round ends here.
            if (r.NextTime == kNeverDue) {
                QVERIFY2(!recurring, qPrintable(where + QStringLiteral(": a valid alarm is never due")));
                continue;
            }
            // Splits the result into day and minute and encodes these afresh. Rounding errors
            // gathered by adding up steps would make the two differ in their last bits, and an
            // alarm found by exact equality would then be missed.
            const double day = std::floor(r.NextTime);
            const auto minute = std::llround((r.NextTime - day) * 1440);
            const CivilDate d = DateOfDay(static_cast<std::int32_t>(day));
            const double direct = EncodeDateTime(d.year, d.month, d.day, int(minute / 60), int(minute % 60));
            QVERIFY2(SameBits(r.NextTime, direct),
                     qPrintable(where + QStringLiteral(": not a whole minute")));
            if (recurring) {
                // The present moment cut to its minute: 8:12:40 is 29560000 ms, which gives hour
                // 8, and 492 % 60 = 12 for the minute.
                const double nowMinute =
                    EncodeDateTime(date.year, date.month, date.day, msec / 3600000, msec / 60000 % 60);
                // Equality is allowed, since a caught-up alarm is due in the present minute.
                QVERIFY2(r.NextTime >= nowMinute,
                         qPrintable(where + QStringLiteral(": before the present minute")));
                // A monthly alarm falls in the next month at the latest. The longest way is 61
                // days, as from 1 July to 31 August, and the time of day adds less than one, so 63
                // is not reached.
                QVERIFY2(r.NextTime < today + 63,
                         qPrintable(where + QStringLiteral(": more than two months ahead")));
            }
            ComputeStopDateTime(r);
            // No stop moment is accepted here as it is; one that exists must be a whole minute by
            // the same rebuilding as above.
            if (r.StopDateTime != kNeverDue) {
                const double sday = std::floor(r.StopDateTime);
                const auto sminute = std::llround((r.StopDateTime - sday) * 1440);
                const CivilDate s = DateOfDay(static_cast<std::int32_t>(sday));
                QVERIFY2(SameBits(r.StopDateTime, EncodeDateTime(s.year, s.month, s.day, int(sminute / 60),
                                                                 int(sminute % 60))),
                         qPrintable(where + QStringLiteral(": stop not a whole minute")));
            }
        }
    }
};

// Provides main with an application object that needs no display.
QTEST_GUILESS_MAIN(TestAlarmSchedule)
#include "tst_alarmschedule.moc"
