// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_device.h"

#include <QFile>

namespace mivora {

// Screens requests before the device's Play() gets them; the no-stop test comes first, so an empty
// name with SND_NOSTOP leaves a playing sound alone.
bool SoundDevice::PlayFile(const QString& name, unsigned flags) {
    if ((flags & SND_NOSTOP) && Playing())
        return false;
    if (name.isEmpty()) {
        Stop();
        return false;
    }
    QByteArray bytes;
    QFile file(name);
    // A file that cannot be opened or is too large leaves bytes empty, and Play() decides by the
    // flags.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxSoundFileBytes)
        bytes = file.read(kMaxSoundFileBytes);
    return Play(bytes, flags);
}

bool SoundDevice::PlayMemory(const QByteArray& image, unsigned flags) {
    if ((flags & SND_NOSTOP) && Playing())
        return false;
    if (image.isEmpty()) {
        Stop();
        return false;
    }
    return Play(image, flags);
}

void SoundDevice::Beep() {
    Play({}, SND_ASYNC);
}

} // namespace mivora
