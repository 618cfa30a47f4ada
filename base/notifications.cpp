// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/notifications.h"
#include "base/factory.h"

namespace mivora {

namespace {

// Supplies the notification service: NewNotifications asks the installed factory at each call and
// falls back to the local class, which posts nothing, when the factory is empty.
class NoNotifications final : public Notifications {
    Q_OBJECT
public:
    using Notifications::Notifications;
    // 0 is never a real Id, so the caller learns from the return value that nothing was posted; no
    // Failed signal follows.
    Id Post(const QString&, const QString&, const QList<QPair<QString, QString>>&) override { return 0; }
    void Close(Id) override {}
};

} // namespace

Notifications* NewNotifications(QObject* parent) {
    if (const auto& factory = InstalledFactory<Notifications*(QObject*)>())
        return factory(parent);
    return new NoNotifications(parent);
}

void SetNotificationsFactory(std::function<Notifications*(QObject*)> factory) {
    InstalledFactory<Notifications*(QObject*)>() = std::move(factory);
}

} // namespace mivora

#include "notifications.moc"
