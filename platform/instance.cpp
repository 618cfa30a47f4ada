// A plain Unix-domain socket watched by the event loop: the whole exchange is one line, and a
// socket of our own keeps a network library out of the clock's start.
#include "instance.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace mivora {
namespace {

constexpr char kAnnounceRequest[] = "announce\n";
// A caller that sends more than this without the request is not a second start of the clock.
constexpr qsizetype kMaxRequest = 64;

bool AddressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray native = QFile::encodeName(path);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

// Writes all of `data`; the running clock reads it from its event loop, so this never waits long.
bool SendAll(int fd, const char* data, size_t size)
{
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

} // namespace

SingleInstance::SingleInstance(QString path, QObject* parent) : QObject(parent), path_(std::move(path))
{
    if (path_.isEmpty()) {
        // The user's runtime folder is private to the user and to the session; without one the
        // socket goes to the temporary folder under a per-user name.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
            path_ = runtime + QStringLiteral("/mivora.socket");
        } else {
            QString tmp = qEnvironmentVariable("TMPDIR");
            if (tmp.isEmpty() || !QFileInfo(tmp).isDir())
                tmp = QStringLiteral("/tmp");
            path_ = tmp + QStringLiteral("/mivora-%1").arg(getuid());
        }
    }
}

SingleInstance::~SingleInstance()
{
    for (const Caller& c : callers_)
        close(c.fd);
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(QFile::encodeName(path_).constData());
    }
}

bool SingleInstance::Claim()
{
    if (AskRunningClock())
        return false;
    Listen();
    return true;
}

bool SingleInstance::AskRunningClock()
{
    sockaddr_un address;
    if (!AddressOf(path_, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool asked = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        asked = SendAll(fd, kAnnounceRequest, sizeof kAnnounceRequest - 1);
        shutdown(fd, SHUT_WR);
    }
    close(fd);
    return asked;
}

void SingleInstance::Listen()
{
    sockaddr_un address;
    if (!AddressOf(path_, address)) {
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
        qWarning("mivora: cannot listen for a second start at %s: %s", qPrintable(path_), std::strerror(errno));
        close(fd);
        return;
    }
    listenFd_ = fd;
    listening_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::Accept);
}

void SingleInstance::Accept()
{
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
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
        callers_.push_back({fd, notifier, {}});
    }
}

void SingleInstance::Read(int fd)
{
    const auto it = std::find_if(callers_.begin(), callers_.end(), [fd](const Caller& c) { return c.fd == fd; });
    if (it == callers_.end())
        return;
    char buffer[kMaxRequest];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n > 0)
        it->received.append(buffer, n);
    const bool asked = it->received.contains("announce");
    if (n <= 0 || asked || it->received.size() > kMaxRequest)
        Drop(fd);
    if (asked)
        Q_EMIT AnnounceRequested();
}

void SingleInstance::Drop(int fd)
{
    const auto it = std::find_if(callers_.begin(), callers_.end(), [fd](const Caller& c) { return c.fd == fd; });
    if (it == callers_.end())
        return;
    it->notifier->setEnabled(false);
    it->notifier->deleteLater();
    close(fd);
    callers_.erase(it);
}

} // namespace mivora
