// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_cd.h"

namespace mivora::test {

namespace {
// Keeps a CD device's state in plain fields. Play, Seek, Stop, Pause and Eject each log a line and
// set the mode at once, without sending a notification; Place cuts a position down to its track
// number for those lines.
QString Place(std::optional<quint32> p, const char* none) {
    return p ? QString::number(TmsfTrack(*p)) : QLatin1String(none);
}
} // namespace

bool RecordingCd::Open(const QString& device) {
    // Noted before the failure check, so failed attempts are listed too.
    opened_ << device;
    if (openFailure_) {
        error_ = *openFailure_;
        return false;
    }
    return open_ = true;
}

bool RecordingCd::Play(std::optional<quint32> from, std::optional<quint32> to) {
    commands_ << QStringLiteral("play %1-%2").arg(Place(from, "here"), Place(to, "end"));
    // Without a start the position stays; the end is only logged.
    if (from)
        position_ = *from;
    mode_ = CdMode::Playing;
    return true;
}

bool RecordingCd::Seek(std::optional<quint32> to) {
    commands_ << QStringLiteral("seek %1").arg(Place(to, "start"));
    position_ = to.value_or(Tmsf(1));
    mode_ = CdMode::Stopped;
    return true;
}

bool RecordingCd::Stop() {
    commands_ << QStringLiteral("stop");
    mode_ = CdMode::Stopped;
    return true;
}

bool RecordingCd::Pause() {
    commands_ << QStringLiteral("pause");
    mode_ = CdMode::Paused;
    return true;
}

bool RecordingCd::Eject() {
    commands_ << QStringLiteral("eject");
    mode_ = CdMode::DoorOpen;
    return true;
}

} // namespace mivora::test
