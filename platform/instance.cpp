#include "instance.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace mivora {
namespace {
constexpr char kAnnounceRequest[] = "announce\n";
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name))
{
    if (name_.isEmpty()) {
        // The user's runtime folder is private to the user and to the session; without one the
        // socket goes to the temporary folder under a per-user name.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        name_ = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime + QStringLiteral("/mivora.socket")
                                                                 : QStringLiteral("mivora-%1").arg(getuid());
    }
}

bool SingleInstance::Claim()
{
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(1000)) {
            probe.write(kAnnounceRequest);
            probe.waitForBytesWritten(1000);
            probe.disconnectFromServer();
            if (probe.state() != QLocalSocket::UnconnectedState)
                probe.waitForDisconnected(1000);
            return false;
        }
    }
    // Nobody answers: a socket file left by a clock that died is ours to take over.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    if (!server_->listen(name_))
        qWarning("mivora: cannot listen for a second start: %s", qPrintable(server_->errorString()));
    return true;
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray data = socket->readAll();
            if (data.contains("announce"))
                Q_EMIT AnnounceRequested();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace mivora
