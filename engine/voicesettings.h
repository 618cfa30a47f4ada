// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice's own preferences, [Voice] in mivora.ini beside the interval and the wave file: where
// the voice comes from, its wording, its level and its quiet hours. Absent keys mean the defaults,
// and the defaults are the clock as it always was: the built-in clips, 12-hour wording, full level,
// never quiet.
#include "base/profile.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace mivora {

enum class VoiceSource {
    Builtin, // the clips inside the program
    Folder,  // a folder of clips under the built-in names; what it lacks comes from the built-in clips
    System,  // the desktop's speech
};

struct VoiceSettings {
    VoiceSource Source = VoiceSource::Builtin;
    QString Folder;         // the pack's folder, for VoiceSource::Folder
    QString SpeechVoice;    // a voice name of the speech engine; empty: the engine's default
    QString SpeechLanguage; // a locale name ("de_DE"); empty: the desktop's
    bool Hour24 = false;    // hours 0..23, the midnight hour said "zero"
    int Volume = 100;       // per cent, 0..100, of the voice and the wave played with it
    bool Quiet = false;
    QTime QuietFrom = QTime(22, 0); // whole minutes
    QTime QuietTo = QTime(7, 0);
    bool SayDate = false; // a second press of the hot key within a second speaks the date

    friend bool operator==(const VoiceSettings&, const VoiceSettings&) = default;
};

[[nodiscard]] QString SourceText(VoiceSource source);
[[nodiscard]] std::optional<VoiceSource> SourceOf(const QString& text);

// "7:05", "07:05" or "22:00": hours 0..23, two-digit minutes. nullopt for anything else.
[[nodiscard]] std::optional<QTime> ParseClockTime(const QString& text);
// "07:05".
[[nodiscard]] QString ClockTimeText(QTime time);

// Whether the minute of `now` lies in the span from `from` (included) to `to` (excluded), which
// crosses midnight when `to` is earlier than `from`. Equal ends make an empty span: a slip of the
// hand must not silence the clock all day.
[[nodiscard]] bool InQuietSpan(QTime now, QTime from, QTime to);
// Quiet is on and `now` is inside its span.
[[nodiscard]] bool QuietNow(const VoiceSettings& voice, QTime now);

// A locale name that names a language ("de_DE", "fr").
[[nodiscard]] bool KnownLanguage(const QString& name);

// Reads the keys into `voice`. A value that cannot be used takes that key's default and adds one
// line saying so to `problems`.
void ReadVoiceSettings(const ProfileFile& file, VoiceSettings& voice, QStringList* problems);
// Writes the keys that the file already has or whose value is not the default, so that a clock
// whose voice was never changed keeps the file it always had.
void WriteVoiceSettings(ProfileFile& file, const VoiceSettings& voice);

} // namespace mivora
