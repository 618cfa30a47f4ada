// SPDX-License-Identifier: GPL-3.0-or-later
#include "atspi.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTest>

namespace mivora::test {

// Starts the accessibility bus launcher, connects to the bus whose address it gives and reads the
// accessible objects there over D-Bus into flat lists. Start has to succeed before Walk or
// ListenToNameChanges, because both look the connection up by connectionName_ instead of holding
// it. Walk descends from the registry's root with blocking calls, and a call that fails leaves an
// empty value in the node. Name changes take another way: the signal reaches a slot of the log
// object, which NameChanges reads, so the test has to let Qt's event loop run in between.
class NameChangeLog : public QObject {
    Q_OBJECT
public:
    QStringList changed;

public Q_SLOTS:
    void PropertyChange(const QDBusMessage& message) {
        // The signal's first argument says which property changed, and other properties are
        // dropped. Only the object path is kept, so objects of two programs that share a path look
        // the same in the list.
        if (!message.arguments().isEmpty() &&
            message.arguments().first().toString() == QLatin1String("accessible-name"))
            changed.append(message.path());
    }
};

namespace {

constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
// Limit in milliseconds for one blocking call. A walk makes several calls per object, so a program
// that does not answer can cost this much many times over.
constexpr int kCallMs = 5000;
// AT-SPI's state bits.
constexpr int kStateFocused = 12;
constexpr int kStateShowing = 25;

// A failure or timeout comes back as a message of another type than ReplyMessage, so callers check
// the type and the arguments before they read a value.
QDBusMessage Call(QDBusConnection& bus, const QString& service, const QString& path, const char* interface,
                  const char* method, const QVariantList& args = {}) {
    QDBusMessage m =
        QDBusMessage::createMethodCall(service, path, QLatin1String(interface), QLatin1String(method));
    m.setArguments(args);
    return bus.call(m, QDBus::Block, kCallMs);
}

QString StringProperty(QDBusConnection& bus, const QString& service, const QString& path, const char* name) {
    const QDBusMessage r = Call(bus, service, path, "org.freedesktop.DBus.Properties", "Get",
                                {QLatin1String(kAccessible), QLatin1String(name)});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return {};
    // Properties.Get answers with a variant around the value, so the D-Bus variant is unwrapped
    // before the text is taken.
    return r.arguments().first().value<QDBusVariant>().variant().toString();
}

QList<std::pair<QString, QString>> Children(QDBusConnection& bus, const QString& service,
                                            const QString& path) {
    QList<std::pair<QString, QString>> out;
    const QDBusMessage r = Call(bus, service, path, kAccessible, "GetChildren");
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return out;
    // The reply is an array of (bus name, object path) structures. Both halves are kept because a
    // child can live on another service than its parent, as the registry root's children do.
    const QDBusArgument a = r.arguments().first().value<QDBusArgument>();
    a.beginArray();
    while (!a.atEnd()) {
        QString s;
        QDBusObjectPath p;
        a.beginStructure();
        a >> s >> p;
        a.endStructure();
        out.append({s, p.path()});
    }
    a.endArray();
    return out;
}

} // namespace

// The object's address goes into the connection name, so that two instances alive at once do not
// share one entry in Qt's table of connections.
AccessibilityBus::AccessibilityBus()
    : connectionName_(QStringLiteral("a11y-%1").arg(reinterpret_cast<quintptr>(this))),
      nameChanges_(std::make_unique<NameChangeLog>()) {}

// The connection is closed before its bus goes away. The launcher gets 3 s to end by itself, and
// after a kill the last wait collects it.
AccessibilityBus::~AccessibilityBus() {
    QDBusConnection::disconnectFromBus(connectionName_);
    if (launcher_.state() != QProcess::NotRunning) {
        launcher_.terminate();
        if (!launcher_.waitForFinished(3000))
            launcher_.kill();
        launcher_.waitForFinished(1000);
    }
}

bool AccessibilityBus::Start(QString* error) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected() || !dir_.isValid()) {
        *error = QStringLiteral("no session bus for the accessibility bus");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // What the launcher puts in the runtime directory lands in dir_, which outlives launcher_
    // because it is declared before it.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.remove(QStringLiteral("DISPLAY")); // its address is asked of the session bus, not read off the screen
    launcher_.setProcessEnvironment(env);
    launcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher_.setStandardOutputFile(QProcess::nullDevice());
    launcher_.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                    {QStringLiteral("--launch-immediately")});
    if (!launcher_.waitForStarted(5000)) {
        *error = QStringLiteral("cannot start at-spi-bus-launcher (is the at-spi2-core package installed?)");
        return false;
    }
    QString address;
    // A started process does not yet own its name on the session bus, so the address is asked for
    // again, with 100 ms between failed tries, until 10 s have passed.
    const QDeadlineTimer deadline(10000);
    while (address.isEmpty() && !deadline.hasExpired()) {
        const QDBusMessage r = session.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, 1000);
        if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
            address = r.arguments().first().toString();
        else
            QTest::qWait(100);
    }
    if (address.isEmpty()) {
        *error = QStringLiteral("at-spi-bus-launcher gave no accessibility bus");
        return false;
    }
    // The connection stays registered under connectionName_ after this local handle is gone, until
    // the destructor disconnects it.
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
    if (!bus.isConnected()) {
        *error = QStringLiteral("cannot connect to the accessibility bus at %1").arg(address);
        return false;
    }
    return true;
}

