// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/notifications_dbus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

namespace mivora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A post not answered by then is given up: an alarm does not wait for it.
constexpr int kCallTimeoutMs = 2000;
constexpr uint kDismissedByUser = 2;

} // namespace

// Qt D-Bus delivers bus signals only to slots named by their signature.
class NotificationSignals final : public QObject {
    Q_OBJECT
public:
    std::function<void(uint, const QString&)> action;
    std::function<void(uint, uint)> closed;

public Q_SLOTS:
    void ActionInvoked(uint id, const QString& key) {
        if (action)
            action(id, key);
    }
    void NotificationClosed(uint id, uint reason) {
        if (closed)
            closed(id, reason);
    }
};

class DbusNotifications final : public Notifications {
    Q_OBJECT
public:
    explicit DbusNotifications(QObject* parent) : Notifications(parent) {
        // Absent until a service takes the name: one started (or restarted) later is used then.
        if (Bus().isConnected()) {
            auto* watcher =
                new QDBusServiceWatcher(kService, Bus(), QDBusServiceWatcher::WatchForRegistration, this);
            connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { absent_ = false; });
        }
        // An action ends the notification: the close the service sends after it is no dismissal.
        receiver_.action = [this](uint serverId, const QString& key) {
            const Id id = ours_.value(serverId);
            if (!id)
                return;
            Close(id);
            Q_EMIT ActionInvoked(id, key);
        };
        receiver_.closed = [this](uint serverId, uint reason) {
            const Id id = ours_.take(serverId);
            if (!id)
                return;
            servers_.remove(id);
            if (reason == kDismissedByUser)
                Q_EMIT Dismissed(id);
        };
    }

    Id Post(const QString& summary, const QString& body,
            const QList<QPair<QString, QString>>& actions) override {
        if (absent_ || !Bus().isConnected()) {
            absent_ = true;
            return 0;
        }
        if (!listening_) {
            // Before the first post, so that no answer to it can come unheard.
            Bus().connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &receiver_,
                          SLOT(ActionInvoked(uint, QString)));
            Bus().connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), &receiver_,
                          SLOT(NotificationClosed(uint, uint)));
            listening_ = true;
        }
        const Id id = ++lastId_;
        QStringList flat;
        for (const auto& [key, label] : actions)
            flat << key << label;
        QDBusMessage m =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("mivora")},
                                {QStringLiteral("category"), QStringLiteral("alarm")}};
        // Never expires: it goes when the alarm is dealt with, here or in its window.
        m << QStringLiteral("Mivora") << uint(0) << QStringLiteral("mivora") << summary << body << flat
          << hints << int(0);
        auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(m, kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, &DbusNotifications::PostAnswered);
        pending_.insert(watcher, id);
        return id;
    }

    void Close(Id id) override {
        if (closeWanted_.contains(id))
            return;
        for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
            if (it.value() == id) {
                closeWanted_.insert(id); // closed once the service has said which one it is
                return;
            }
        }
        const uint serverId = servers_.take(id);
        if (!serverId)
            return;
        ours_.remove(serverId);
        QDBusMessage m =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        m << serverId;
        Bus().asyncCall(m, kCallTimeoutMs);
    }

private:
    static QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

    void PostAnswered(QDBusPendingCallWatcher* watcher) {
        watcher->deleteLater();
        const Id id = pending_.take(watcher);
        const QDBusPendingReply<uint> reply = *watcher;
        const bool closeNow = closeWanted_.remove(id);
        if (reply.isError()) {
            // A service that was only slow this once (a busy desktop, a resume) is asked again at
            // the next alarm; one that is not there is not, until one takes the name.
            if (reply.error().type() != QDBusError::NoReply && reply.error().type() != QDBusError::Timeout)
                absent_ = true;
            Q_EMIT Failed(id, reply.error().message());
            return;
        }
        servers_.insert(id, reply.value());
        ours_.insert(reply.value(), id);
        if (closeNow)
            Close(id);
    }

    NotificationSignals receiver_;
    bool listening_ = false;
    bool absent_ = false;
    Id lastId_ = 0;
    QHash<QDBusPendingCallWatcher*, Id> pending_;
    QSet<Id> closeWanted_;
    QHash<Id, uint> servers_; // ours -> the service's
    QHash<uint, Id> ours_;    // the service's -> ours
};

Notifications* NewDbusNotifications(QObject* parent) {
    return new DbusNotifications(parent);
}

} // namespace mivora

#include "notifications_dbus.moc"
