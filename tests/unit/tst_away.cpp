// SPDX-License-Identifier: GPL-3.0-or-later
// The alarms that passed unseen: the missed list over the schedule, the late policy, the last-run
// key and the snooze length, and how the voice says a count.
#include "engine/away.h"

#include <QTest>

#include <ctime>

using namespace mivora;

// Checks what happens to alarms that came due while nobody was there to see them. The main table
// test builds a schedule, a last run and a present moment, and compares the missed alarms found
// between the two, with their total and order. The smaller tests cover the texts that feed this:
// the late policy, the stored last run and the snooze length, where a bad text falls back to a
// usable value and is reported. Local times depend on the process time zone, so a test sets the
// zone before it makes any time.
Q_DECLARE_METATYPE(mivora::AlarmSlots)
Q_DECLARE_METATYPE(mivora::LatePolicy)

namespace {

// The stop time is noon for every record and matters in the Auto Start row, where it decides
// whether an alarm's window is still open.
AlarmRecord Base(std::int16_t kind, int h, int mi, const char* text) {
    AlarmRecord r;
    r.AlarmKind = kind;
    r.StartTime = EncodeTime(h, mi);
    r.StopTime = EncodeTime(12, 0);
    r.AlarmText = QString::fromLatin1(text);
    r.AlarmWav = QStringLiteral("NONE");
    r.Active = 1;
    return r;
}
AlarmRecord Daily(int h, int mi, const char* text = "Daily") {
    return Base(kAlarmDaily, h, mi, text);
}
// Interval 1 makes the count minutes, and the rows expect occurrences counted from the start time,
// every day.
AlarmRecord Every(int minutes, int h, int mi, const char* text = "Every") {
    AlarmRecord r = Base(kAlarmEvery, h, mi, text);
    r.EveryCount = static_cast<std::int16_t>(minutes);
    r.EveryInterval = 1;
    r.EveryDay = 8;
    return r;
}
AlarmRecord Once(int y, int mo, int d, int h, int mi, const char* text = "Once") {
    AlarmRecord r = Base(kAlarmOnce, h, mi, text);
    r.AlarmDate = DayNumber(y, mo, d);
    return r;
}
AlarmRecord Recurs(int which, int day, int h, int mi, const char* text = "Recurs") {
    AlarmRecord r = Base(kAlarmRecurs, h, mi, text);
    r.RecursWhich = static_cast<std::int16_t>(which);
    r.RecursDay = static_cast<std::int16_t>(day);
    return r;
}

// Records fill the slots from the first on, without a bounds check, so the list must fit the
// table. Slots left over keep default records, which the expected totals show do not count as
// alarms.
AlarmSlots Table(std::initializer_list<AlarmRecord> records) {
    AlarmSlots t{};
    std::size_t i = 0;
    for (const AlarmRecord& r : records)
        t[i++] = r;
    return t;
}

// "1996-01-15 08:50" local time in the zone set, or an instant in UTC ("...Z").
QDateTime At(const QString& at) {
    // The UTC form is needed where a local time occurs twice, since the plain form could not say
    // which of the two is meant.
    if (at.endsWith(u'Z'))
        return QDateTime::fromString(at, Qt::ISODate);
    return QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd hh:mm"));
}

// "1/15/96 9:00 AM #2": what the window shows of an entry, and its slot.
QStringList Describe(const QList<MissedAlarm>& entries) {
    // Slots are reported counting from 1, so #1 is the first record given to Table.
    QStringList out;
    for (const MissedAlarm& m : entries)
        out.append(QStringLiteral("%1 #%2").arg(MissedTimeText(m.Minute)).arg(m.Slot));
    return out;
}

// The C library keeps the zone it has read, so a changed TZ needs tzset to take effect.
void SetZone(const char* zone) {
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestAway : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetZone("UTC"); }
    // This runs after each data row, so a Berlin row cannot leave its zone to the next test, even
    // when it fails.
    void cleanup() { SetZone("UTC"); }

    void missedList_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<AlarmSlots>("table");
        QTest::addColumn<QString>("lastRun");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("shown"); // every entry, or the first and the last one
        QTest::addColumn<bool>("autoStart");

