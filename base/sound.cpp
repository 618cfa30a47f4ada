// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/sound.h"

#include <atomic>

namespace mivora {

namespace {

// Where no sound device is installed: nothing is heard, and every request says so.
class SilentSound final : public SoundService {
public:
    bool PlayFile(const QString&, unsigned) override { return false; }
    bool PlayMemory(const QByteArray&, unsigned) override { return false; }
    void Beep() override {}
    bool StartMusic() override { return false; }
    bool QueueMusic(const QByteArray&) override { return false; }
    void StopMusic() override {}
    [[nodiscard]] qint64 MusicQueuedFrames() const override { return 0; }
    [[nodiscard]] qint64 MusicPlayedFrames() const override { return 0; }
};

// The music feeder asks from a thread of its own.
std::atomic<SoundService*> installed{nullptr};

} // namespace

SoundService& Sound() {
    static SilentSound silent;
    SoundService* s = installed.load();
    return s ? *s : silent;
}

void SetSound(SoundService* service) {
    installed.store(service);
}

} // namespace mivora
