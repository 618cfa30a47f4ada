// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_auto.h"

#include "platform/module.h"
#include "platform/sound_sdl.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace mivora {

// Forwards sound and music calls to one back end, PulseAudio or SDL, settled by the first call
// that has something to play. Those calls go through Choose(), which picks once and then hands
// over a waiting music title. Stopping the music, its frame counts and its title go through
// Current() instead and never force the choice.
AutoSound::AutoSound() = default;
AutoSound::~AutoSound() = default;

SoundService& AutoSound::Choose() {
    std::call_once(once_, [this] {
        const QByteArray forced = qgetenv("MIVORA_SOUND").trimmed().toLower();
        // An unknown value then takes the path of an unset one: PulseAudio is tried unless
        // SDL_AUDIODRIVER is set.
        if (!forced.isEmpty() && forced != "pulse" && forced != "sdl")
            std::fprintf(stderr, "mivora: MIVORA_SOUND=%s is neither pulse nor sdl, and is ignored\n",
                         forced.constData());
        if (forced == "pulse") {
            QString why;
            if ((chosen_ = LoadPulseSound(false, &why))) {
                name_.store("pulse");
                return;
            }
            std::fprintf(stderr, "mivora: no PulseAudio sound (%s); sound goes through SDL\n",
                         qPrintable(why));
        } else if (forced != "sdl" && qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
            QString why;
            if ((chosen_ = LoadPulseSound(true, &why))) {
                name_.store("pulse");
                return;
            }
            std::fprintf(stderr, "mivora: no PulseAudio server answers (%s); sound goes through SDL\n",
                         qPrintable(why));
        }
        chosen_ = std::make_unique<SdlSound>();
        name_.store("sdl");
    });
    // Looked at on every call, so a title stored just as the choice was made still goes out with
    // the next sound.
    if (const std::lock_guard lock(titleMutex_); !title_.isNull()) {
        chosen_->SetMusicTitle(title_);
        title_ = QString();
    }
    return *chosen_;
}

const SoundService* AutoSound::Current() const {
    // The name is stored after chosen_, so a name that is not empty means the pointer is ready for
    // other threads to read.
    return name_.load()[0] ? chosen_.get() : nullptr;
}

const char* AutoSound::Chosen() const {
    return name_.load();
}

bool AutoSound::PlayFile(const QString& name, unsigned flags) {
    return Choose().PlayFile(name, flags);
}

bool AutoSound::PlayMemory(const QByteArray& image, unsigned flags) {
    return Choose().PlayMemory(image, flags);
}

void AutoSound::PlayMemorySequence(const QList<QByteArray>& images) {
    Choose().PlayMemorySequence(images);
}

void AutoSound::Beep() {
    Choose().Beep();
}

bool AutoSound::StartMusic() {
    return Choose().StartMusic();
}

bool AutoSound::QueueMusic(const QByteArray& frames) {
    return Choose().QueueMusic(frames);
}

void AutoSound::StopMusic() {
    if (Current())
        chosen_->StopMusic();
}

qint64 AutoSound::MusicQueuedFrames() const {
    const SoundService* s = Current();
    return s ? s->MusicQueuedFrames() : 0;
}

void AutoSound::SetMusicTitle(const QString& title) {
    if (Current()) {
        chosen_->SetMusicTitle(title);
        return;
    }
    const std::lock_guard lock(titleMutex_);
    // A null title is kept as an empty one, since null in title_ means that none is waiting.
    title_ = title.isNull() ? QLatin1String("") : title;
}

qint64 AutoSound::MusicPlayedFrames() const {
    const SoundService* s = Current();
    return s ? s->MusicPlayedFrames() : 0;
}

} // namespace mivora
