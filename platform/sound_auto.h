// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's sound service: PulseAudio when a server (or PipeWire's PulseAudio service) answers,
// SDL otherwise. The choice is made at the first sound, not at start, and kept for the run:
// MIVORA_SOUND=pulse or =sdl forces it, and a set SDL_AUDIODRIVER (the tests' disk and dummy
// drivers) means SDL. Falling back to SDL is said once on stderr.
#include "base/sound.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace mivora {

class AutoSound final : public SoundService {
public:
    AutoSound();
    ~AutoSound() override;
    AutoSound(const AutoSound&) = delete;
    AutoSound& operator=(const AutoSound&) = delete;

    bool PlayFile(const QString& name, unsigned flags) override;
    bool PlayMemory(const QByteArray& image, unsigned flags) override;
    void PlayMemorySequence(const QList<QByteArray>& images) override;
    void Beep() override;
    bool StartMusic() override;
    bool QueueMusic(const QByteArray& frames) override;
    void StopMusic() override;
    [[nodiscard]] qint64 MusicQueuedFrames() const override;
    [[nodiscard]] qint64 MusicPlayedFrames() const override;
    void SetMusicTitle(const QString& title) override; // kept for the back end yet to be chosen

    // "pulse" or "sdl" once chosen, empty before the first sound.
    [[nodiscard]] const char* Chosen() const;

private:
    SoundService& Choose();
    // Null before the first sound: the queries of the music then answer 0 without choosing.
    [[nodiscard]] const SoundService* Current() const;

    mutable std::once_flag once_;
    std::unique_ptr<SoundService> chosen_;
    std::mutex titleMutex_;
    QString title_;
    std::atomic<const char*> name_{""}; // set once chosen_ is
};

} // namespace mivora
