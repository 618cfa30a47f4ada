// SPDX-License-Identifier: GPL-3.0-or-later
#include "privatebus.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mivora::test {

// Writes a bus configuration into a temporary folder, forks dbus-daemon on it, reads the address
// it prints through a pipe and exports that address for later session bus connections.
// CallAsClient then sends its calls through BusClient's separate connection, which finds the bus
// by that variable, so Start has to succeed first. The destructor ends the daemon.
bool PrivateBus::Start(QString* error) {
    const QString config = dir_.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!dir_.isValid() || !file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("no folder for the bus");
        return false;
    }
    // A session bus as the system's configuration makes it, less the folders of activatable services.
    file.write(
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
            .arg(dir_.path())
            .toUtf8());
    // Closing flushes the buffered text, so the daemon finds the whole configuration when it opens
    // the file.
    file.close();
    // Built before the fork, so the child has nothing to allocate between fork and exec.
    const QByteArray configArg = "--config-file=" + QFile::encodeName(config);
    int out[2];
    if (pipe(out) != 0) {
        *error = QStringLiteral("no pipe for dbus-daemon");
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The bus dies with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal will come, so the child has
        // to notice and leave by itself.
        if (getppid() != parent)
            _exit(127);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("dbus-daemon", "dbus-daemon", configArg.constData(), "--nofork", "--print-address=1", nullptr);
        _exit(127);
    }
    // With the parent's copy of the write end still open, read would never report end of file for
    // a daemon that exits early.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        *error = QStringLiteral("cannot start dbus-daemon");
        return false;
    }
    // Stored before the address arrives, so the destructor also ends a daemon whose Start returned
    // false below.
    pid_ = pid;
    QByteArray line;
    pollfd p{out[0], POLLIN, 0};
    // The address may come in pieces, so they are joined up to the newline; the 5 seconds apply to
    // each wait, not to the whole loop.
    while (!line.contains('\n') && poll(&p, 1, 5000) > 0) {
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, n);
    }
    close(out[0]);
    if (!line.contains('\n')) {
        *error = QStringLiteral("dbus-daemon gave no address (is the dbus-daemon package installed?)");
        return false;
    }
    address_ = QString::fromLatin1(line.left(line.indexOf('\n')).trimmed());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLatin1());
    return true;
}

PrivateBus::~PrivateBus() {
    if (pid_ > 0) {
        kill(pid_t(pid_), SIGTERM);
        // Collects the child's exit status, and has the daemon gone before dir_ removes its
        // folder.
        waitpid(pid_t(pid_), nullptr, 0);
    }
}

QDBusConnection BusClient() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
}

QDBusMessage CallAsClient(const QString& service, const QString& path, const QString& interface,
                          const QString& method, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    QDBusPendingCall call = BusClient().asyncCall(m, 5000);
    QDBusPendingCallWatcher watcher(call);
    // Longer than the call's own 5000 ms, so a call that times out there still finishes, with an
    // error reply.
    if (!QTest::qWaitFor([&] { return watcher.isFinished(); }, 6000))
        return {};
    return call.reply();
}

} // namespace mivora::test