QStringList AccessibilityBus::NameChanges() const {
    return nameChanges_->changed;
}

bool AccessibilityBus::ListenToNameChanges(QString* error) {
    // Picks up the connection that Start registered. The empty service and path in the match below
    // let the signal through from any program and object.
    QDBusConnection bus(connectionName_);
    // Qt's D-Bus takes its receivers by slot name only.
    if (!bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                     QStringLiteral("PropertyChange"), nameChanges_.get(),
                     SLOT(PropertyChange(QDBusMessage)))) {
        *error = QStringLiteral("cannot listen to property changes: %1").arg(bus.lastError().message());
        return false;
    }
    // A program may send only the events that someone has registered for, so the match alone is
    // not enough. Registering comes second, when the slot is already connected.
    const QDBusMessage r = Call(bus, QStringLiteral("org.a11y.atspi.Registry"),
                                QStringLiteral("/org/a11y/atspi/registry"), "org.a11y.atspi.Registry",
                                "RegisterEvent", {QStringLiteral("object:property-change:accessible-name")});
    if (r.type() != QDBusMessage::ReplyMessage) {
        *error = QStringLiteral("the registry refuses the listener: %1").arg(r.errorMessage());
        return false;
    }
    return true;
}

QList<AccessibleNode> AccessibilityBus::Walk(Lists lists) {
    QList<AccessibleNode> out;
    QDBusConnection bus(connectionName_);
    // The root's children are the applications. They all append to the same list, so 4000 nodes is
    // the limit for the whole walk and not for one application.
    for (const auto& [service, path] : Children(bus, QStringLiteral("org.a11y.atspi.Registry"),
                                                QStringLiteral("/org/a11y/atspi/accessible/root")))
        WalkFrom(service, path, 0, QString(), out, 4000, lists);
    return out;
}

void AccessibilityBus::WalkFrom(const QString& service, const QString& path, int depth, const QString& window,
                                QList<AccessibleNode>& out, int budget, Lists lists) {
    // Both limits keep a huge or circular tree from running on. The walk stops quietly there, and
    // the nodes found so far remain.
    if (out.size() >= budget || depth > 40)
        return;
    QDBusConnection bus(connectionName_);
    AccessibleNode node;
    node.depth = depth;
    const QDBusMessage role = Call(bus, service, path, kAccessible, "GetRoleName");
    if (role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty())
        node.role = role.arguments().first().toString();
    node.name = StringProperty(bus, service, path, "Name");
    node.description = StringProperty(bus, service, path, "Description");
    // A window names itself at depth 1 and hands that name down. The application at depth 0 keeps
    // the empty string from Walk.
    node.window = depth == 1 ? node.name : window;
    const QDBusMessage state = Call(bus, service, path, kAccessible, "GetState");
    if (state.type() == QDBusMessage::ReplyMessage && !state.arguments().isEmpty()) {
        QList<uint> bits;
        const QDBusArgument a = state.arguments().first().value<QDBusArgument>();
        a >> bits;
        // The states come as 32-bit words, lowest first: bit 25 is bits[0] >> 25, and bit 40 would
        // be bits[1] >> 8. The size check makes a bit beyond a short reply read as unset.
        const auto has = [&bits](int bit) {
            return bits.size() > bit / 32 && (bits[bit / 32] >> (bit % 32)) & 1;
        };
        node.focused = has(kStateFocused);
        node.showing = has(kStateShowing);
    }
    // Appended before its children, so the order together with the depth is enough to find each
    // node's parent.
    out.append(node);
    // A list's rows are not controls of their own: their names are the list's contents; a combo
    // box's list is the combo box opened.
    if (lists == Lists::AsOne &&
        (node.role == QLatin1String("list") || node.role == QLatin1String("table") ||
         node.role == QLatin1String("tree") || node.role == QLatin1String("combo box")))
        return;
    for (const auto& [s, p] : Children(bus, service, path))
        WalkFrom(s, p, depth + 1, node.window, out, budget, lists);
}

// Compares the role name exactly, so a node whose role could not be read counts as not operable.
bool IsOperable(const AccessibleNode& node) {
    static const QStringList roles{
        QStringLiteral("push button"),  QStringLiteral("toggle button"), QStringLiteral("check box"),
        QStringLiteral("radio button"), QStringLiteral("text"),          QStringLiteral("password text"),
        QStringLiteral("combo box"),    QStringLiteral("spin button"),   QStringLiteral("slider")};
    return roles.contains(node.role);
}

} // namespace mivora::test

#include "atspi.moc"
