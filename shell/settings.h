// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file: every key of the clock's preferences, read at start and written back whole
// by SaveSettings.
#include "base/hotkey.h"
#include "base/profile.h"
#include "engine/away.h"
#include "engine/clocksettings.h"

#include <QStringList>

namespace mivora {

struct HotKeySetting {
    HotKeyCode HotKey = 852; // Ctrl+Alt+T
    bool UseHotKey = true;
};

// [Alarms]: read only; a user sets them in the file, and the program writes none back but Last Run.
inline const QString kAlarmsSection = QStringLiteral("Alarms");
inline const QString kLastRunKey = QStringLiteral("Last Run");
struct AlarmOptions {
    int SnoozeMinutes = kDefaultSnoozeMinutes; // "Snooze Minutes"
    LatePolicy Late;                           // "Late"
    bool Notify = true;                        // "Notify": also post a desktop notification
};
// Values that cannot be used take their defaults; what was wrong is added to problems.
void ReadAlarmOptions(const ProfileFile& file, AlarmOptions& options, QStringList* problems);

// Reads every key into settings and hotKey. A colour whose text is not a whole number takes its
// default; its error message ("'abc' is not a valid integer value") is added to errors. A voice
// key that cannot be used takes its default and says so in voiceProblems.
void ReadSettings(const ProfileFile& file, ClockSettings& settings, HotKeySetting& hotKey,
                  QStringList* errors, QStringList* voiceProblems = nullptr);
// "Stay On Top" once more after the alarm file: a "True" there sets the flag, nothing clears it.
void RereadStayOnTop(const ProfileFile& file, ClockSettings& settings);
// Writes every key back, in the order the file has always had them.
void WriteSettings(ProfileFile& file, const ClockSettings& settings, const HotKeySetting& hotKey);

} // namespace mivora