        // Slot 1 gives 9:00, and slot 2 gives 9:00, 9:15, 9:30 and 9:45, five in all. Entries go
        // by time, and within one minute by slot.
        QTest::newRow("off for an hour")
            << QByteArray("UTC") << Table({Daily(9, 0), Every(15, 8, 0)}) << "1996-01-15 08:50"
            << "1996-01-15 09:50" << 5
            << QStringList{"1/15/96 9:00 AM #1", "1/15/96 9:00 AM #2", "1/15/96 9:15 AM #2",
                           "1/15/96 9:30 AM #2", "1/15/96 9:45 AM #2"}
            << false;
        AlarmRecord inactive = Daily(7, 30, "Asleep");
        inactive.Active = 0;
        // The Tuesday alarm of slot 3 is next due on the 16th at 9:00, an hour after now, so it is
        // absent. The inactive one would have come due at 7:30.
        QTest::newRow("off for a day: each kind, an inactive one not") // 1/15/96 is a Monday
            << QByteArray("UTC")
            << Table(
                   {Daily(7, 0), Once(1996, 1, 15, 12, 0), Recurs(1, 3, 9, 0), Recurs(1, 2, 9, 0), inactive})
            << "1996-01-15 08:00"
            << "1996-01-16 08:00" << 3
            << QStringList{"1/15/96 9:00 AM #4", "1/15/96 12:00 PM #2", "1/16/96 7:00 AM #1"} << false;
        // The span excludes its start and includes its end, so two successive spans neither repeat
        // nor lose a minute.
        QTest::newRow("the minute of the last run is not missed, the present one is")
            << QByteArray("UTC") << Table({Daily(9, 0), Daily(10, 0)}) << "1996-01-15 09:00"
            << "1996-01-15 10:00" << 1 << QStringList{"1/15/96 10:00 AM #2"} << false;
        QTest::newRow("ran just now") << QByteArray("UTC") << Table({Every(1, 0, 0)}) << "1996-01-15 09:00"
                                      << "1996-01-15 09:00" << 0 << QStringList{} << false;
        // A span that runs backwards is treated as empty.
        QTest::newRow("a last run after now")
            << QByteArray("UTC") << Table({Every(1, 0, 0)}) << "1996-01-16 09:00"
            << "1996-01-15 09:00" << 0 << QStringList{} << false;
        // A day holds 288 steps of five minutes. The latest 100 end at midnight and begin 99
        // steps, or 8 hours 15 minutes, earlier, at 3:45 PM.
        QTest::newRow("more than 100: the latest 100 shown, all counted")
            << QByteArray("UTC") << Table({Every(5, 0, 0)}) << "1996-01-15 00:00"
            << "1996-01-16 00:00" << 288 << QStringList{"1/15/96 3:45 PM #1", "1/16/96 12:00 AM #1"} << false;
        // The search starts at 10:00 on January 8, seven days before now, so that day's 9:00 is
        // already out and seven remain.
        QTest::newRow("a week back at most")
            << QByteArray("UTC") << Table({Daily(9, 0)}) << "1995-12-01 00:00"
            << "1996-01-15 10:00" << 7 << QStringList{"1/09/96 9:00 AM #1", "1/15/96 9:00 AM #1"} << false;
        // The total is 7 x 1440 minutes plus seven daily alarms. From 10:00 back to 9:00 there are
        // 61 entries and the daily one; the other 38 of the 100 reach back to 8:22.
        QTest::newRow("a week of every minute")
            << QByteArray("UTC") << Table({Every(1, 0, 0), Daily(9, 0)}) << "1996-01-01 00:00"
            << "1996-01-15 10:00" << 10080 + 7 << QStringList{"1/15/96 8:22 AM #1", "1/15/96 10:00 AM #1"}
            << false;
        // Clocks jump from 2:00 to 3:00 that night, so 2:30 never shows on the wall, yet the alarm
        // still counts as missed.
        QTest::newRow("the hour summer time skips")
            << QByteArray("Europe/Berlin") << Table({Daily(2, 30)}) << "2026-03-29 01:00"
            << "2026-03-29 04:00" << 1 << QStringList{"3/29/26 2:30 AM #1"} << false;
        // The span holds 2:30 in summer time and again in winter time, but the alarm is due once
        // that day.
        QTest::newRow("the hour that repeats counts once")
            << QByteArray("Europe/Berlin") << Table({Daily(2, 30)}) << "2026-10-25 01:00"
            << "2026-10-25 04:00" << 1 << QStringList{"10/25/26 2:30 AM #1"} << false;
        // The last run at 2:40 summer time; the clock went back and 2:30 came again in winter time.
        QTest::newRow("the second 2:30 after a last run in the first hour")
            << QByteArray("Europe/Berlin") << Table({Daily(2, 30)}) << "2026-10-25T00:40:00Z"
            << "2026-10-25T01:35:00Z" << 1 << QStringList{"10/25/26 2:30 AM #1"} << false;
        // Now is 2:20 in winter time, earlier on the clock than the last run at 2:40 although
        // later in fact. The repeated 2:30 is still ahead, so nothing is missed.
        QTest::newRow("the second hour before its 2:30")
            << QByteArray("Europe/Berlin") << Table({Daily(2, 30)}) << "2026-10-25T00:40:00Z"
            << "2026-10-25T01:20:00Z" << 0 << QStringList{} << false;
        AlarmRecord early = Daily(7, 0, "Early");
        early.StopTime = EncodeTime(8, 0);
        // 9:50 is inside #1's start and stop: the start fires it, so today's 9:00 is not listed;
        // yesterday's is, and so is #3, whose stop has passed.
        QTest::newRow("Auto Start fires today's occurrence in its window instead of listing it")
            << QByteArray("UTC") << Table({Daily(9, 0), Daily(13, 0), early}) << "1996-01-14 08:00"
            << "1996-01-15 09:50" << 3
            << QStringList{"1/14/96 9:00 AM #1", "1/14/96 1:00 PM #2", "1/15/96 7:00 AM #3"} << true;
    }
    void missedList() {
        QFETCH(QByteArray, zone);
        QFETCH(AlarmSlots, table);
        QFETCH(QString, lastRun);
        QFETCH(QString, now);
        QFETCH(int, total);
        QFETCH(QStringList, shown);
        QFETCH(bool, autoStart);
        // The zone has to be set before At is called, because At reads plain times in the current
        // zone.
        SetZone(zone.constData());
        const MissedList missed = FindMissedAlarms(table, At(lastRun), At(now), autoStart);
        QCOMPARE(missed.Total, total);
        // The total counts everything found, while the list stops at the limit, so the two differ
        // in the long rows.
        QCOMPARE(missed.Entries.size(), std::min(total, kMissedMaxEntries));
        QStringList got = Describe(missed.Entries);
        // Long results are cut down to their ends to match rows that name just the first and last
        // entry. The list cannot be empty here, as it is longer than another one.
        if (got.size() > shown.size())
            got = QStringList{got.first(), got.last()};
        QCOMPARE(got, shown);
    }

    void missedEntryNamesKindAndText() {
        const MissedList missed = FindMissedAlarms(Table({Daily(9, 0, "CMD PLAYVOICE"), Daily(9, 0, "Tea")}),
                                                   At("1996-01-15 08:00"), At("1996-01-15 09:30"));
        // A wrong size ends the test here, before the entries are read by index.
        QCOMPARE(missed.Entries.size(), 2);
        // The kind is taken from the text as well as the class: a text starting with CMD is named
        // a command, and a plain one a message.
        QCOMPARE(MissedKindText(missed.Entries[0].Class, missed.Entries[0].Text), QStringLiteral("CMD"));
        QCOMPARE(missed.Entries[1].Text, QStringLiteral("Tea"));
        QCOMPARE(MissedKindText(missed.Entries[1].Class, missed.Entries[1].Text), QStringLiteral("Message"));
    }

    // An empty text and "once" both give the default policy without a report. A text that cannot
    // be used gives the same default, but with a report.
    void latePolicy_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<LatePolicy>("policy");
        QTest::addColumn<bool>("reported");
        QTest::newRow("missing") << "" << LatePolicy{} << false;
        QTest::newRow("once") << "once" << LatePolicy{} << false;
        QTest::newRow("list in any case, blanks around")
            << " LIST " << LatePolicy{LatePolicy::List, 0} << false;
        QTest::newRow("minutes") << "15" << LatePolicy{LatePolicy::Minutes, 15} << false;
        QTest::newRow("zero minutes") << "0" << LatePolicy{LatePolicy::Minutes, 0} << false;
        QTest::newRow("a word") << "sometimes" << LatePolicy{} << true;
        QTest::newRow("negative") << "-3" << LatePolicy{} << true;
        // The week is 7 x 1440 = 10080 minutes, and this is one more.
        QTest::newRow("beyond a week") << "10081" << LatePolicy{} << true;
        QTest::newRow("digits and more") << "15min" << LatePolicy{} << true;
    }
    void latePolicy() {
        QFETCH(QString, text);
        QFETCH(LatePolicy, policy);
        QFETCH(bool, reported);
        QString error;
        // The error text starts empty and is filled for a bad value, so it alone tells a fallback
        // from a deliberate default.
        QCOMPARE(ParseLatePolicy(text, &error), policy);
        QCOMPARE(!error.isEmpty(), reported);
    }

    // The limit itself still fires and the next minute does not, both for a limit in minutes and
    // for the grace.
    void lateDecision_data() {
        QTest::addColumn<LatePolicy>("policy");
        QTest::addColumn<int>("minutesLate");
        QTest::addColumn<bool>("fires");
        QTest::newRow("once: a day late fires") << LatePolicy{} << 1440 << true;
        QTest::newRow("list: a held-up tick still fires")
            << LatePolicy{LatePolicy::List, 0} << kLateGraceMinutes << true;
        QTest::newRow("list: a suspend lists")
            << LatePolicy{LatePolicy::List, 0} << kLateGraceMinutes + 1 << false;
        QTest::newRow("30: within fires") << LatePolicy{LatePolicy::Minutes, 30} << 30 << true;
        QTest::newRow("30: beyond lists") << LatePolicy{LatePolicy::Minutes, 30} << 31 << false;
        // A limit of 0 leaves the grace in force, and as 5 minutes late is refused, the grace must
        // be shorter than that.
        QTest::newRow("0: only the grace") << LatePolicy{LatePolicy::Minutes, 0} << 5 << false;
    }
    void lateDecision() {
        QFETCH(LatePolicy, policy);
        QFETCH(int, minutesLate);
        QFETCH(bool, fires);
        QCOMPARE(LateAlarmFires(policy, minutesLate), fires);
    }

    // No stored text means a first run and yields no value, which is not an error. A future or
    // unreadable one becomes now, which leaves an empty span and so no missed alarms.
    void lastRun_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("read"); // ISO, UTC
        QTest::addColumn<bool>("reported");
        QTest::newRow("missing: first run") << "" << false << "" << false;
        QTest::newRow("an hour ago") << "1996-01-15T08:00:00Z" << true << "1996-01-15T08:00:00Z" << false;
        QTest::newRow("in the future: now")
            << "1996-01-16T08:00:00Z" << true << "1996-01-15T09:00:00Z" << true;
        QTest::newRow("unreadable: now") << "yesterday" << true << "1996-01-15T09:00:00Z" << true;
    }
    void lastRun() {
        QFETCH(QString, text);
        QFETCH(bool, known);
        QFETCH(QString, read);
        QFETCH(bool, reported);
        const QDateTime now = At(QStringLiteral("1996-01-15T09:00:00Z"));
        QString error;
        const std::optional<QDateTime> at = ParseLastRun(text, now, &error);
        QCOMPARE(at.has_value(), known);
        // Without a value there is nothing to read, so the read column is ignored for that row.
        if (known)
            QCOMPARE(LastRunText(*at), read);
        QCOMPARE(!error.isEmpty(), reported);
    }

    void lastRunKeyReadsBack() {
        const QDateTime moment = At(QStringLiteral("2027-01-03T05:20:00Z"));
        QString error;
        // The moment is passed in as local time and comes back equal, so the stored text must name
        // the same instant whatever form it was given in. It equals now, which does not count as
        // future.
        QCOMPARE(ParseLastRun(LastRunText(moment.toLocalTime()), moment, &error), std::optional(moment));
        QVERIFY(error.isEmpty());
    }

    // Five minutes is the length used when the text is missing or bad, and just the bad one is
    // reported. Zero counts as bad, as does 1441, one more than the minutes of a day.
    void snoozeMinutes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("reported");
        QTest::newRow("missing") << "" << 5 << false;
        QTest::newRow("ten") << "10" << 10 << false;
        QTest::newRow("zero") << "0" << 5 << true;
        QTest::newRow("a word") << "soon" << 5 << true;
        QTest::newRow("beyond a day") << "1441" << 5 << true;
    }
    void snoozeMinutes() {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QFETCH(bool, reported);
        QString error;
        QCOMPARE(ParseSnoozeMinutes(text, &error), minutes);
        QCOMPARE(!error.isEmpty(), reported);
    }

    // Counts up to 20 have one clip each, and from 21 to 59 the tens come first, with no units
    // clip for 40. From 60 on the digits are read one by one, so 288 gives 2, 8, 8.
    void countClips_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("clips");
        QTest::newRow("1") << 1 << QStringList{"WAVEFILE_1"};
        QTest::newRow("20") << 20 << QStringList{"WAVEFILE_20"};
        QTest::newRow("21") << 21 << QStringList{"WAVEFILE_20", "WAVEFILE_1"};
        QTest::newRow("40") << 40 << QStringList{"WAVEFILE_40"};
        QTest::newRow("59") << 59 << QStringList{"WAVEFILE_50", "WAVEFILE_9"};
        QTest::newRow("60: digits") << 60 << QStringList{"WAVEFILE_6", "WAVEFILE_0"};
        QTest::newRow("288: digits") << 288 << QStringList{"WAVEFILE_2", "WAVEFILE_8", "WAVEFILE_8"};
    }
    void countClips() {
        QFETCH(int, count);
        QFETCH(QStringList, clips);
        QCOMPARE(CountClips(count), clips);
    }
};

QTEST_GUILESS_MAIN(TestAway)
#include "tst_away.moc"
