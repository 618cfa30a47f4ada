// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every sound device does with a request before it plays anything: a no-stop request is
// dropped while a sound plays, an empty name or image stops the playing sound, a file is read whole
// (kMaxSoundFileBytes at most, else it cannot be played), and the beep is the default sound.
#include "base/sound.h"

namespace mivora {

inline constexpr qint64 kMaxSoundFileBytes = 64 * 1024 * 1024;

class SoundDevice : public SoundService {
public:
    bool PlayFile(const QString& name, unsigned flags) final;
    bool PlayMemory(const QByteArray& image, unsigned flags) final;
    void Beep() final;
    // Whether a sound plays (the music aside).
    [[nodiscard]] virtual bool Playing() const = 0;
    virtual void Stop() = 0;

private:
    // A RIFF image; an empty or unplayable one gives the default sound unless SND_NODEFAULT.
    virtual bool Play(const QByteArray& wave, unsigned flags) = 0;
};

} // namespace mivora
