// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatcher.h"

#include "alarms/schedule.h"
#include "base/programs.h"
#include "base/sound.h"
#include "base/speech.h"
#include "engine/announcer.h"
#include "engine/away.h"

#include <QFileInfo>

#include <cmath>

namespace mivora {
namespace {

// Each pass over the alarm table handles the stops that have come due, then the starts, judging
// both against the stretch since the previous pass. What an alarm does follows from its text and
// from whether the text's first word names an existing file. Start and stop each classify the text
// afresh, so a file that vanishes in between changes what the stop does. The moments already
// handled are kept per slot in d.Passed and carry over between passes, so a second pass in the
// same minute does not act on them again.
const QString kNone = QStringLiteral("NONE");

// Case-sensitive, so callers pass text already in upper case. A hit inside a longer word counts
// too.
bool Contains(const QString& upper, const char* word) {
    return upper.contains(QLatin1String(word));
}

// sndPlaySound(AlarmWav, SND_ASYNC), skipped for "NONE".
void PlayAlarmWave(const QString& wav) {
    if (wav != kNone)
        Sound().PlayFile(wav, SND_ASYNC);
}

// Due means this very minute or the stretch after since up to now. With since 8:58 and now 9:01, a
// moment of 9:00 is caught but 8:58 is not, as it belonged to the earlier pass. When since is 0,
// or lies after now because the clock was set back, only the exact minute matches.
bool IsDue(DateTimeValue moment, DateTimeValue now, DateTimeValue since) {
    return moment == now || (since > 0 && moment > since && moment <= now);
}

void StopSlot(const AlarmDispatch& d, const AlarmRecord& r) {
    d.InstanceToClose = r.ProgInstance;
    const QString text = r.AlarmText.Text();
    switch (ClassifyAlarmText(text)) {
    case AlarmClass::File:
        if (d.InstanceToClose > 31)
            ThePrograms().CloseInstance(d.InstanceToClose);
        break;
    case AlarmClass::Cmd:
        ApplyCommandStop(text, d.Settings);
        Sound().PlayFile(r.AlarmWav.Text(), SND_ASYNC); // as stored: "NONE" gives the default sound
        break;
    case AlarmClass::Cdrom:
        if (d.CDPlayerOpen) {
            d.CdAlarmStop = true;
            Sound().PlayFile(r.AlarmWav.Text(), SND_ASYNC);
        }
        break;
    case AlarmClass::Dos:
    case AlarmClass::Say:
    case AlarmClass::Message:
        break;
    }
}

// Changes the record as well as acting on it: both times are recomputed, an empty wave becomes
// "NONE" in the table, and a started program leaves its instance there for StopSlot to close.
void FireSlot(const AlarmDispatch& d, AlarmRecord& r, const LocalMoment& now, AlarmWindows& windows) {
    ComputeStopDateTime(r);
    ComputeNextTime(r, false, now);
    if (r.AlarmWav.IsEmpty())
        r.AlarmWav = kNone;
    const QString text = r.AlarmText.Text();
    const QString wav = r.AlarmWav.Text();
    switch (ClassifyAlarmText(text)) {
    case AlarmClass::File:
        // The wave file is itself the alarm's sound, so AlarmWav is not played and nothing is
        // started.
        if (text.toUpper().contains(QLatin1String(".WAV"))) {
            Sound().PlayFile(text, SND_ASYNC);
        } else {
            PlayAlarmWave(wav);
            r.ProgInstance = ThePrograms().Start(text, r.RunMinimized != 0);
        }
        break;
    case AlarmClass::Cmd:
        ApplyCommandStart(text, d.Settings);
        PlayAlarmWave(wav);
        break;
    case AlarmClass::Dos: {
        const DosCommand dos = SplitDosText(text);
        PlayAlarmWave(wav);
        ThePrograms().RunInTerminal(dos.Program, dos.Parameters);
        break;
    }
    case AlarmClass::Cdrom:
        PlayAlarmWave(wav);
        d.CdAlarmStart = true;
        d.CdAlarmPlayMode = CdPlayModeOf(text, d.CdAlarmPlayMode);
        windows.ShowCdPlayer(d.CDPlayerOpen);
        break;
    case AlarmClass::Say:
        if (Speech().Available()) {
            PlayAlarmWave(wav);
            const VoiceSettings& v = d.Settings.Voice;
            Speech().Say(SayTextOf(text), SpeechLanguageOf(v), v.SpeechVoice, 100, nullptr);
        } else {
            // Without speech the whole text is shown, "SAY " included. The wave goes to the window
            // instead of being played here.
            windows.OpenMessageAlarm(wav, text);
        }
        break;
    case AlarmClass::Message:
        windows.OpenMessageAlarm(wav, text);
        break;
    }
}

} // namespace

QString CommandPrefixOf(const QString& text) {
    return text.left(3).toUpper();
}

// The order of the tests matters: an existing file wins over every command word. Only the part
// before the first blank is looked up, so arguments may follow a program's name.
AlarmClass ClassifyAlarmText(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString first = blank >= 0 ? text.left(blank) : text;
    if (!first.isEmpty() && QFileInfo(first).isFile())
        return AlarmClass::File;
    const QString p = CommandPrefixOf(text);
    // The constant is searched for the prefix, not the reverse, so shortened words count: "C"
    // gives Cmd, being tested before CDROM, while "CD" gives Cdrom. Every string contains the
    // empty one, hence the isEmpty test.
    if (!p.isEmpty() && QStringLiteral("CMD").contains(p))
        return AlarmClass::Cmd;
    if (p == QLatin1String("DOS"))
        return AlarmClass::Dos;
    if (!p.isEmpty() && QStringLiteral("CDROM").contains(p))
        return AlarmClass::Cdrom;
    if (text.left(4).toUpper() == QLatin1String("SAY "))
        return AlarmClass::Say;
    return AlarmClass::Message;
}

QString SayTextOf(const QString& text) {
    return text.mid(4).trimmed();
}

// Settings the text does not name keep their values. "CMD 15MIN AFTER" sets HowOften to 15 and
// BeforeAfter to 2; with both BEFORE and AFTER, the later test wins.
void ApplyCommandStart(const QString& text, ClockSettings& settings) {
    const QString upper = text.toUpper();
    // 15MIN before 5MIN, which it contains: the first word of the list found counts.
    static constexpr struct {
        const char* word;
        std::int16_t minutes;
    } kIntervals[] = {{"60MIN", 60}, {"30MIN", 30}, {"15MIN", 15}, {"10MIN", 10}, {"5MIN", 5}, {"1MIN", 1}};
    for (const auto& interval : kIntervals) {
        if (Contains(upper, interval.word)) {
            settings.HowOften = interval.minutes;
            break;
        }
    }
    if (Contains(upper, "PLAYVOICE"))
        settings.PlayVoice = true;
    if (Contains(upper, "PLAYWAVE"))
        settings.PlayWave = true;
    if (Contains(upper, "BEFORE"))
        settings.BeforeAfter = 1;
    if (Contains(upper, "AFTER"))
        settings.BeforeAfter = 2;
}

// Undoes only the two switches; an interval or wave order set by the start stays.
void ApplyCommandStop(const QString& text, ClockSettings& settings) {
    const QString upper = text.toUpper();
    if (Contains(upper, "PLAYVOICE"))
        settings.PlayVoice = false;
    if (Contains(upper, "PLAYWAVE"))
        settings.PlayWave = false;
}

// The last match wins, so PLAYLIST beats SHUFFLE and SHUFFLE beats LOOP; with none of them the
// current mode is kept.
std::int16_t CdPlayModeOf(const QString& text, std::int16_t current) {
    const QString upper = text.toUpper();
    if (Contains(upper, "LOOP"))
        current = 1;
    if (Contains(upper, "SHUFFLE"))
        current = 2;
    if (Contains(upper, "PLAYLIST"))
        current = 4;
    return current;
}

// "DOS edit a.txt b" gives "edit" and "a.txt b". Only the program is cut to 100 characters.
DosCommand SplitDosText(const QString& text) {
    const QString rest = text.mid(4);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {rest.left(100), {}};
    return {rest.left(std::min<qsizetype>(blank, 100)), rest.mid(blank + 1)};
}

void DispatchAlarms(const AlarmDispatch& d, AlarmWindows& windows) {
    const bool arming = d.AlarmsNeedArming;
    if (arming) {
        ArmAlarmTable(d.AlarmTable, d.Settings.AutoStart);
        d.AlarmsNeedArming = false;
    }
    // The first pass after start-up looks at its own minute only: catching up is "Auto Start"'s.
    PassedMoments& passed = d.Passed;
    const DateTimeValue since = arming ? 0 : passed.LastMinute;
    passed.LastMinute = d.NowMinute;

    // Stops come before starts because FireSlot recomputes StopDateTime and may overwrite
    // ProgInstance, which the stop of the previous run still needs.
    for (std::size_t i = 0; i < d.AlarmTable.size(); ++i) {
        const AlarmRecord& r = d.AlarmTable[i];
        if (r.AlarmKind == kAlarmEmpty || r.AlarmKind == kAlarmEvery || !r.Active || !r.StopActive)
            continue;
        if (IsDue(r.StopDateTime, d.NowMinute, since) && r.StopDateTime != passed.Stopped[i]) {
            passed.Stopped[i] = r.StopDateTime;
            StopSlot(d, r);
        }
    }

    bool read = false;
    LocalMoment now;
    for (std::size_t i = 0; i < d.AlarmTable.size(); ++i) {
        AlarmRecord& r = d.AlarmTable[i];
        if (r.AlarmKind == kAlarmEmpty || !r.Active || !IsDue(r.NextTime, d.NowMinute, since) ||
            r.NextTime == passed.Fired[i])
            continue;
        if (!read) {
            now = ClockMoment(); // one reading re-arms every alarm of this pass
            read = true;
        }
        // Noted before the alarm is re-armed, since that replaces NextTime.
        passed.Fired[i] = r.NextTime;
        if (d.Late && d.Listed && r.NextTime < d.NowMinute) {
            // The difference is in days, so 9:00 found at 9:07 gives 7; rounding absorbs the
            // floating-point error.
            const int minutesLate = static_cast<int>(std::llround((d.NowMinute - r.NextTime) * 1440.0));
            if (!LateAlarmFires(*d.Late, minutesLate)) {
                const QString text = r.AlarmText.Text();
                d.Listed->append({r.NextTime, static_cast<int>(i) + 1, ClassifyAlarmText(text), text});
                // Re-armed even though it did not fire, and only after the list has taken the old
                // NextTime.
                ComputeNextTime(r, false, now);
                continue;
            }
        }
        FireSlot(d, r, now, windows);
    }
}

} // namespace mivora
