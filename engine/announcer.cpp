// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/announcer.h"

#include "base/resources.h"
#include "base/sound.h"
#include "base/speech.h"
#include "base/wave.h"
#include "engine/clocktick.h"
#include "engine/phrases.h"

#include <QFile>

#include <algorithm>

namespace mivora {

namespace {

// The user's wave file goes with the voice, at the voice's level. A file that cannot be read here
// goes to the sound layer by name, which plays the default sound for it as it always has.
void Wave(const ClockSettings& settings) {
    // At 100 there is nothing to scale and the file goes straight to the sound layer by name.
    if (settings.Voice.Volume != 100) {
        QFile file(settings.WaveFile);
        if (!settings.WaveFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            // Only bytes that parse as a wave are scaled; anything else falls through to PlayFile
            // below.
            if (ParseWave(bytes).image) {
                Sound().PlayMemory(ScaleVolume(bytes, settings.Voice.Volume), SND_MEMORY);
                return;
            }
        }
    }
    // Flags 0: synchronous, and the default sound when the file cannot be played.
    Sound().PlayFile(settings.WaveFile, SND_SYNC);
}

// BeforeAfter 1 puts the wave first and 2 puts it last; with other values none is heard. PlayVoice
// silences only the clips, so the wave still plays with the voice off.
void Around(const ClockSettings& settings, const VoicePack& pack, const QStringList& clips) {
    const bool before = settings.PlayWave && settings.BeforeAfter == 1;
    const bool after = settings.PlayWave && settings.BeforeAfter == 2;
    if (before)
        Wave(settings);
    SayClips(settings, pack, clips);
    if (after)
        Wave(settings);
}

// Through the desktop's speech: the wave before is heard first, the one after once the words end.
void SpeakAround(const ClockSettings& settings, const QString& text) {
    const bool before = settings.PlayWave && settings.BeforeAfter == 1;
    const bool after = settings.PlayWave && settings.BeforeAfter == 2;
    if (before)
        Wave(settings);
    // With the voice off there are no words whose end could start the wave, so it plays right
    // here.
    if (!settings.PlayVoice) {
        if (after)
            Wave(settings);
        return;
    }
    std::function<void()> then;
    // The settings are captured by value: Say returns while the words are still queued, and the
    // caller's object may be gone when the wave is due.
    if (after)
        then = [settings] { Wave(settings); };
    const VoiceSettings& v = settings.Voice;
    Speech().Say(text, SpeechLanguageOf(v), v.SpeechVoice, v.Volume, std::move(then));
}

// One default-constructed pack, built on first use and shared by later calls.
const VoicePack& Builtin() {
    static const VoicePack pack;
    return pack;
}

} // namespace

void PlayResourceWave(const QString& name, const QString& resType) {
    Sound().PlayMemory(FindResource(resType, name), SND_MEMORY);
}

void SayClips(const ClockSettings& settings, const VoicePack& pack, const QStringList& clips) {
    if (!settings.PlayVoice)
        return;
    // The image of a missing clip is empty: the service then stops and plays nothing.
    QList<QByteArray> images;
    images.reserve(clips.size());
    // Each clip is scaled by itself and the list keeps its order, then goes to the sound layer as
    // one sequence.
    for (const QString& c : clips)
        images.append(ScaleVolume(pack.Clip(c), settings.Voice.Volume));
    Sound().PlayMemorySequence(images);
}

void AnnounceTime(const ClockSettings& settings, int hour, int minute, int tens, int ones) {
    Around(settings, Builtin(), TimeClips(hour, minute, tens, ones));
}

// With System chosen but no engine available this is false, and callers fall back to the recorded
// clips.
bool SpeaksThroughSystem(const ClockSettings& settings) {
    return settings.Voice.Source == VoiceSource::System && Speech().Available();
}

QLocale SpeechLanguageOf(const VoiceSettings& voice) {
    return voice.SpeechLanguage.isEmpty() ? QLocale::system() : QLocale(voice.SpeechLanguage);
}

// Tries the desktop's speech first, then 24-hour clips, then the 12-hour dial.
void AnnounceTime(const ClockSettings& settings, const VoicePack& pack, QTime time) {
    if (SpeaksThroughSystem(settings)) {
        SpeakAround(settings, SpokenTimeText(time, SpeechLanguageOf(settings.Voice), settings.Voice.Hour24));
        return;
    }
    if (settings.Voice.Hour24) {
        Around(settings, pack, TimeClips24(time.hour(), time.minute()));
        return;
    }
    // Hours 0 and 12 both read 12 on the dial. 15:47 gives dial 3 with the minute split into 40
    // and 7.
    const int dial = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const MinuteSplit split = SplitMinute(time.minute());
    Around(settings, pack, TimeClips(dial, time.minute(), split.Tens, split.Ones));
}

void AnnounceDate(const ClockSettings& settings, const VoicePack& pack, QDate date, QTime time) {
    // This branch returns even when the voice is off, so the clips never stand in for speech that
    // was silenced.
    if (SpeaksThroughSystem(settings)) {
        if (settings.PlayVoice)
            Speech().Say(SpokenDateText(date, SpeechLanguageOf(settings.Voice)),
                         SpeechLanguageOf(settings.Voice), settings.Voice.SpeechVoice, settings.Voice.Volume,
                         nullptr);
        return;
    }
    const QStringList clips = DateClips(date);
    // The date is said whole or not at all: one clip missing from the pack, or an empty list,
    // switches to the time. Only that fallback can bring the user's wave file with it.
    if (!clips.isEmpty() && pack.HasAll(clips))
        SayClips(settings, pack, clips);
    else
        AnnounceTime(settings, pack, time);
}

// Negative readings count as 0. 3725 seconds become 1 hour, 2 minutes and 5 seconds.
void SayTimerReading(const ClockSettings& settings, const VoicePack& pack, std::int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    // Capped while still 64 bits wide, so the narrowing to int cannot overflow. Minutes and
    // seconds come from the uncapped value: 40,000,000 seconds are 11111 hours, said as 9999, with
    // 6 minutes and 40 seconds.
    const int h = int(std::min<std::int64_t>(seconds / 3600, 9999));
    const int m = int(seconds / 60 % 60);
    const int s = int(seconds % 60);
    if (SpeaksThroughSystem(settings)) {
        if (settings.PlayVoice)
            Speech().Say(SpokenTimerText(h, m, s, SpeechLanguageOf(settings.Voice)),
                         SpeechLanguageOf(settings.Voice), settings.Voice.SpeechVoice, settings.Voice.Volume,
                         nullptr);
        return;
    }
    SayClips(settings, pack, TimerClips(h, m, s));
}

} // namespace mivora
