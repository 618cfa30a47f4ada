// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice: says the time from the recorded clips of a voice pack, on the 12-hour dial or in
// 24-hour wording, with the user's own wave file before or after it, and the date on request.
// Everything plays synchronously through Sound(): the announcement is over when the call returns.
#include "engine/clocksettings.h"
#include "engine/voicepack.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>

namespace mivora {

// hour 1..12; minute 0..59; tens and ones the tick's split of the minute (0..20 gives tens 0 and
// ones the minute itself; 21..59 gives tens 20/30/40/50 and ones the rest). The built-in voice on
// the 12-hour dial, at the settings' volume.
void AnnounceTime(const ClockSettings& settings, int hour, int minute, int tens, int ones);
// The time as the settings word it (12 or 24 hours), in `pack`'s clips or through the desktop's
// speech. Speech is queued and the call returns at once; a wave file after the voice waits for
// the words to end.
void AnnounceTime(const ClockSettings& settings, const VoicePack& pack, QTime time);
// The weekday, month and day; a pack that cannot say them says the time instead. Through the
// desktop's speech, the language's long date.
void AnnounceDate(const ClockSettings& settings, const VoicePack& pack, QDate date, QTime time);
// Plays each clip in turn (a clip neither the pack nor the built-in voice has is silent), when the
// voice is on; no wave file around them.
void SayClips(const ClockSettings& settings, const VoicePack& pack, const QStringList& clips);

// A timer's reading, in the pack's clips or through the desktop's speech; no wave file with it.
void SayTimerReading(const ClockSettings& settings, const VoicePack& pack, std::int64_t seconds);

// The desktop's speech says the voice: it was chosen and an engine is there.
[[nodiscard]] bool SpeaksThroughSystem(const ClockSettings& settings);
// The language the desktop's speech is asked for: the chosen one, else the desktop's.
[[nodiscard]] QLocale SpeechLanguageOf(const VoiceSettings& voice);

// Plays the embedded resource `name` of type `resType` (names match without regard to case) and
// returns when it has been heard. A missing resource plays nothing and stops any sound playing.
void PlayResourceWave(const QString& name, const QString& resType);

} // namespace mivora
