// SPDX-License-Identifier: GPL-3.0-or-later
// A plain Unix-domain socket watched by the event loop: the whole exchange is one line, and a
// socket of our own keeps a network library out of the clock's start.
#include "platform/instance.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace mivora {
namespace {

constexpr char kAnnounceRequest[] = "announce\n";
// A caller that sends more than this without the request is not a second start of the clock.
constexpr qsizetype kMaxRequest = 64;
// How long a caller may take to send its line, and how many may be connected at once.
constexpr int kCallerLimitMs = 2000;
constexpr std::size_t kMaxCallers = 8;

bool AddressOf(const QString& path, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(path);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

// Writes all of `data`; the running clock reads it from its event loop, so this never waits long.
bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// A folder that is ours and that nobody else may enter: the socket in it can only be reached, or
// put in our way, by this user.
bool IsPrivateFolder(const QByteArray& folder) {
    struct stat st {};
    return lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

// The user's runtime folder; without one (or with one that others may enter) a folder of our own
// in the temporary folder, made user-only. Empty when neither can be had.
QString PrivateFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(QFile::encodeName(runtime)))
        return runtime;
    QString tmp = qEnvironmentVariable("TMPDIR");
    if (tmp.isEmpty() || !QFileInfo(tmp).isDir())
        tmp = QStringLiteral("/tmp");
    const QString folder = tmp + QStringLiteral("/mivora-%1").arg(getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    // One that another user made first is theirs: a socket in it could be anybody's.
    if (!IsPrivateFolder(native)) {
        qWarning("mivora: %s is not a folder only this user can enter; a second start opens a second clock",
                 native.constData());
        return QString();
    }
    return folder;
}

} // namespace

SingleInstance::SingleInstance(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
    if (path_.isEmpty()) {
        const QString folder = PrivateFolder();
        if (!folder.isEmpty())
            path_ = folder + QStringLiteral("/mivora.socket");
    }
}

SingleInstance::~SingleInstance() {
    for (const Caller& c : callers_)
        close(c.fd);
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(QFile::encodeName(path_).constData());
    }
}

bool SingleInstance::Claim() {
    if (AskRunningClock())
        return false;
    Listen();
    return true;
}

bool SingleInstance::AskRunningClock() {
    sockaddr_un address;
    if (!AddressOf(path_, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A clock that hangs must not hang the start that asks it: the connect and the send give up.
    const timeval limit{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    bool asked = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // Only a clock of this user is asked.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid())
            asked = SendAll(fd, kAnnounceRequest, sizeof kAnnounceRequest - 1);
        shutdown(fd, SHUT_WR);
    }
    close(fd);
    return asked;
}

void SingleInstance::Listen() {
    sockaddr_un address;
    if (!AddressOf(path_, address)) {
        if (!path_.isEmpty())
            qWarning("mivora: cannot listen for a second start: the path %s is too long", qPrintable(path_));
        return;
    }
    // Nobody answers: a socket left by a clock that died is ours to take over. Anything else of
    // that name is not ours to remove.
    struct stat st {};
    if (lstat(address.sun_path, &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid())
        unlink(address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        qWarning("mivora: cannot listen for a second start: %s", std::strerror(errno));
        return;
    }
    // Created user-only: no moment in which another user could connect.
    const mode_t old = umask(077);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(old);
    if (!bound || listen(fd, 8) != 0) {
        qWarning("mivora: cannot listen for a second start at %s: %s", qPrintable(path_),
                 std::strerror(errno));
        close(fd);
        return;
    }
    listenFd_ = fd;
    listening_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::Accept);
}

void SingleInstance::Accept() {
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: all taken; anything else: the next call tries again
        }
        // Only the same user's starts may make the clock speak.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
            close(fd);
            continue;
        }
        // Callers that hang on are let go, the oldest first, so a real start always gets in.
        if (callers_.size() >= kMaxCallers)
            Drop(callers_.front().id);
        const quint64 id = ++lastCaller_;
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, id] { Read(id); });
        callers_.push_back({id, fd, notifier, {}});
        // A start sends its line at once; one that has not within the limit is not a start.
        QTimer::singleShot(kCallerLimitMs, this, [this, id] { Drop(id); });
    }
}

void SingleInstance::Read(quint64 id) {
    const auto it =
        std::find_if(callers_.begin(), callers_.end(), [id](const Caller& c) { return c.id == id; });
    if (it == callers_.end())
        return;
    char buffer[kMaxRequest];
    const ssize_t n = recv(it->fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n > 0)
        it->received.append(buffer, n);
    const bool asked = it->received.contains("announce");
    if (n <= 0 || asked || it->received.size() > kMaxRequest)
        Drop(id);
    if (asked)
        Q_EMIT AnnounceRequested();
}

void SingleInstance::Drop(quint64 id) {
    const auto it =
        std::find_if(callers_.begin(), callers_.end(), [id](const Caller& c) { return c.id == id; });
    if (it == callers_.end())
        return;
    it->notifier->setEnabled(false);
    it->notifier->deleteLater();
    close(it->fd);
    callers_.erase(it);
}

} // namespace mivora
