#include "base/notifications.h"

namespace mivora {

namespace {

class NoNotifications final : public Notifications {
    Q_OBJECT
public:
    using Notifications::Notifications;
    Id Post(const QString&, const QString&, const QList<QPair<QString, QString>>&) override { return 0; }
    void Close(Id) override {}
};

std::function<Notifications*(QObject*)>& Factory() {
    static std::function<Notifications*(QObject*)> factory;
    return factory;
}

} // namespace

Notifications* NewNotifications(QObject* parent) {
    if (const auto& factory = Factory())
        return factory(parent);
    return new NoNotifications(parent);
}

void SetNotificationsFactory(std::function<Notifications*(QObject*)> factory) {
    Factory() = std::move(factory);
}

} // namespace mivora

#include "notifications.moc"
