#pragma once
// One running clock per user. The first start listens on a user-only local socket; a later start
// sends it the announce request there and ends.
#include <QObject>
#include <QString>

class QLocalServer;

namespace mivora {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the socket's name or path; empty gives $XDG_RUNTIME_DIR/mivora.socket, or a per-user
    // name in the temporary folder when there is no runtime folder.
    explicit SingleInstance(QString name = QString(), QObject* parent = nullptr);
    // True: this process is now the running clock. False: another one runs and has been asked to
    // announce the time and come to the front.
    [[nodiscard]] bool Claim();

Q_SIGNALS:
    // Another start asked this clock to speak at its next tick and come to the front.
    void AnnounceRequested();

private:
    void OnNewConnection();

    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace mivora
