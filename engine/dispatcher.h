// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alarm step of every minute pass: arming once after start-up, the stop moments, then the
// alarms that are due, each in slot order. What an alarm does follows from its text.
#include "alarms/alarmrecord.h"
#include "base/datetime.h"
#include "engine/clocksettings.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

namespace mivora {

struct LatePolicy;  // engine/away.h
struct MissedAlarm; // engine/away.h

enum class AlarmClass {
    File,    // the first word (the text up to its first blank) names an existing plain file
    Cmd,     // the clock's own voice settings
    Dos,     // a console program (fire pass only)
    Cdrom,   // the CD player
    Say,     // "SAY " and a text for the desktop's speech (fire pass only)
    Message, // shown in a message window (fire pass only)
};

// The first three characters of the text, upper-cased: what the command classes look at.
[[nodiscard]] QString CommandPrefixOf(const QString& text);
// The class, tried in the order of the enumeration; the first that applies wins. A prefix that
// occurs anywhere in "CMD" or "CDROM" takes that class, so "MD" is a "CMD" alarm and "ROM" a
// "CDROM" one; "SAY" wants its blank after it ("SAYING" is a message). The file test is relative
// to the current directory; no search path.
[[nodiscard]] AlarmClass ClassifyAlarmText(const QString& text);

// "CMD" words at the start moment: the first interval word of 60MIN, 30MIN, 15MIN, 10MIN, 5MIN,
// 1MIN found sets HowOften; PLAYVOICE and PLAYWAVE switch on; BEFORE gives BeforeAfter 1, AFTER 2
// (AFTER wins when both occur). Words are found anywhere in the text, in any case.
void ApplyCommandStart(const QString& text, ClockSettings& settings);
// At the stop moment PLAYVOICE and PLAYWAVE switch off again; nothing else is undone.
void ApplyCommandStop(const QString& text, ClockSettings& settings);
// "CDROM": LOOP 1, SHUFFLE 2, PLAYLIST 4, the last of them tested that occurs wins; current when
// the text names none.
[[nodiscard]] std::int16_t CdPlayModeOf(const QString& text, std::int16_t current);

// "DOS": the program from the fifth character (the fourth is skipped whatever it is) up to the
// next blank, at most 100 characters; the parameters after that blank, empty when there is none.
struct DosCommand {
    QString Program;
    QString Parameters;
};
[[nodiscard]] DosCommand SplitDosText(const QString& text);

// What a "SAY" alarm says: the text after "SAY ", without its outer blanks.
[[nodiscard]] QString SayTextOf(const QString& text);

// What the dispatcher asks of windows. The main window gives the real ones; tests record them.
class AlarmWindows {
public:
    virtual ~AlarmWindows() = default;
    // A new message alarm window of its own, modeless: its wave label holds alarmWav (a path or
    // "NONE") before it shows, its memo the text once it shows.
    virtual void OpenMessageAlarm(const QString& alarmWav, const QString& text) = 0;
    // playerOpen: bring the CD player window back to normal and show it; else create one and show it.
    virtual void ShowCdPlayer(bool playerOpen) = 0;
};

// What the passes so far have acted on. The wall clock can go back (the end of summer time, the
// user setting it): a minute then comes round again, and an alarm whose NextTime or stop moment
// stays on it (a Once alarm does) must not act a second time.
struct PassedMoments {
    // The minute of the previous pass; 0 before the first. Stop moments and occurrences after it
    // and not after the present minute act in this pass, so a minute no pass saw loses no alarm.
    DateTimeValue LastMinute = 0;
    // Per slot, the NextTime it last fired at and the stop moment it last acted on.
    std::array<DateTimeValue, kAlarmSlotCount> Fired{};
    std::array<DateTimeValue, kAlarmSlotCount> Stopped{};
};

// The state one pass reads and writes. The references point at the program-wide values of the
// main window's unit.
struct AlarmDispatch {
    AlarmSlots& AlarmTable;
    ClockSettings& Settings;
    DateTimeValue NowMinute;
    bool CDPlayerOpen;
    bool& AlarmsNeedArming;
    PassedMoments& Passed;
    std::uint16_t& InstanceToClose;
    bool& CdAlarmStart;
    bool& CdAlarmStop;
    std::int16_t& CdAlarmPlayMode;
    // An alarm found late (a suspend, the clock set forward) fires unless this says to list it
    // instead; listed ones are appended to Listed and re-armed without acting. None: all fire.
    const LatePolicy* Late = nullptr;
    QList<MissedAlarm>* Listed = nullptr;
};

// Arming (with catch-up when AutoStart is on), stop pass, fire pass. A due alarm is re-armed
// before its action runs. Sounds go to Sound(), programs to ThePrograms(), words to Speech(); a
// "SAY" alarm without any speech engine shows its text as a message alarm does.
void DispatchAlarms(const AlarmDispatch& d, AlarmWindows& windows);

} // namespace mivora
