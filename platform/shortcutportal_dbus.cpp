// SPDX-License-Identifier: GPL-3.0-or-later
// org.freedesktop.portal.GlobalShortcuts over Qt D-Bus. Every call that may wait for the user goes
// through the portal's Request/Response pattern: the call returns a request path at once and the
// answer comes later as that request's Response signal, which is subscribed to before the call is
// made so that a quick portal cannot answer unheard.
#include "platform/shortcutportal_dbus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>
#include <QVariantMap>

#include <functional>

namespace mivora {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One entry of the portal's a(sa{sv}) shortcut lists.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcut& s) {
    out.beginStructure();
    out << s.id << s.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcut& s) {
    in.beginStructure();
    in >> s.id >> s.properties;
    in.endStructure();
    return in;
}

} // namespace

} // namespace mivora

Q_DECLARE_METATYPE(mivora::PortalShortcut)
Q_DECLARE_METATYPE(mivora::PortalShortcuts)

namespace mivora {

// Qt D-Bus delivers bus signals only to slots named by their signature.
class PortalSignals final : public QObject {
    Q_OBJECT
public:
    std::function<void(uint, const QVariantMap&)> response;
    std::function<void(const QString&, const QString&)> activated;

public Q_SLOTS:
    void Response(uint code, const QVariantMap& results) {
        if (response)
            response(code, results);
    }
    void Activated(const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&) {
        if (activated)
            activated(session.path(), id);
    }
};

class DbusShortcutPortal final : public ShortcutPortal {
    Q_OBJECT
public:
    explicit DbusShortcutPortal(QObject* parent);
    ~DbusShortcutPortal() override;
    void Bind(const QString& id, const QString& description, const QString& preferredTrigger) override;
    [[nodiscard]] bool IsBound() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct DbusShortcutPortal::Impl {
    enum class State { Idle, Opening, Open, Unavailable };

    ShortcutPortal* owner;
    State state = State::Idle;
    bool busy = false; // a call or a request is outstanding
    bool bound = false;
    QString session;
    int tokens = 0;
    QString requestPath; // the request whose Response is awaited
    PortalSignals receiver;
    // The shortcut to bind; `wanted` is set while a Bind has not been sent yet.
    QString id, description, trigger;
    bool wanted = false;

    QDBusConnection Bus() const { return QDBusConnection::sessionBus(); }

    void Fail(const QString& reason) {
        state = State::Unavailable;
        busy = false;
        bound = false;
        Q_EMIT owner->Failed(reason);
    }

    void Next() {
        if (busy || !wanted)
            return;
        switch (state) {
        case State::Idle:
            Probe();
            break;
        case State::Open:
            BindShortcuts();
            break;
        case State::Opening:
        case State::Unavailable:
            break;
        }
    }

    // Calls a portal method and hands its reply to `done`; an error reply fails the whole.
    void Call(const QString& interface, const QString& method, const QVariantList& args,
              std::function<void(const QDBusMessage&)> done) {
        QDBusMessage m = QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
        m.setArguments(args);
        busy = true;
        auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(m), owner);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                         [this, done, method](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             const QDBusMessage reply = w->reply();
                             if (reply.type() == QDBusMessage::ErrorMessage) {
                                 Fail(QStringLiteral("%1: %2").arg(method, reply.errorMessage()));
                                 return;
                             }
                             done(reply);
                         });
    }

    // The request path a call with this token answers on.
    QString RequestPath(const QString& token) const {
        QString sender = Bus().baseService().mid(1);
        sender.replace(u'.', u'_');
        return QStringLiteral("%1/request/%2/%3").arg(kPortalPath, sender, token);
    }

