// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_notifications.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>

namespace mivora::test {

namespace {
// Serves the desktop notification interface on the session bus, keeping each Notify as an entry in
// a list the test reads back. Calls from the program under test arrive in handleMessage, while
// Invoke and Dismiss play the user from the test's side. Both sides end in Closed, which alone
// marks an entry closed and sends NotificationClosed. Start has to succeed before any signal can
// go out.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

struct FakeNotifications::Impl final : QDBusVirtualObject {
    // A placeholder that is not connected: the destructor skips its cleanup as long as Start has
    // not replaced it.
    QDBusConnection bus{QStringLiteral("none")};
    bool answer = true;
    QList<Posted> posted;
    uint lastId = 100; // not the client's numbers

    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"org.freedesktop.Notifications\"/>");
    }

    // Acts only on an entry still open, so closing the same id twice sends one signal and an
    // unknown id sends none.
    void Closed(uint id, uint reason) {
        for (Posted& p : posted) {
            if (p.id == id && p.open) {
                p.open = false;
                QDBusMessage s =
                    QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
                s << id << reason;
                bus.send(s);
            }
        }
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override {
        if (m.interface() != kInterface)
            return false;
        const QList<QVariant> a = m.arguments();
        // Argument 1, the id to replace, is not recorded: each Notify gets an entry and a number
        // of its own, the first being 101.
        if (m.member() == QLatin1String("Notify") && a.size() == 8) {
            Posted p;
            p.id = ++lastId;
            p.appName = a[0].toString();
            p.icon = a[2].toString();
            p.summary = a[3].toString();
            p.body = a[4].toString();
            p.actions = a[5].toStringList();
            // The map arrives still marshalled inside the variant, so it needs qdbus_cast to be
            // unpacked.
            p.hints = qdbus_cast<QVariantMap>(a[6]);
            p.timeout = a[7].toInt();
            posted.append(p);
            if (answer)
                bus.send(m.createReply(QVariant::fromValue(p.id)));
            else
                m.setDelayedReply(true); // taken and never answered
            return true;
        }
        if (m.member() == QLatin1String("CloseNotification")) {
            // Reason 3 means closed by a call, 2 by the user. A missing argument reads as id 0,
            // which no entry has.
            Closed(a.value(0).toUInt(), 3);
            if (answer)
                bus.send(m.createReply());
            return true;
        }
        // Answered even when `answer` is false, so the service looks alive while Notify hangs.
        if (m.member() == QLatin1String("GetCapabilities")) {
            bus.send(m.createReply(QStringList{QStringLiteral("actions"), QStringLiteral("body")}));
            return true;
        }
        return false;
    }
};

FakeNotifications::FakeNotifications() : impl_(std::make_unique<Impl>()) {}

FakeNotifications::~FakeNotifications() {
    // The bus holds a plain pointer to impl_, so the object is unregistered before impl_ is freed.
    if (impl_->bus.isConnected()) {
        impl_->bus.unregisterObject(kPath);
        impl_->bus.unregisterService(kService);
        QDBusConnection::disconnectFromBus(impl_->bus.name());
    }
}

bool FakeNotifications::Start(QString* error, bool answer) {
    impl_->answer = answer;
    // connectToBus returns the existing connection for a name already in use; the counter gives
    // each Start a new one.
    static int connections = 0;
    impl_->bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                               QStringLiteral("fakenotifications%1").arg(++connections));
    if (!impl_->bus.isConnected()) {
        *error = QStringLiteral("the fake notification service cannot reach the session bus");
        return false;
    }
    if (!impl_->bus.registerVirtualObject(kPath, impl_.get()) || !impl_->bus.registerService(kService)) {
        *error = QStringLiteral("the fake notification service cannot take its name: %1")
                     .arg(impl_->bus.lastError().message());
        return false;
    }
    return true;
}

QList<FakeNotifications::Posted> FakeNotifications::Notifications() const {
    return impl_->posted;
}

// ActionInvoked goes out before the close, so a client that forgets a notification once closed
// still learns the choice. Neither id nor key is checked against the entries.
void FakeNotifications::Invoke(uint id, const QString& key) {
    QDBusMessage s = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
    s << id << key;
    impl_->bus.send(s);
    impl_->Closed(id, 2);
}

void FakeNotifications::Dismiss(uint id) {
    impl_->Closed(id, 2);
}

} // namespace mivora::test
