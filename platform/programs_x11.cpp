// SPDX-License-Identifier: GPL-3.0-or-later
// Programs started from alarms: fork and exec without a shell, in a session of their own, and
// their windows found again through the X server by the process that owns them.
#include "platform/programs_x11.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include "platform/xcbreply.h"

namespace mivora {
namespace {

// Starts programs detached from the clock and remembers each by the session id its start made.
// Start returns a handle for that session, and CloseInstance uses the handle to pick the windows
// whose owner process belongs to it. A minimised start also adds a Watch; Drain then reads X
// events and has the first matching window iconified, while Expire drops watches that waited too
// long. The X connection is opened on first need and shared by all of this. Root events must be
// selected before the fork, or an early window could be missed. RunInTerminal keeps no handle.
bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// The bytes read; fewer than size at the end of the pipe.
size_t ReadAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, p + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    return got;
}

struct Spawned {
    pid_t session = -1; // the new session's id; the started program is its member
    int error = 0;      // errno of the failed step; 0 when the program runs
};

// Double fork: the middle process makes a new session and ends at once, so the program is
// nobody's child here, keeps running after the clock ends and never lingers as a zombie of ours.
// Only async-signal-safe calls happen between fork and exec.
Spawned SpawnDetached(const QStringList& args, bool searchPath) {
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(QFile::encodeName(a));
    // A second loop, because argv points into the arrays held by bytes, which must be complete
    // first and live until exec. Both are built before the fork, since allocating memory is not
    // async-signal-safe.
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray file = bytes.front();

    // status carries the errno of a failed exec, middle that of a failed second fork.
    // Close-on-exec is what makes a successful exec end the status pipe without a word.
    int status[2], middle[2];
    if (pipe2(status, O_CLOEXEC) != 0)
        return {-1, errno};
    if (pipe2(middle, O_CLOEXEC) != 0) {
        const int e = errno;
        close(status[0]);
        close(status[1]);
        return {-1, e};
    }
    const pid_t mid = fork();
    if (mid < 0) {
        const int e = errno;
        for (int fd : {status[0], status[1], middle[0], middle[1]})
            close(fd);
        return {-1, e};
    }
    if (mid == 0) {
        // A process fresh from fork leads no group, so setsid succeeds and the session id is the
        // middle process's own pid, the `mid` its parent holds.
        setsid();
        const pid_t pid = fork();
        if (pid == 0) {
            // The signal mask and ignored signals survive exec, so both are put back to what a new
            // program expects.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
                signal(sig, SIG_DFL);
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDOUT_FILENO);
                dup2(devnull, STDERR_FILENO);
                // If a standard stream was closed in the clock, open can return 0, 1 or 2; closing
                // that number would undo the dup2 just made.
                if (devnull > STDERR_FILENO)
                    close(devnull);
            }
            // Nothing the clock holds open (the X connection, the sound device) goes along.
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            if (searchPath)
                execvp(file.constData(), argv.data());
            else
                execv(file.constData(), argv.data());
            const int e = errno;
            WriteAll(status[1], &e, sizeof e);
            _exit(127);
        }
        // Zero is written too: it lets the parent tell a good second fork from a middle process
        // that died before it could report.
        const int e = pid < 0 ? errno : 0;
        WriteAll(middle[1], &e, sizeof e);
        _exit(0);
    }
    // The write ends must be closed here first: a copy left open in this process would keep the
    // read of status from ever meeting the end of the pipe.
    close(status[1]);
    close(middle[1]);
    int forkError = 0;
    const bool told = ReadAll(middle[0], &forkError, sizeof forkError) == sizeof forkError;
    close(middle[0]);
    int execError = 0;
    // End of the pipe without a word: exec closed it, the program runs.
    const bool failed = ReadAll(status[0], &execError, sizeof execError) == sizeof execError;
    close(status[0]);
    int wstatus = 0;
    while (waitpid(mid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (!told)
        return {-1, EAGAIN};
    if (forkError)
        return {-1, forkError};
    if (failed)
        return {-1, execError};
    // The middle process has been reaped by now, but its pid lives on as the id of the session the
    // program was started in.
    return {mid, 0};
}

// Turns an errno from stat, the pipes, fork or exec into the code Start returns. A file without
// the execute right fails exec with EACCES and gives kStartAccessDenied; a script with no #! line
// fails with ENOEXEC and gives kStartBadFormat.
InstanceHandle ErrorCodeOf(int error) {
    switch (error) {
    case ENOENT:
        return kStartFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return kStartPathNotFound;
    case EACCES:
    case EPERM:
        return kStartAccessDenied;
    case ENOMEM:
    case EAGAIN:
        return kStartOutOfMemory;
    case ENOEXEC:
    case ETXTBSY:
        return kStartBadFormat;
    default:
        return kStartOtherError;
    }
}

struct ProcStat {
    pid_t parent = 0;
    pid_t session = 0;
};

std::optional<ProcStat> ReadProcStat(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = f.readAll();
    // The command name in parentheses may hold blanks and parentheses of its own.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skips the parenthesis and the blank after it. For "70 (a) b) S 1 60 60 0" the last
    // parenthesis is the one after b, the fields start at S, and the result is parent 1, session
    // 60.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 4) // state, ppid, pgrp, session
        return std::nullopt;
    return ProcStat{fields[1].toInt(), fields[3].toInt()};
}

// A member of the session, or started (at any depth) by one that later left it for a session
// of its own. The session id cannot be taken by another process while any member lives.
bool InFamily(pid_t pid, pid_t session) {
    // Climbs from the process through its parents. With session 500, a process 700 in its own
    // session 700 whose parent 650 is in session 500 matches on the second step. The climb fails
    // at pid 1, at a process that has gone, or after 64 steps, which bounds it while the process
    // tree changes.
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
        const auto stat = ReadProcStat(pid);
        if (!stat)
            return false;
        if (stat->session == session)
            return true;
        pid = stat->parent;
    }
    return false;
}

