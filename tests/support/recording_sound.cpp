// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_sound.h"

#include "base/resources.h"

#include <QDir>

namespace mivora::test {

namespace {

// The resource whose bytes an image carries, looked up among every embedded type.
QString ResourceOf(const QByteArray& image) {
    // An empty name stands for an empty image, which Heard shows as "(none)"; "?" is kept for
    // bytes that match no resource.
    if (image.isEmpty())
        return {};
    // The top folders of the embedded resource tree serve as the types. The first match wins, so
    // of two resources with the same bytes only one name is ever reported.
    const QStringList types = QDir(QStringLiteral(":/")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& type : types)
        for (const QString& name : ResourceNames(type))
            if (FindResource(type, name) == image)
                return name;
    return QStringLiteral("?");
}

} // namespace

RecordingSound::RecordingSound() {
    SetSound(this);
}
RecordingSound::~RecordingSound() {
    SetSound(nullptr);
}

bool RecordingSound::PlayFile(const QString& name, unsigned flags) {
    // Recorded before the result is known, so a request that returns false still shows up in
    // Heard.
    requests_.append({Kind::File, name, flags});
    return !name.isEmpty();
}

bool RecordingSound::PlayMemory(const QByteArray& image, unsigned flags) {
    requests_.append({Kind::Memory, ResourceOf(image), flags});
    return !image.isEmpty();
}

void RecordingSound::Beep() {
    requests_.append({Kind::Beep, {}, SND_ASYNC});
}

bool RecordingSound::StartMusic() {
    musicOn_ = true;
    return true;
}

bool RecordingSound::QueueMusic(const QByteArray& frames) {
    // Frames offered while the music is off are refused and not counted.
    if (!musicOn_)
        return false;
    // Counts 4 bytes to a frame: 4096 bytes add 1024. StartMusic and StopMusic leave the total
    // alone.
    musicFrames_ += frames.size() / 4;
    return true;
}

void RecordingSound::StopMusic() {
    musicOn_ = false;
}

// Lists requests in the order they came, without their flags; music calls do not appear.
QStringList RecordingSound::Heard() const {
    QStringList words;
    for (const Request& r : requests_) {
        switch (r.kind) {
        case Kind::File:
            words << QStringLiteral("file:") + r.name;
            break;
        case Kind::Memory:
            words << (r.name.isEmpty() ? QStringLiteral("(none)") : r.name);
            break;
        case Kind::Beep:
            words << QStringLiteral("beep");
            break;
        }
    }
    return words;
}

} // namespace mivora::test
