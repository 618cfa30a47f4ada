// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>

namespace mivora::test {

namespace {

// Plays the desktop portal's global shortcuts interface on the session bus, with the outcome of
// each step chosen by the Behaviour handed to Start. A client first creates a session and then
// binds shortcuts; handleMessage takes both calls and passes them to Answer, which replies with a
// request path and then signals the result on it. The calls, the latest session path and the
// latest shortcuts asked for are kept for the test to read. Activate then stands for the user
// pressing a bound key.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The wire form of one shortcut, a(sa{sv}) in lists.
struct WireShortcut {
    QString id;
    QVariantMap properties;
};

// Qt derives the D-Bus signature from what this writes, so the order of fields must match the
// reading operator below.
QDBusArgument& operator<<(QDBusArgument& out, const WireShortcut& s) {
    out.beginStructure();
    out << s.id << s.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, WireShortcut& s) {
    in.beginStructure();
    in >> s.id >> s.properties;
    in.endStructure();
    return in;
}

} // namespace
} // namespace mivora::test

// Must stand at global scope and before Impl, whose QVariant::fromValue calls need the type
// already declared.
Q_DECLARE_METATYPE(mivora::test::WireShortcut)
Q_DECLARE_METATYPE(QList<mivora::test::WireShortcut>)

namespace mivora::test {

struct FakePortal::Impl final : QDBusVirtualObject {
    QDBusConnection bus{QStringLiteral("none")};
    Behaviour behaviour;
    QStringList calls;
    QList<BoundShortcut> shortcuts;
    QString session;

    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"org.freedesktop.portal.GlobalShortcuts\"/>");
    }

    // Request paths and session paths are made from the caller's unique name and its token.
    static QString HandlePath(const char* kind, const QDBusMessage& m, const QVariantMap& options,
                              const char* key) {
        // A bus name holds characters an object path may not. For example, sender ":1.42" with
        // token "t1" and kind "request" gives "/org/freedesktop/portal/desktop/request/1_42/t1".
        // The client can work out the same path and listen on it before it calls.
        QString sender = m.service().mid(1);
        sender.replace(u'.', u'_');
        return QStringLiteral("%1/%2/%3/%4")
            .arg(kPath, QLatin1String(kind), sender, options.value(QLatin1String(key)).toString());
    }

    // Replies with the request's path, then answers on it as the portal does once the user has chosen.
    void Answer(const QDBusMessage& m, const QVariantMap& options, uint code, const QVariantMap& results) {
        // The reply and the signal leave on one connection, so they arrive in this order. A client
        // that starts listening only after reading the reply can miss the Response.
        const QString request = HandlePath("request", m, options, "handle_token");
        bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << code << results;
        bus.send(response);
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override {
        const QList<QVariant> args = m.arguments();
        // Recorded before any check, so the list also holds property reads ("Get") and calls that
        // are turned down below.
        calls.append(m.member());
        if (m.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            m.member() == QLatin1String("Get")) {
            // The property's name is not looked at: any property of the shortcuts interface reads
            // as 1. The extra QDBusVariant is needed because Get returns a variant.
            if (behaviour.offersShortcuts && args.value(0).toString() == kShortcuts)
                bus.send(m.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            else
                bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                            QStringLiteral("No such interface")));
            return true;
        }
        // Returning false leaves the call to Qt's own handling, so with offersShortcuts off the
        // interface appears not to exist.
        if (m.interface() != kShortcuts || !behaviour.offersShortcuts)
            return false;
        if (m.member() == QLatin1String("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
            // Stored even when sessionAnswer is not 0, although the client is then not given the
            // path in the results.
            session = HandlePath("session", m, options, "session_handle_token");
            Answer(m, options, behaviour.sessionAnswer,
                   behaviour.sessionAnswer == 0 ? QVariantMap{{QStringLiteral("session_handle"), session}}
                                                : QVariantMap{});
            return true;
        }
        if (m.member() == QLatin1String("BindShortcuts")) {
            QList<WireShortcut> asked;
            // Argument 1 is the list of shortcuts and argument 3 the options with the request
            // token. The session path in argument 0 is not compared with the stored one.
            args.value(1).value<QDBusArgument>() >> asked;
            // Each bind replaces the earlier list instead of adding to it.
            shortcuts.clear();
            QList<WireShortcut> given;
            for (const WireShortcut& s : asked) {
                // The test sees the properties exactly as sent, while the client gets back only
                // the description and one fixed trigger text, whatever key it preferred.
                shortcuts.append({s.id, s.properties});
                given.append(
                    {s.id,
                     {{QStringLiteral("description"), s.properties.value(QStringLiteral("description"))},
                      {QStringLiteral("trigger_description"), QStringLiteral("Press Ctrl+Alt+T")}}});
            }
            // Stays empty unless bindAnswer is 0; what was asked for has been recorded by then
            // either way.
            QVariantMap results;
            if (behaviour.bindAnswer == 0)
                results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(given));
            Answer(m, qdbus_cast<QVariantMap>(args.value(3)), behaviour.bindAnswer, results);
            return true;
        }
        return false;
    }
};

FakePortal::FakePortal() : impl_(std::make_unique<Impl>()) {
    // The bus can carry these types only once they are registered, so this happens before Start
    // can let a call in.
    qDBusRegisterMetaType<WireShortcut>();
    qDBusRegisterMetaType<QList<WireShortcut>>();
}

FakePortal::~FakePortal() {
    // Unregistering comes first because the bus keeps a plain pointer to impl_, which is freed
    // after this body.
    if (impl_->bus.isConnected()) {
        impl_->bus.unregisterObject(kPath);
        impl_->bus.unregisterService(kService);
        QDBusConnection::disconnectFromBus(impl_->bus.name());
    }
}

bool FakePortal::Start(const Behaviour& behaviour, QString* error) {
    // Set before the name is taken, so the first call already meets the chosen behaviour.
    impl_->behaviour = behaviour;
    // A connection of its own, as the portal is another program on the bus.
    static int connections = 0;
    impl_->bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                               QStringLiteral("fakeportal%1").arg(++connections));
    if (!impl_->bus.isConnected()) {
        *error = QStringLiteral("the fake portal cannot reach the session bus");
        return false;
    }
    // SubPath makes the object also receive calls to paths below kPath, where the request and
    // session paths lie. The object is in place before the name, so a client that sees the name
    // finds it ready.
    if (!impl_->bus.registerVirtualObject(kPath, impl_.get(), QDBusConnection::SubPath) ||
        !impl_->bus.registerService(kService)) {
        *error =
            QStringLiteral("the fake portal cannot take its name: %1").arg(impl_->bus.lastError().message());
        return false;
    }
    return true;
}

QStringList FakePortal::Calls() const {
    return impl_->calls;
}

QList<FakePortal::BoundShortcut> FakePortal::Shortcuts() const {
    return impl_->shortcuts;
}

// Empty until the first CreateSession, then the path of the latest one.
QString FakePortal::Session() const {
    return impl_->session;
}

// The session is sent as given, without a check against the stored one, and must be a valid object
// path. The cast to qulonglong makes the time go out as an unsigned 64-bit value.
void FakePortal::Activate(const QString& session, const QString& id) {
    QDBusMessage activated = QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("Activated"));
    activated << QVariant::fromValue(QDBusObjectPath(session)) << id
              << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
    impl_->bus.send(activated);
}

} // namespace mivora::test
