// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/away.h"

#include "alarms/alarmtext.h"
#include "alarms/schedule.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace mivora {
namespace {

constexpr qint64 kSecsPerDay = 86400;
// Local time moves against UTC by at most this much across a change of offset.
constexpr qint64 kOffsetMargin = 3 * 3600;
// A minute alarm over the days looked back and the margins: more steps only repeat a broken record.
constexpr int kMaxStepsPerSlot = kMissedMaxDays * 1440 + 2 * 180 + 60;

struct WallMinute {
    std::int32_t Day = 0;
    int Minute = 0; // of the day
};

WallMinute Split(DateTimeValue v) {
    const double day = std::floor(v);
    int minute = static_cast<int>(std::llround((v - day) * 1440.0));
    WallMinute w{static_cast<std::int32_t>(day), minute};
    if (w.Minute >= 1440) {
        w.Day += 1;
        w.Minute -= 1440;
    }
    return w;
}

DateTimeValue MinuteOf(const QDateTime& localTime) {
    const LocalMoment m = MomentOf(localTime);
    return MinuteValue(m.Today, m.MsecOfDay / 60000);
}

// Whether the wall-clock minute happened as a moment in (from, to]. A minute in the hour summer
// time skips is the moment Qt makes of it; one in the hour that repeats has two moments.
bool HappenedWithin(DateTimeValue v, qint64 from, qint64 to) {
    const WallMinute w = Split(v);
    const CivilDate d = DateOfDay(w.Day);
    const QDate date(d.year, d.month, d.day);
    const QTime time(w.Minute / 60, w.Minute % 60);
    const QDateTime local(date, time);
    const auto within = [&](qint64 t) { return t > from && t <= to; };
    if (!local.isValid()) {
        // Skipped by summer time: the clock passed it somewhere between the minute read with the
        // offset after the change and the same minute read with the offset before it.
        const qint64 asUtc = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
        const qint64 early = asUtc - QDateTime::fromSecsSinceEpoch(asUtc + kSecsPerDay).offsetFromUtc();
        const qint64 late = asUtc - QDateTime::fromSecsSinceEpoch(asUtc - kSecsPerDay).offsetFromUtc();
        return early <= to && late > from;
    }
    const qint64 first = local.toSecsSinceEpoch();
    if (within(first))
        return true;
    const int before = QDateTime::fromSecsSinceEpoch(first - kSecsPerDay).offsetFromUtc();
    const int after = QDateTime::fromSecsSinceEpoch(first + kSecsPerDay).offsetFromUtc();
    if (before == after)
        return false;
    const QTime wall = local.time();
    for (const qint64 other : {first + (before - after), first - (before - after)}) {
        const QDateTime o = QDateTime::fromSecsSinceEpoch(other);
        if (o.date() == local.date() && o.time() == wall && within(other))
            return true;
    }
    return false;
}

// The occurrence the first pass after start fires when catching up: the record armed with the
// catch-up comes due in the present minute, armed without it does not. 0 when there is none.
DateTimeValue CaughtUpOccurrence(const AlarmRecord& record, const LocalMoment& now) {
    AlarmRecord caught = record;
    ComputeNextTime(caught, true, now);
    AlarmRecord plain = record;
    ComputeNextTime(plain, false, now);
    const DateTimeValue present = MinuteValue(now.Today, now.MsecOfDay / 60000);
    const auto start = WholeMinuteOfDay(record.StartTime);
    if (caught.NextTime != present || plain.NextTime == present || !start)
        return 0;
    return MinuteValue(now.Today, *start); // the firing stands for today's start
}

// Only an active alarm comes due, so only one can be missed.
bool CanBeMissed(const AlarmRecord& r) {
    return r.AlarmKind != kAlarmEmpty && r.Active;
}

} // namespace

MissedList FindMissedAlarms(const AlarmSlots& table, const QDateTime& lastRun, const QDateTime& now,
                            bool catchUp) {
    MissedList out;
    if (!lastRun.isValid() || !now.isValid() || lastRun >= now)
        return out;
    const qint64 to = now.toSecsSinceEpoch();
    const qint64 from = std::max(lastRun.toSecsSinceEpoch(), to - kMissedMaxDays * kSecsPerDay);
    // The schedule walks wall-clock minutes; the margins take in what an offset change moves.
    const LocalMoment start = MomentOf(QDateTime::fromSecsSinceEpoch(from - kOffsetMargin));
    const DateTimeValue wallEnd = MinuteOf(QDateTime::fromSecsSinceEpoch(to + kOffsetMargin));

    const LocalMoment present = MomentOf(now.toLocalTime());
    std::vector<MissedAlarm> found;
    for (int i = 0; i < kAlarmSlotCount; ++i) {
        AlarmRecord r = table[static_cast<std::size_t>(i)];
        if (!CanBeMissed(r))
            continue;
        const DateTimeValue fired = catchUp ? CaughtUpOccurrence(r, present) : 0;
        const QString text = r.AlarmText.Text();
        const AlarmClass kind = ClassifyAlarmText(text);
        std::deque<MissedAlarm> latest;
        LocalMoment at = start;
        DateTimeValue previous = 0;
        for (int step = 0; step < kMaxStepsPerSlot; ++step) {
            ComputeNextTime(r, false, at);
            const DateTimeValue v = r.NextTime;
            // A Once alarm gives its one minute again; a damaged record never comes due.
            if (v == kNeverDue || v > wallEnd || v <= previous)
                break;
            previous = v;
            if (v != fired && HappenedWithin(v, from, to)) {
                ++out.Total;
                latest.push_back({v, i + 1, kind, text});
                if (latest.size() > static_cast<std::size_t>(kMissedMaxEntries))
                    latest.pop_front();
            }
            // Just past the occurrence: the schedule then looks for the one after it.
            const WallMinute w = Split(v);
            at = {w.Day, w.Minute * 60000 + 1};
        }
        found.insert(found.end(), latest.begin(), latest.end());
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const MissedAlarm& a, const MissedAlarm& b) { return a.Minute < b.Minute; });
    const std::size_t skip = found.size() > kMissedMaxEntries ? found.size() - kMissedMaxEntries : 0;
    for (std::size_t i = skip; i < found.size(); ++i)
        out.Entries.append(found[i]);
    return out;
}