    void Await(const QString& path, std::function<void(uint, const QVariantMap&)> answer) {
        if (!requestPath.isEmpty())
            Bus().disconnect(kPortalService, requestPath, kRequestInterface, QStringLiteral("Response"),
                             &receiver, SLOT(Response(uint, QVariantMap)));
        requestPath = path;
        receiver.response = [this, answer](uint code, const QVariantMap& results) {
            busy = false;
            answer(code, results);
            Next();
        };
        Bus().connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), &receiver,
                      SLOT(Response(uint, QVariantMap)));
    }

    // A call of the Request/Response pattern: its answer goes to `answer`.
    void Request(const QString& method, QVariantList args, QVariantMap options,
                 std::function<void(uint, const QVariantMap&)> answer) {
        const QString token = QStringLiteral("mivora%1").arg(++tokens);
        options.insert(QStringLiteral("handle_token"), token);
        args.append(options);
        Await(RequestPath(token), answer);
        Call(kShortcutsInterface, method, args, [this, answer](const QDBusMessage& reply) {
            // Portals before version 0.9 made up their own request path and returned it.
            const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
            if (!path.isEmpty() && path != requestPath)
                Await(path, answer);
        });
    }

    void Probe() {
        if (!Bus().isConnected()) {
            Fail(QStringLiteral("no session bus"));
            return;
        }
        state = State::Opening;
        Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {kShortcutsInterface, QStringLiteral("version")}, [this](const QDBusMessage&) {
                 busy = false;
                 OpenSession();
             });
    }

    void OpenSession() {
        Bus().connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                      &receiver, SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        receiver.activated = [this](const QString& from, const QString& which) {
            if (from == session && bound)
                QMetaObject::invokeMethod(
                    owner, [o = owner, which] { Q_EMIT o->Activated(which); }, Qt::QueuedConnection);
        };
        Request(QStringLiteral("CreateSession"), {},
                {{QStringLiteral("session_handle_token"), QStringLiteral("mivora%1").arg(++tokens)}},
                [this](uint code, const QVariantMap& results) {
                    const QVariant handle = results.value(QStringLiteral("session_handle"));
                    session = handle.canConvert<QDBusObjectPath>()
                                  ? qvariant_cast<QDBusObjectPath>(handle).path()
                                  : handle.toString();
                    if (code != 0 || session.isEmpty()) {
                        Fail(QStringLiteral("the portal opened no shortcuts session (answer %1)").arg(code));
                        return;
                    }
                    state = State::Open;
                });
    }

    void BindShortcuts() {
        wanted = false;
        const QString asked = id;
        QVariantMap properties{{QStringLiteral("description"), description}};
        if (!trigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), trigger);
        const PortalShortcuts shortcuts{{asked, properties}};
        Request(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString()},
                {}, [this, asked](uint code, const QVariantMap& results) {
                    if (code != 0) {
                        Fail(QStringLiteral("the shortcut was not allowed (answer %1)").arg(code));
                        return;
                    }
                    if (wanted)
                        return; // another key was asked for meanwhile: its answer is the one that counts
                    PortalShortcuts given;
                    qvariant_cast<QDBusArgument>(results.value(QStringLiteral("shortcuts"))) >> given;
                    for (const PortalShortcut& s : given)
                        if (s.id == asked) {
                            bound = true;
                            Q_EMIT owner->Bound(
                                s.properties.value(QStringLiteral("trigger_description")).toString());
                            return;
                        }
                    Fail(QStringLiteral("the portal bound no shortcut %1").arg(asked));
                });
    }
};

DbusShortcutPortal::DbusShortcutPortal(QObject* parent)
    : ShortcutPortal(parent), impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    // Bus signals reach slots by the names of their parameter types, which must be known by then.
    qRegisterMetaType<QDBusObjectPath>();
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
}

DbusShortcutPortal::~DbusShortcutPortal() = default;

void DbusShortcutPortal::Bind(const QString& id, const QString& description,
                              const QString& preferredTrigger) {
    impl_->id = id;
    impl_->description = description;
    impl_->trigger = preferredTrigger;
    impl_->wanted = true;
    if (impl_->state == Impl::State::Unavailable) {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT Failed(QStringLiteral("the portal said no earlier")); },
            Qt::QueuedConnection);
        return;
    }
    // From the event loop: the caller, the window's start-up say, does not wait for the bus.
    QTimer::singleShot(0, this, [this] { impl_->Next(); });
}

bool DbusShortcutPortal::IsBound() const {
    return impl_->bound;
}

ShortcutPortal* NewDbusShortcutPortal(QObject* parent) {
    return new DbusShortcutPortal(parent);
}

} // namespace mivora

#include "shortcutportal_dbus.moc"
