// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What happened to the alarms while the clock was not looking: the occurrences that came and went
// while it was closed (or the machine off), what to do with an alarm found late while it runs (a
// suspend, a clock set forward), and the setting and key these rules read. Plain values in, plain
// values out: "now" is always a parameter.
#include "alarms/alarmrecord.h"
#include "engine/dispatcher.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivora {

// One occurrence that passed unseen.
struct MissedAlarm {
    DateTimeValue Minute = 0; // the occurrence, local wall-clock minute
    int Slot = 0;             // 1..50
    AlarmClass Class = AlarmClass::Message;
    QString Text;
    friend bool operator==(const MissedAlarm&, const MissedAlarm&) = default;
};

struct MissedList {
    QList<MissedAlarm> Entries; // oldest first, at most kMissedMaxEntries: the latest ones
    int Total = 0;              // every occurrence found in the window, shown or not
};

inline constexpr int kMissedMaxEntries = 100;
inline constexpr int kMissedMaxDays = 7;

// Every occurrence of the active alarms of the table after `lastRun` and not after `now` (both
// instants; local wall time is what the schedule speaks), looking back no further than
// kMissedMaxDays from now. An occurrence counts when its wall-clock minute happened as a real
// moment in that stretch: a minute that summer time skips is taken as the moment the clock shows
// instead, a minute that happens twice counts once. Empty when lastRun is not before now.
// catchUp: "Auto Start" is on, so the start fires an alarm whose start has passed today and whose
// stop has not come; that one occurrence of today is fired, not listed as well.
[[nodiscard]] MissedList FindMissedAlarms(const AlarmSlots& table, const QDateTime& lastRun,
                                          const QDateTime& now, bool catchUp = false);

// [Alarms] Late: what happens to an alarm found late while the clock runs.
struct LatePolicy {
    enum Kind { Once, List, Minutes };
    Kind What = Once;
    int Within = 0; // Minutes: fire when no later than this, else list
    friend bool operator==(const LatePolicy&, const LatePolicy&) = default;
};
// "once", "list" (any case) or a whole number of minutes 0..10080. Empty or missing gives once
// without a word; anything else gives once and the message in *error.
[[nodiscard]] LatePolicy ParseLatePolicy(const QString& text, QString* error);
// A tick held up by a busy machine is not a suspend: an alarm this many minutes late or less
// always fires.
inline constexpr int kLateGraceMinutes = 2;
// Whether an alarm minutesLate minutes late fires (true) or is listed (false).
[[nodiscard]] bool LateAlarmFires(const LatePolicy& policy, int minutesLate);

// [Alarms] Last Run: the instant the clock last ran, written in UTC ("2027-01-03T05:20:00Z").
[[nodiscard]] QString LastRunText(const QDateTime& moment);
// Whether the last run can matter at the next start: only an active alarm is ever missed. While
// none is, the minute's save of the last run is skipped (a disk flush a minute, all day); the
// settings' save that follows every change of the alarms writes it again.
[[nodiscard]] bool AnyAlarmCanBeMissed(const AlarmSlots& table);
// nullopt for a missing (empty) key: nothing is known, nothing was missed. An unreadable value or
// one after now gives now, with the message in *error.
[[nodiscard]] std::optional<QDateTime> ParseLastRun(const QString& text, const QDateTime& now,
                                                    QString* error);

// [Alarms] Snooze Minutes: 1..1440, 5 when missing; anything else gives 5 and the message in *error.
inline constexpr int kDefaultSnoozeMinutes = 5;
[[nodiscard]] int ParseSnoozeMinutes(const QString& text, QString* error);

// The column texts of one missed occurrence: "01/15/96 9:00 AM", the kind ("Message", "Program",
// "Sound", "CMD", "DOS", "CD") and the text.
[[nodiscard]] QString MissedTimeText(DateTimeValue minute);
[[nodiscard]] QString MissedKindText(AlarmClass c, const QString& text);

// The clip names that say a count with the clock's voice: as the minutes are said up to 59
// ("WAVEFILE_40", "WAVEFILE_2"), digit by digit beyond.
[[nodiscard]] QStringList CountClips(int count);

} // namespace mivora