QByteArray HostName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return QByteArray(name);
}

class X11Programs final : public Programs {
public:
    ~X11Programs() override {
        // The notifier watches the connection's descriptor, so it must go before xcb_disconnect
        // closes that.
        notifier_.reset();
        if (c_)
            xcb_disconnect(c_);
    }

    InstanceHandle Start(const QString& commandLine, bool minimized) override {
        const auto words = SplitCommandLine(commandLine);
        if (!words)
            return kStartOtherError;
        if (words->isEmpty())
            return kStartFileNotFound;
        QStringList args = *words;
        QString path = args.front();
        struct stat st {};
        if (stat(QFile::encodeName(path).constData(), &st) != 0)
            return ErrorCodeOf(errno);
        if (!S_ISREG(st.st_mode))
            return kStartFileNotFound;
        // A bare name is a file of the current folder, never one found on the search path.
        if (!path.contains(QLatin1Char('/')))
            path.prepend(QStringLiteral("./"));
        args.front() = path;

        const bool watch = minimized && Connect();
        if (watch)
            SelectRoot(true); // before the start: no window of the program can come unseen
        const Spawned s = SpawnDetached(args, false);
        if (s.error) {
            if (watch && watches_.empty())
                StopWatching();
            return ErrorCodeOf(s.error);
        }
        const InstanceHandle handle = NextHandle();
        sessions_[handle] = s.session;
        if (watch) {
            // Added before Drain, because NewTopLevel ignores new windows while watches_ is empty.
            watches_.push_back(Watch{s.session, {}});
            watches_.back().started.start();
            // notifier_ is the timer's context object, so its reset in the destructor also cancels
            // this call. With no Qt application there is no notifier and no timer.
            if (notifier_)
                QTimer::singleShot(kWatchMs + 100, notifier_.get(), [this] { Expire(); });
            Drain();
        }
        return handle;
    }

    // The handle stays in sessions_, so a later call can ask the windows still open once more. An
    // unknown handle or a missing display makes this do nothing.
    void CloseInstance(InstanceHandle instance) override {
        const auto it = sessions_.find(instance);
        if (it == sessions_.end() || !Connect())
            return;
        Drain();
        for (const xcb_window_t w : TopLevels())
            if (const auto pid = OwnerPid(w); pid && InFamily(*pid, it->second))
                Close(w);
        // The close messages are only buffered until the flush in here; the same call handles
        // events that the replies above pulled into xcb's queue.
        Drain();
    }

