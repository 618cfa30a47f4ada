// SPDX-License-Identifier: GPL-3.0-or-later
#include "xserver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <xcb/xcb.h>

namespace mivora::test {

namespace {

// fork + exec; the child gets SIGTERM when the test process ends, however it ends.
pid_t Spawn(const std::vector<QByteArray>& args, int keepFd = -1) {
    // Built before the fork, so the child has nothing to allocate for it. The pointers lead into
    // `args`, which outlives the exec.
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test process ended before prctl took effect, no signal would ever come; the changed
    // parent pid shows that case.
    if (getppid() != parent)
        _exit(127);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        if (!std::getenv("MIVORA_TEST_X_VERBOSE"))
            dup2(devnull, STDERR_FILENO);
    }
    // The descriptor was opened close-on-exec. Clearing the flag here, in the child, lets this one
    // pass through exec while the parent's copy keeps the flag.
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    execvp(argv[0], argv.data());
    // Reached only when exec failed. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
}

// True also means that the child has been reaped, so its pid is no longer ours to wait for.
bool Exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Asks with SIGTERM, looks every 10 ms, and after 3 seconds kills and waits for good. The pid
// becomes 0, so a second call does nothing; this lets the destructor follow an explicit Stop.
void StopProcess(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    QElapsedTimer t;
    t.start();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (t.elapsed() > 3000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        QThread::msleep(10);
    }
    pid = 0;
}

// Asks for no data at all: the type in the reply is enough, as it is XCB_NONE when the window
// lacks the property.
bool HasProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t atom) {
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    const bool has = reply && reply->type != XCB_NONE;
    std::free(reply);
    return has;
}

} // namespace

XServer::~XServer() {
    Stop();
}

bool XServer::Start(QString* error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    xvfb_ = Spawn({"Xvfb", "-displayfd", QByteArray::number(fds[1]), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset"},
                  fds[1]);
    // Our copy of the write end has to go, or the read below would wait forever when Xvfb dies
    // without writing.
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts clients.
    QByteArray number;
    char ch = 0;
    // Ends at the newline, at the end of the pipe or on an error. "99" and a newline give the
    // display ":99".
    while (read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    close(fds[0]);
    if (number.isEmpty() || Exited(xvfb_)) {
        xvfb_ = 0;
        *error = QStringLiteral("Xvfb did not start");
        return false;
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(number);
    return true;
}

bool XServer::StartWindowManager(QString* error) {
    if (windowManager_)
        return true;
    xcb_connection_t* c = xcb_connect(display_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        *error = QStringLiteral("cannot connect to %1").arg(display_);
        return false;
    }
    QByteArray displayEnv = display_.toLatin1();
    // Set in the test process itself, from which openbox inherits it, and it stays set afterwards.
    setenv("DISPLAY", displayEnv.constData(), 1);
    windowManager_ = Spawn({"openbox", "--sm-disable"});
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const char wmState[] = "WM_STATE";
    // The 0 lets the server create the atom if nobody has named it yet, so this works before
    // openbox is up. A window manager puts WM_STATE on the windows it manages.
    auto* atomReply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof wmState - 1, wmState), nullptr);
    const xcb_atom_t wmStateAtom = atomReply ? atomReply->atom : XCB_NONE;
    std::free(atomReply);

    bool managed = false;
    QElapsedTimer total;
    total.start();
    // Ends when a probe is managed, after 20 seconds, or as soon as openbox exits.
    while (!managed && total.elapsed() < 20000 && !Exited(windowManager_)) {
        // A probe mapped before openbox has settled may stay unmanaged for good: try a new one.
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c, probe);
        xcb_flush(c);
        QElapsedTimer one;
        one.start();
        // A probe gets 1.5 seconds, which leaves time for about 13 of them.
        while (!(managed = HasProperty(c, probe, wmStateAtom)) && one.elapsed() < 1500)
            QThread::msleep(20);
        xcb_destroy_window(c, probe);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    if (!managed) {
        StopProcess(windowManager_);
        *error = QStringLiteral("openbox did not manage a window on %1").arg(display_);
        return false;
    }
    return true;
}

void XServer::Stop() {
    // The window manager goes first because it is a client of the server.
    StopProcess(windowManager_);
    StopProcess(xvfb_);
    display_.clear();
}

} // namespace mivora::test
