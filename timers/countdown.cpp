// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown.h"

#include "base/profile.h"

namespace mivora {
namespace {

struct Limits {
    int above;  // the value that wraps to "00" (with a carry, for minutes and seconds)
    int wrapTo; // what a value below 0 becomes
};

Limits LimitsOf(DownField f) {
    return f == DownField::Hour ? Limits{23, 23} : Limits{59, 59};
}

DownField Above(DownField f) {
    switch (f) {
    case DownField::Sec:
        return DownField::Min;
    case DownField::Min:
        return DownField::Hour;
    default:
        return DownField::None;
    }
}

// Writing a text runs the field's change rule, as a field of the window does, but only when the
// text changes.
void Write(DownFields& f, DownField field, const QString& text, DownField focused) {
    if (f.Text(field) == text)
        return;
    f.Text(field) = text;
    DownFieldChanged(f, field, focused);
}

} // namespace

QString& DownFields::Text(DownField f) {
    switch (f) {
    case DownField::Hour:
        return Hour;
    case DownField::Min:
        return Min;
    default:
        return Sec;
    }
}

int DownFieldValue(const QString& text) {
    bool ok = false;
    const int v = ParseWholeNumber(text, &ok);
    return ok ? v : 0;
}

QString PadDownField(const QString& text) {
    return text.size() < 2 ? text.rightJustified(2, QLatin1Char('0')) : text;
}

void DownFieldChanged(DownFields& f, DownField changed, DownField focused) {
    if (changed == DownField::None)
        return;
    const int v = DownFieldValue(f.Text(changed));
    const Limits limits = LimitsOf(changed);
    const DownField above = Above(changed);
    if (v > limits.above) {
        Write(f, changed, QStringLiteral("00"), focused);
        if (above != DownField::None)
            Write(f, above, QString::number(DownFieldValue(f.Text(above)) + 1), focused);
    } else if (v < 0) {
        Write(f, changed, QString::number(limits.wrapTo), focused);
        if (above != DownField::None)
            Write(f, above, QString::number(DownFieldValue(f.Text(above)) - 1), focused);
    }
    // A field reached by a carry from below is padded at once; the one being typed into is not.
    if (changed != focused)
        Write(f, changed, PadDownField(f.Text(changed)), focused);
}

void StepDownField(DownFields& f, DownField field, int delta) {
    if (field == DownField::None)
        return;
    Write(f, field, QString::number(DownFieldValue(f.Text(field)) + delta), field);
    Write(f, field, PadDownField(f.Text(field)), field);
}

void DownFieldExited(DownFields& f, DownField field) {
    if (field != DownField::None)
        Write(f, field, PadDownField(f.Text(field)), DownField::None);
}

int DurationSecs(const DownFields& f) {
    return DownFieldValue(f.Hour) * 3600 + DownFieldValue(f.Min) * 60 + DownFieldValue(f.Sec);
}

RingCycle::Step RingCycle::Next() {
    blink_ = !blink_;
    if (alarmTime_ < 1)
        alarmTime_ = 60;
    const bool sound = alarmTime_ > 55;
    --alarmTime_;
    return {sound, blink_};
}

} // namespace mivora