    void RunInTerminal(const QString& program, const QString& parameters) override {
        const QStringList params =
            SplitCommandLine(parameters).value_or(parameters.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        QStringList terminal;
        const QString chosen = qEnvironmentVariable("TERMINAL");
        // The variable may hold options as well as a name: with "xterm -bg black" and the program
        // top, the command becomes xterm -bg black -e top. A value that cannot be split is taken
        // whole as the name.
        if (!chosen.isEmpty())
            terminal = SplitCommandLine(chosen).value_or(QStringList{chosen});
        else if (const QString x = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
                 !x.isEmpty())
            terminal = {x};
        if (!terminal.isEmpty() && !QStandardPaths::findExecutable(terminal.front()).isEmpty()) {
            const Spawned s =
                SpawnDetached(terminal + QStringList{QStringLiteral("-e"), program} + params, true);
            if (!s.error)
                return;
            std::fprintf(stderr, "mivora: cannot start the terminal %s: %s\n", qPrintable(terminal.front()),
                         std::strerror(s.error));
        }
        // Reached when no terminal was found or the one found did not start: the program then runs
        // without one, with its output going to /dev/null.
        const Spawned s = SpawnDetached(QStringList{program} + params, true);
        if (s.error)
            std::fprintf(stderr, "mivora: cannot run %s: %s\n", qPrintable(program), std::strerror(s.error));
    }

private:
    static constexpr int kWatchMs = 30000; // how long a minimised start waits for its first window

    // A minimised start whose first window has not been seen yet. Iconify removes it when the
    // window comes, Expire when it has grown too old.
    struct Watch {
        pid_t session = 0;
        QElapsedTimer started;
    };

    InstanceHandle NextHandle() {
        for (int tries = 0; tries < 65536 - kFirstInstance; ++tries) {
            const InstanceHandle h = next_;
            next_ = next_ == 65535 ? kFirstInstance : InstanceHandle(next_ + 1);
            if (!sessions_.count(h))
                return h;
        }
        return next_; // every handle is taken: the oldest ones are given again
    }

    bool Connect() {
        if (c_)
            return true;
        // The display is tried once per object. After a failure later calls return false at once,
        // so the message is printed a single time and programs still start, only not minimised.
        if (triedConnect_)
            return false;
        triedConnect_ = true;
        int screen = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            std::fprintf(stderr,
                         "mivora: no X display; programs started by alarms cannot be minimised or closed\n");
            return false;
        }
        c_ = c;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen && it.rem > 1; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        wmState_ = Intern("WM_STATE");
        wmProtocols_ = Intern("WM_PROTOCOLS");
        wmDeleteWindow_ = Intern("WM_DELETE_WINDOW");
        wmChangeState_ = Intern("WM_CHANGE_STATE");
        netCloseWindow_ = Intern("_NET_CLOSE_WINDOW");
        netWmPid_ = Intern("_NET_WM_PID");
        netWmUserTime_ = Intern("_NET_WM_USER_TIME");
        host_ = HostName();
        if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_res_id);
            ext && ext->present) {
            // The request for client ids that OwnerPid sends came with version 1.2 of the
            // extension, so an older server must not be asked.
            auto v = XcbReply<xcb_res_query_version_reply_t>(
                xcb_res_query_version_reply(c_, xcb_res_query_version(c_, 1, 2), nullptr));
            hasRes_ = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
        }
        if (QCoreApplication::instance()) {
            notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                             [this] { Drain(); });
        }
        return true;
    }

    xcb_atom_t Intern(const char* name) {
        auto reply = XcbReply<xcb_intern_atom_reply_t>(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_NONE;
    }

    void SelectRoot(bool on) {
        // An event mask belongs to the client that sets it, so zero ends only this connection's
        // selection and leaves the window manager's alone. The flush sends the request out before
        // the program is forked.
        const std::uint32_t mask = on ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : 0;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }

    void Select(xcb_window_t w, std::uint32_t mask) {
        xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
    }

    std::optional<QByteArray> Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                       std::uint32_t longs) {
        xcb_generic_error_t* error = nullptr;
        auto reply = XcbReply<xcb_get_property_reply_t>(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, longs), &error));
        std::free(error);
        // No type means that the window has no such property, or that the request failed. A
        // property of a type other than the one asked for still counts as present, but comes back
        // as empty bytes. `longs` counts units of four bytes.
        if (!reply || reply->type == XCB_NONE)
            return std::nullopt;
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    std::optional<std::uint32_t> Cardinal(xcb_window_t w, xcb_atom_t property) {
        auto reply = XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // Other programs write this property, so its type, format and length are checked before
        // four bytes are read from it.
        if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
            xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }

    // _NET_WM_PID where the window names a process of this machine, else the X-Resource
    // extension's process of the client that made the window.
    std::optional<pid_t> OwnerPid(xcb_window_t w) {
        if (const auto pid = Cardinal(w, netWmPid_)) {
            // The pid means something only on the machine that gave it: a window forwarded from
            // another host could name an unrelated process here. A window that names no machine is
            // taken as local; one that names another falls through to the extension, which reports
            // local processes only.
            const auto machine = Property(w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 64);
            if (!machine || *machine == host_) {
                return pid_t(*pid);
            }
        }
        if (!hasRes_)
            return std::nullopt;
        xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        auto reply = XcbReply<xcb_res_query_client_ids_reply_t>(
            xcb_res_query_client_ids_reply(c_, xcb_res_query_client_ids(c_, 1, &spec), nullptr));
        if (!reply)
            return std::nullopt;
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
             xcb_res_client_id_value_next(&it))
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                xcb_res_client_id_value_value_length(it.data) >= 1)
                return pid_t(*xcb_res_client_id_value_value(it.data));
        return std::nullopt;
    }

    bool HasWmState(xcb_window_t w) {
        return Property(w, wmState_, XCB_GET_PROPERTY_TYPE_ANY, 0).has_value();
    }

    std::vector<xcb_window_t> Children(xcb_window_t w) {
        auto reply =
            XcbReply<xcb_query_tree_reply_t>(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!reply)
            return {};
        const xcb_window_t* kids = xcb_query_tree_children(reply.get());
        return {kids, kids + xcb_query_tree_children_length(reply.get())};
    }

    void ClientsBelow(xcb_window_t w, int depth, std::vector<xcb_window_t>& out) {
        // A match is not searched further, so a client's own child windows are not added.
        // TopLevels starts with depth 2: in a frame holding a wrapper holding the client, the
        // wrapper is seen at depth 2 and the client at depth 1; anything deeper is not looked at.
        for (const xcb_window_t child : Children(w)) {
            if (HasWmState(child))
                out.push_back(child);
            else if (depth > 1)
                ClientsBelow(child, depth - 1, out);
        }
    }

    // The programs' own top-level windows: those the window manager manages (WM_STATE), found
    // inside its frames, iconified ones included; without a window manager the mapped children
    // of the root.
    std::vector<xcb_window_t> TopLevels() {
        std::vector<xcb_window_t> out;
        for (const xcb_window_t w : Children(root_)) {
            auto attrs = XcbReply<xcb_get_window_attributes_reply_t>(
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
            // Override-redirect windows, such as menus and tooltips, bypass the window manager and
            // are no top-level windows of a program.
            if (!attrs || attrs->override_redirect)
                continue;
            if (HasWmState(w)) {
                out.push_back(w);
                continue;
            }
            const size_t before = out.size();
            ClientsBelow(w, 2, out);
            // An unchanged size means that no managed window was found inside w, so w itself is
            // taken, if it can be seen.
            if (out.size() == before && attrs->map_state == XCB_MAP_STATE_VIEWABLE)
                out.push_back(w);
        }
        return out;
    }

    // A 32-bit client message about window w, sent to `destination` with the given event mask.
    void SendMessage(xcb_window_t destination, std::uint32_t mask, xcb_window_t w, xcb_atom_t type,
                     std::uint32_t d0, std::uint32_t d1) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = type;
        ev.data.data32[0] = d0;
        ev.data.data32[1] = d1;
        xcb_send_event(c_, 0, destination, mask, reinterpret_cast<const char*>(&ev));
    }

    void SendToRoot(xcb_window_t w, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1) {
        // The window manager holds the redirect selection on the root, and the event reaches
        // clients that selected either of these masks.
        SendMessage(root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, w, type,
                    d0, d1);
    }

    // As the window's own close button would: WM_DELETE_WINDOW where the window takes it, else
    // the window manager is asked to close it.
    void Close(xcb_window_t w) {
        bool deletes = false;
        if (const auto protocols = Property(w, wmProtocols_, XCB_ATOM_ATOM, 32)) {
            // The property is an array of 32-bit atoms, at most 32 of them as read here, so the
            // byte count is divided by 4: 8 bytes are 2 atoms.
            const auto* atoms = reinterpret_cast<const xcb_atom_t*>(protocols->constData());
            deletes = std::find(atoms, atoms + protocols->size() / 4, wmDeleteWindow_) !=
                      atoms + protocols->size() / 4;
        }
        if (deletes) {
            SendMessage(w, XCB_EVENT_MASK_NO_EVENT, w, wmProtocols_, wmDeleteWindow_, XCB_CURRENT_TIME);
        } else {
            SendToRoot(w, netCloseWindow_, XCB_CURRENT_TIME, 2); // 2: asked for by a program, not a user
        }
    }

    // Null while the owner is unknown, as for a window whose pid property is not set yet, or when
    // no watched session fits. The result points into watches_ and is invalid once that vector
    // changes.
    Watch* WatchOf(xcb_window_t w) {
        const auto pid = OwnerPid(w);
        if (!pid)
            return nullptr;
        for (Watch& watch : watches_)
            if (InFamily(*pid, watch.session))
                return &watch;
        return nullptr;
    }

    // A zero user time tells the window manager that the window was not asked for by a user
    // action, so it does not take the focus when it maps.
    void NoUserTime(xcb_window_t w) {
        const std::uint32_t zero = 0;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, netWmUserTime_, XCB_ATOM_CARDINAL, 32, 1, &zero);
    }

    void Iconify(xcb_window_t w, Watch* watch) {
        SendToRoot(w, wmChangeState_, 3, 0); // IconicState
        xcb_flush(c_);
        // A watch is spent on one window, so later windows of the same program open normally.
        // `watch` must point into watches_, since its index is found by pointer arithmetic, and
        // must not be used after this.
        watches_.erase(watches_.begin() + (watch - watches_.data()));
        if (watches_.empty())
            StopWatching();
    }

    void StopWatching() {
        // A window in the set may have been destroyed meanwhile. The request is unchecked, so the
        // server's error then arrives as an event, which Drain drops in its default case.
        for (const xcb_window_t w : selected_)
            Select(w, 0);
        selected_.clear();
        SelectRoot(false);
    }

    void NewTopLevel(xcb_window_t w) {
        if (watches_.empty())
            return;
        // Selected before the owner is looked up, so a pid property set or a mapping made during
        // the look-up still sends an event instead of falling between the two.
        Select(w, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
        selected_.insert(w);
        Watch* watch = WatchOf(w);
        // The owner may not be known yet. The window stays selected, and Drain looks again when
        // its pid property is set or it is mapped.
        if (!watch)
            return;
        NoUserTime(w);
        auto attrs = XcbReply<xcb_get_window_attributes_reply_t>(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        // Mapped before its creation reached us: no MapNotify will come.
        if (attrs && attrs->map_state != XCB_MAP_STATE_UNMAPPED)
            Iconify(w, watch);
    }

    // Handles what has arrived without blocking. The notifier alone is not enough: waiting for a
    // reply can move events from the socket into xcb's queue, where the notifier no longer sees
    // them, so Start and CloseInstance call this directly too.
    void Drain() {
        if (!c_)
            return;
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
            std::unique_ptr<xcb_generic_event_t, FreeDeleter> hold(ev);
            // The top bit marks events sent by another client and is masked off: 0x93 becomes
            // 0x13, which is XCB_MAP_NOTIFY.
            switch (ev->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(ev);
                if (e->parent == root_ && !e->override_redirect)
                    NewTopLevel(e->window);
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                // _NET_WM_PID arrives after the window was made: the program is known from now.
                const auto* e = reinterpret_cast<xcb_property_notify_event_t*>(ev);
                if (e->atom == netWmPid_ && e->state == XCB_PROPERTY_NEW_VALUE && WatchOf(e->window))
                    NoUserTime(e->window);
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(ev);
                // The root selection reports the same mapping with the root as `event`. Only the
                // report from the window's own selection is used, so one mapping cannot use up two
                // watches.
                if (e->event != e->window || e->override_redirect)
                    break;
                if (Watch* watch = WatchOf(e->window))
                    Iconify(e->window, watch);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                // The root and the window's own selection can both report this; erasing an id that
                // is no longer in the set does nothing.
                selected_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(ev)->window);
                break;
            }
            default:
                break;
            }
        }
        xcb_flush(c_);
    }

    void Expire() {
        const auto end = std::remove_if(watches_.begin(), watches_.end(),
                                        [](const Watch& w) { return w.started.elapsed() >= kWatchMs; });
        if (end == watches_.end())
            return;
        watches_.erase(end, watches_.end());
        if (watches_.empty())
            StopWatching();
    }

    xcb_connection_t* c_ = nullptr;
    bool triedConnect_ = false;
    bool hasRes_ = false;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t wmState_ = XCB_NONE, wmProtocols_ = XCB_NONE, wmDeleteWindow_ = XCB_NONE,
               wmChangeState_ = XCB_NONE, netCloseWindow_ = XCB_NONE, netWmPid_ = XCB_NONE,
               netWmUserTime_ = XCB_NONE;
    QByteArray host_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Watch> watches_;
    std::set<xcb_window_t> selected_;          // new top-level windows looked at while a start is watched
    std::map<InstanceHandle, pid_t> sessions_; // handle -> session of the started program
    InstanceHandle next_ = kFirstInstance;
};

} // namespace

std::unique_ptr<Programs> NewSystemPrograms() {
    return std::make_unique<X11Programs>();
}

} // namespace mivora
