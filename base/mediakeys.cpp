// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/mediakeys.h"
#include "base/factory.h"

namespace mivora {

namespace {

// Decides which media controls the caller of NewMediaKeys gets: the object made by the function
// that SetMediaKeysFactory stored, or the local class when that function is empty. The choice is
// made at each call, so a factory has to be set before the controls it should supply are created;
// objects made earlier are not exchanged.
class QuietMediaKeys final : public MediaKeys {
    Q_OBJECT
public:
    using MediaKeys::MediaKeys;
    void SetPresent(bool present) override { present_ = present; }
    [[nodiscard]] bool Present() const override { return present_; }
    void SetStatus(MediaStatus status) override { status_ = status; }
    [[nodiscard]] MediaStatus Status() const override { return status_; }
    // The interface has no getter for track or position, so unlike presence and status they need
    // not be kept.
    void SetTrack(const QString&, const QString&, int) override {}
    void SetPosition(qint64, qint64) override {}

private:
    bool present_ = false;
    MediaStatus status_ = MediaStatus::Stopped;
};

} // namespace

MediaKeys* NewMediaKeys(QObject* parent) {
    if (const auto& factory = InstalledFactory<MediaKeys*(QObject*)>())
        return factory(parent);
    return new QuietMediaKeys(parent);
}

void SetMediaKeysFactory(std::function<MediaKeys*(QObject*)> factory) {
    InstalledFactory<MediaKeys*(QObject*)>() = std::move(factory);
}

} // namespace mivora

#include "mediakeys.moc"
