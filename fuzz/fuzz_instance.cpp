// SPDX-License-Identifier: GPL-3.0-or-later
// What a caller sends the running clock over its single-instance socket: read from the event loop
// as a second start of the clock would send it, the caller let go whatever it sent.
#include "fuzzing.h"

#include "platform/instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace mivora;

namespace {

struct RunningClock {
    int argc = 1;
    char name[7] = "mivora";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    SingleInstance instance{fuzzing::ScratchDir() + QStringLiteral("mivora.socket")};
    int announced = 0;

    RunningClock() {
        FUZZ_CHECK(instance.Claim());
        QObject::connect(&instance, &SingleInstance::AnnounceRequested, &app, [this] { ++announced; });
    }
};

RunningClock& Clock() {
    static auto* clock = new RunningClock; // lives until the process ends, as the clock does
    return *clock;
}

int Connect(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    FUZZ_CHECK(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    FUZZ_CHECK(size_t(native.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    FUZZ_CHECK(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    return fd;
}

// True once the clock has closed its end.
bool Closed(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return false;
    char c;
    const ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RunningClock& clock = Clock();
    const int before = clock.announced;
    const int fd = Connect(clock.instance.Path());
    const QDeadlineTimer deadline(5000);
    std::size_t sent = 0;
    bool writing = true;
    while (!Closed(fd)) {
        FUZZ_CHECK(!deadline.hasExpired()); // the clock holds on to a caller that has finished
        if (writing && sent < size) {
            const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += std::size_t(n);
            else if (errno != EAGAIN && errno != EINTR)
                writing = false; // the clock has let go already
        }
        if (writing && sent == size) {
            shutdown(fd, SHUT_WR);
            writing = false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    close(fd);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    FUZZ_CHECK(clock.announced - before <= 1);
    if (clock.announced > before)
        FUZZ_CHECK(bytes.contains("announce"));
    if (bytes.startsWith("announce\n"))
        FUZZ_CHECK(clock.announced > before);
    return 0;
}
