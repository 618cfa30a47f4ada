// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The count-down timer's rules: the three duration fields (hours, minutes, seconds) with their
// carries and borrows, and the ringing cycle. On the fields' texts alone, so that they run
// without a window; a rule that writes another field runs that field's change rule too, as the
// window's fields do, so a carry ripples upward (23:59:59 stepped up is 00:00:00).
//
// A field's value is its text read as a whole number; an empty field, or one left half typed,
// counts as 0, so a tick never has to report a field it cannot read.
#include <QString>

namespace mivora {

enum class DownField { None, Hour, Min, Sec };

struct DownFields {
    QString Hour = QStringLiteral("00");
    QString Min = QStringLiteral("00");
    QString Sec = QStringLiteral("00");
    [[nodiscard]] QString& Text(DownField f);
    [[nodiscard]] const QString& Text(DownField f) const { return const_cast<DownFields*>(this)->Text(f); }
    friend bool operator==(const DownFields&, const DownFields&) = default;
};

// A field's text read as a whole number; 0 for an empty text or one that is no number.
[[nodiscard]] int DownFieldValue(const QString& text);
// "0"s in front of a text shorter than two characters.
[[nodiscard]] QString PadDownField(const QString& text);

// The change rule of `changed`, whose text has just been written; `focused` holds the input
// focus and is not padded while the user types into it. Seconds and minutes of 60 or more give
// "00" and one more in the field above, below 0 "59" and one less; hours above 23 give "00",
// below 0 "23"; nothing carries beyond the hours.
void DownFieldChanged(DownFields& f, DownField changed, DownField focused);
// The up (+1) and down (-1) arrow keys and the spin button on a field, which has the focus: its
// value plus delta is written and the change rule runs; the field ends padded.
void StepDownField(DownFields& f, DownField field, int delta);
// Leaving a field pads it.
void DownFieldExited(DownFields& f, DownField field);
// The duration the fields hold, in seconds.
[[nodiscard]] int DurationSecs(const DownFields& f);

// A ringing count-down, one step a second: the display blinks (shown, then empty, then shown...)
// and the sound is asked for on the first five steps of every sixty.
class RingCycle {
public:
    struct Step {
        bool Sound = false; // ask for the sound now
        bool Shown = false; // the display shows "00:00:00", else nothing
    };
    Step Next();
    // The counter as it stands: 60 down to 1, 0 before the first step.
    [[nodiscard]] int AlarmTime() const { return alarmTime_; }

private:
    int alarmTime_ = 0;
    bool blink_ = false; // each window blinks on its own: two ringing windows blink together
};

} // namespace mivora
