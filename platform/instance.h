// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running clock per user. The first start listens on a user-only local socket; a later start
// sends it the announce request there and ends.
#include <QObject>
#include <QString>

#include <vector>

class QSocketNotifier;

namespace mivora {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // path: the socket's path; empty gives $XDG_RUNTIME_DIR/mivora.socket, or, without a runtime
    // folder only the user can enter, mivora.socket in a user-only folder "mivora-UID" of the
    // temporary folder. Path() is empty when neither can be had: the clock then runs alone.
    explicit SingleInstance(QString path = QString(), QObject* parent = nullptr);
    ~SingleInstance() override; // the socket file goes with the listening clock
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True: this process is now the running clock. False: another one runs and has been asked to
    // announce the time and come to the front.
    [[nodiscard]] bool Claim();
    [[nodiscard]] const QString& Path() const { return path_; }

Q_SIGNALS:
    // Another start asked this clock to speak at its next tick and come to the front.
    void AnnounceRequested();

private:
    // A connection that has not yet sent its line; known by a number, as a closed descriptor's
    // number comes back with the next connection.
    struct Caller {
        quint64 id;
        int fd;
        QSocketNotifier* notifier;
        QByteArray received;
    };
    bool AskRunningClock();
    void Listen();
    void Accept();
    void Read(quint64 id);
    void Drop(quint64 id);

    QString path_;
    int listenFd_ = -1;
    QSocketNotifier* listening_ = nullptr;
    std::vector<Caller> callers_;
    quint64 lastCaller_ = 0;
};

} // namespace mivora