LatePolicy ParseLatePolicy(const QString& text, QString* error) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("once"), Qt::CaseInsensitive) == 0)
        return {};
    if (t.compare(QLatin1String("list"), Qt::CaseInsensitive) == 0)
        return {LatePolicy::List, 0};
    bool ok = false;
    const int minutes = t.toInt(&ok);
    if (ok && minutes >= 0 && minutes <= kMissedMaxDays * 1440)
        return {LatePolicy::Minutes, minutes};
    if (error)
        *error = QStringLiteral("[Alarms] Late=%1 is neither once, list nor a number of minutes (0 to %2); "
                                "late alarms fire once")
                     .arg(t)
                     .arg(kMissedMaxDays * 1440);
    return {};
}

bool LateAlarmFires(const LatePolicy& policy, int minutesLate) {
    if (minutesLate <= kLateGraceMinutes)
        return true;
    switch (policy.What) {
    case LatePolicy::Once:
        return true;
    case LatePolicy::List:
        return false;
    case LatePolicy::Minutes:
        return minutesLate <= policy.Within;
    }
    return true;
}

QString LastRunText(const QDateTime& moment) {
    return moment.toUTC().toString(Qt::ISODate);
}

bool AnyAlarmCanBeMissed(const AlarmSlots& table) {
    return std::any_of(table.cbegin(), table.cend(), CanBeMissed);
}

std::optional<QDateTime> ParseLastRun(const QString& text, const QDateTime& now, QString* error) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(t, Qt::ISODate);
    QString problem;
    if (!at.isValid())
        problem = QStringLiteral("[Alarms] Last Run=%1 is not a time").arg(t);
    else if (at > now)
        problem = QStringLiteral("[Alarms] Last Run=%1 is later than now").arg(t);
    if (problem.isEmpty())
        return at;
    if (error)
        *error = problem + QStringLiteral("; nothing is taken as missed");
    return now;
}

int ParseSnoozeMinutes(const QString& text, QString* error) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return kDefaultSnoozeMinutes;
    bool ok = false;
    const int minutes = t.toInt(&ok);
    if (ok && minutes >= 1 && minutes <= 1440)
        return minutes;
    if (error)
        *error = QStringLiteral("[Alarms] Snooze Minutes=%1 is not a number of minutes (1 to 1440); %2 it is")
                     .arg(t)
                     .arg(kDefaultSnoozeMinutes);
    return kDefaultSnoozeMinutes;
}

QString MissedTimeText(DateTimeValue minute) {
    AlarmRecord r;
    r.NextTime = minute;
    return NextTimeText(r);
}

QString MissedKindText(AlarmClass c, const QString& text) {
    switch (c) {
    case AlarmClass::File:
        return text.toUpper().contains(QLatin1String(".WAV")) ? QStringLiteral("Sound")
                                                              : QStringLiteral("Program");
    case AlarmClass::Cmd:
        return QStringLiteral("CMD");
    case AlarmClass::Dos:
        return QStringLiteral("DOS");
    case AlarmClass::Cdrom:
        return QStringLiteral("CD");
    case AlarmClass::Say:
        return QStringLiteral("SAY");
    case AlarmClass::Message:
        break;
    }
    return QStringLiteral("Message");
}

QStringList CountClips(int count) {
    const auto clip = [](int n) { return QStringLiteral("WAVEFILE_%1").arg(n); };
    QStringList clips;
    if (count < 0)
        return clips;
    if (count <= 20) {
        clips.append(clip(count));
    } else if (count < 60) {
        clips.append(clip(count / 10 * 10));
        if (count % 10)
            clips.append(clip(count % 10));
    } else {
        for (const QChar digit : QString::number(count))
            clips.append(clip(digit.digitValue()));
    }
    return clips;
}

} // namespace mivora
