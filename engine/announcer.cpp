#include "engine/announcer.h"

#include "base/resources.h"
#include "base/sound.h"

namespace mivora {

namespace {

const QString kType = QStringLiteral("Wavefile");

void Clip(const ClockSettings& settings, const QString& name) {
    if (settings.PlayVoice)
        PlayResourceWave(name, kType);
}

void NumberClip(const ClockSettings& settings, int n) {
    Clip(settings, QStringLiteral("WAVEFILE_") + QString::number(n));
}

} // namespace

void PlayResourceWave(const QString& name, const QString& resType) {
    // The image of a missing resource is empty: the service then stops and plays nothing.
    Sound().PlayMemory(FindResource(resType, name), SND_MEMORY);
}

void AnnounceTime(const ClockSettings& settings, int hour, int minute, int tens, int ones) {
    const bool before = settings.PlayWave && settings.BeforeAfter == 1;
    const bool after = settings.PlayWave && settings.BeforeAfter == 2;
    // Flags 0: synchronous, and the default sound when the file cannot be played.
    if (before)
        Sound().PlayFile(settings.WaveFile, SND_SYNC);
    NumberClip(settings, hour);
    if (minute == 0) {
        Clip(settings, QStringLiteral("Wavefile_oclock"));
    } else if (minute < 10) {
        Clip(settings, QStringLiteral("WaveFile_0"));
        NumberClip(settings, ones);
    } else {
        if (tens != 0)
            NumberClip(settings, tens);
        if (ones != 0)
            NumberClip(settings, ones);
    }
    if (after)
        Sound().PlayFile(settings.WaveFile, SND_SYNC);
}

} // namespace mivora
