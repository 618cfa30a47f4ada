// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e_harness.h"
#include "alarms/alarmfile.h"

#include "xserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <memory>

#ifndef MIVORA_BINARY
#error "MIVORA_BINARY must name the built program"
#endif

namespace mivora::test {

namespace {

// Runs the built program on a test X server with its own folders, time zone, clock and sound
// output, and watches and drives the desktop over a separate xcb connection. ClockProgram builds
// the environment and owns the process; DesktopView finds that process's windows by the properties
// _NET_CLIENT_LIST and _NET_WM_PID, so a window manager that keeps the client list has to be
// running. The recorded sound comes back as CapturedSound, which splits it into bursts. The
// environment is built at launch, so changes to the clock, zone or sound members reach the program
// at its next start.
constexpr char kFakeTimeLibrary[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// xcb hands out replies allocated with malloc, which the caller frees. A failed request gives
// null, which the pointer holds without calling free, so callers test it before use.
template <typename T> using XReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> XReply<T> Owned(T* p) {
    return XReply<T>(p, &std::free);
}

// Every frame is two 16-bit samples; a frame is sound when either is not zero.
bool FrameIsSound(const QByteArray& b, qsizetype at) {
    // Reads four bytes with no bounds check, so callers have to keep the whole frame inside the
    // array.
    const char* p = b.constData() + at;
    return p[0] || p[1] || p[2] || p[3];
}

} // namespace

// Polls every 20 ms and asks once more after the time is up, so a condition that came true during
// the last sleep still counts. The sleep runs no Qt event loop, so the condition has to fetch
// fresh state itself.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return condition();
        QThread::msleep(20);
    }
    return true;
}

// ---- CapturedSound

qsizetype CapturedSound::FirstSound(qsizetype from) const {
    // Rounds down to the start of a frame, as an offset inside one would mix the bytes of two
    // frames. With four-byte frames, 10 becomes 8.
    from -= from % kBytesPerFrame;
    for (qsizetype at = std::max<qsizetype>(0, from); at + kBytesPerFrame <= bytes_.size();
         at += kBytesPerFrame)
        if (FrameIsSound(bytes_, at))
            return at;
    return -1;
}

// A burst runs from its first sound frame to the end of its last, and shorter silences inside it
// are bridged.
QList<CapturedSound::Burst> CapturedSound::Bursts(int gapMs, qsizetype from) const {
    const qsizetype gap = qsizetype(gapMs) * kBytesPerSecond / 1000;
    QList<Burst> bursts;
    qsizetype at = FirstSound(from);
    while (at >= 0) {
        Burst b{at, at + kBytesPerFrame};
        qsizetype next = at + kBytesPerFrame;
        for (; next + kBytesPerFrame <= bytes_.size(); next += kBytesPerFrame) {
            // The silence is measured before the current frame, so it has to be longer than the
            // gap to split. With a 12-byte gap and sound at 0 and 16, the silent frames at 4, 8
            // and 12 measure 0, 4 and 8, and both sounds join in one burst ending at 20.
            if (FrameIsSound(bytes_, next))
                b.end = next + kBytesPerFrame;
            else if (next - b.end >= gap)
                break;
        }
        bursts.append(b);
        // If the loop above ran to the end of the recording, no whole frame is left from next on,
        // FirstSound gives -1 and the outer loop ends.
        at = FirstSound(next);
    }
    return bursts;
}

// ---- ClockProgram

ClockProgram::ClockProgram(const XServer& server) : display_(server.Display()) {
    // The program is pointed at these folders by Environment, so they are made before any start.
    for (const char* sub : {"config", "data", "tmp", "runtime"})
        QDir(dir_.path()).mkpath(QLatin1String(sub));
    // The XDG rules want the runtime directory open to its owner alone.
    QFile::setPermissions(dir_.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The pipe's path becomes the default sound file. Sound() later compares the two to decide
    // between reading the tap and reading an ordinary file.
    tap_ = std::make_unique<SoundTap>(dir_.filePath(QStringLiteral("sound.pipe")));
    soundFile_ = tap_->PipePath();
}

// Runs before the members are destroyed, so the program is gone before its folders and sound tap
// are.
ClockProgram::~ClockProgram() {
    Stop();
}

QString ClockProgram::ConfigDir() const {
    return dir_.filePath(QStringLiteral("config"));
}
QString ClockProgram::DataDir() const {
    return dir_.filePath(QStringLiteral("data"));
}
QString ClockProgram::SettingsFilePath() const {
    return ConfigDir() + QStringLiteral("/mivora.ini");
}

void ClockProgram::WriteSettings(const QByteArray& text) const {
    QFile f(SettingsFilePath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text);
}

// The file is the records' bytes one after another in table order, with no header, so a record's
// place in the file is its slot.
bool ClockProgram::WriteAlarmTable(const AlarmSlots& table) const {
    QByteArray bytes;
    for (const AlarmRecord& r : table) {
        const AlarmRecord::Bytes b = r.ToBytes();
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    const QString programDir = DataDir() + QStringLiteral("/mivora/");
    QFile file(programDir + QLatin1String(kAlarmFileName));
    // The operands run from left to right: the folder has to exist first, because open creates
    // none.
    return QDir().mkpath(programDir) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList ClockProgram::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing of the desktop the tests themselves run in may reach the program.
    for (const char* v : {"SESSION_MANAGER", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_PRELOAD", "FAKETIME"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TZ"), zone_);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDir());
    env.insert(QStringLiteral("XDG_DATA_HOME"), DataDir());
    // The one-clock-per-user socket lives in the temporary folder: a clock the user runs meanwhile
    // must not answer for the one under test.
    env.insert(QStringLiteral("TMPDIR"), dir_.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
    // SDL's disk driver writes its raw samples to the file named on the next line. Other drivers
    // pay no attention to that name.
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), audioDriver_);
    env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), soundFile_);
    if (!fakeTime_.isEmpty()) {
        // The library itself rather than the faketime wrapper, so that the pid is the program's.
        env.insert(QStringLiteral("LD_PRELOAD"), QLatin1String(kFakeTimeLibrary));
        // FAKETIME stays unset in this branch because the library would prefer it to the file.
        // Start writes the file before it launches the program.
        if (movableClock_) {
            // Read again at most a second after it changes; each change starts the clock afresh
            // from the time it names.
            env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), dir_.filePath(QStringLiteral("faketime")));
            env.insert(QStringLiteral("FAKETIME_CACHE_DURATION"), QStringLiteral("1"));
        } else {
            // The environment is fixed once the program runs, so this clock starts at the given
            // time and cannot be moved later.
            env.insert(QStringLiteral("FAKETIME"), QLatin1Char('@') + fakeTime_);
        }
        // Files keep their real times: with faked ones fontconfig takes its caches for stale, spends
        // most of a second rebuilding them at every start and writes the system's caches anew.
        env.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
        // Only the wall clock is set, as a user sets it: the monotonic clock runs on untouched.
        // Faked, it would not agree with the kernel's timed waits, which the library cannot reach,
        // and a wait of 10 ms would last for years.
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    }
    // Comes last, so a test's own values override those set above.
    for (const auto& [name, value] : extraEnvironment_)
        env.insert(name, value);
    return env.toStringList();
}

// Shared by Start and RunAgain, so a second launch meets the first in the same folders and on the
// same display. Error output is appended, and Stderr() therefore returns that of all launches by
// this object. The death signal below is tied to the thread that launches the program, so that
// thread has to outlive it.
void ClockProgram::Setup(QProcess& p, const QStringList& args) const {
    p.setProgram(QStringLiteral(MIVORA_BINARY));
    p.setArguments(args);
    p.setEnvironment(Environment());
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(dir_.filePath(QStringLiteral("stderr.txt")), QIODevice::Append);
    // However the test ends, the program ends with it.
    p.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// For example, "2030-01-01 09:00:00" is written as "@2030-01-01 09:00:00", or without the "@" when
// stopped. QSaveFile replaces the old file in one step on commit, so the running program cannot
// read half a time.
bool ClockProgram::SetClock(const QString& at, bool stopped) const {
    QSaveFile f(dir_.filePath(QStringLiteral("faketime")));
    // libfaketime: "@" starts a running clock at the time, a bare time holds it there.
    return f.open(QIODevice::WriteOnly) &&
           f.write((stopped ? QByteArray() : QByteArray("@")) + at.toLatin1() + '\n') > 0 && f.commit();
}

// Ends any earlier program first, so one object holds at most one. The movable clock's file is
// written before the launch, because the library needs the time from the program's first moments.
// After a failure process_ is empty and Pid() gives 0.
bool ClockProgram::Start(QString* error, const QStringList& args) {
    Stop();
    if (movableClock_ && !fakeTime_.isEmpty() && !SetClock(fakeTime_)) {
        *error = QStringLiteral("cannot write the faked time");
        return false;
    }
    process_ = std::make_unique<QProcess>();
    Setup(*process_, args);
    process_->start();
    if (!process_->waitForStarted(5000)) {
        *error =
            QStringLiteral("cannot start %1: %2").arg(QStringLiteral(MIVORA_BINARY), process_->errorString());
        process_.reset();
        return false;
    }
    return true;
}

// Runs another instance to its end beside the one in process_, which is left alone. No value means
// that it did not start, ran out of time and was killed, or crashed; otherwise the result is its
// exit code.
std::optional<int> ClockProgram::RunAgain(int timeoutMs, const QStringList& args) {
    QProcess p;
    Setup(p, args);
    p.start();
    if (!p.waitForStarted(5000))
        return std::nullopt;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return p.exitCode();
}

qint64 ClockProgram::Pid() const {
    return process_ ? process_->processId() : 0;
}

bool ClockProgram::Running() const {
    // QProcess learns of an exit while it handles events, and WaitFor runs no event loop.
    // waitForFinished(0) makes it look now, without which a dead program could go on counting as
    // running.
    return process_ && process_->state() == QProcess::Running && !process_->waitForFinished(0);
}

// Returns 0 if the time runs out or the program ends first. window_ is cleared beforehand, so a
// window from an earlier call cannot be returned.
XWindow ClockProgram::WaitForWindow(int timeoutMs) {
    if (!process_)
        return 0;
    const qint64 pid = Pid();
    DesktopView desktop(display_);
    window_ = 0;
    WaitFor(
        [&] {
            // Only the first client counts, which by the window manager convention is the one
            // mapped earliest. WM_STATE 1 is the normal state, neither withdrawn nor iconic.
            const QList<XWindow> clients = desktop.ClientsOf(pid);
            if (!clients.isEmpty() && desktop.Viewable(clients.first()) &&
                desktop.WmState(clients.first()) == 1)
                window_ = clients.first();
            return window_ != 0 || !Running();
        },
        timeoutMs);
    return window_;
}

// Only asks the program to end. process_ is kept, so that WaitForExit can still read the exit
// code, which Stop would discard.
void ClockProgram::Terminate() {
    if (process_ && process_->state() != QProcess::NotRunning)
        process_->terminate();
}

// After a timeout the program runs on and the call can be repeated. A crash gives no value, just
// as a timeout does.
std::optional<int> ClockProgram::WaitForExit(int timeoutMs) {
    if (!process_)
        return std::nullopt;
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(timeoutMs))
        return std::nullopt;
    if (process_->exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process_->exitCode();
}

// Does nothing without a process, so Start and the destructor can call it in any state. The
// program gets 3 s to end by itself before it is killed.
void ClockProgram::Stop() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    process_.reset();
    window_ = 0;
}

CapturedSound ClockProgram::Sound() const {
    if (soundFile_ == tap_->PipePath())
        return CapturedSound(tap_->Bytes(CapturedSound::kBytesPerFrame));
    QFile f(soundFile_);
    if (!f.open(QIODevice::ReadOnly))
        return CapturedSound();
    QByteArray bytes = f.readAll();
    // The program may still be writing, so an incomplete last frame is cut off: with four-byte
    // frames, 1002 bytes become 1000.
    bytes.truncate(bytes.size() - bytes.size() % CapturedSound::kBytesPerFrame);
    return CapturedSound(std::move(bytes));
}

QByteArray ClockProgram::Stderr() const {
    QFile f(dir_.filePath(QStringLiteral("stderr.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- DesktopView

DesktopView::DesktopView(const XServer& server) : DesktopView(server.Display()) {}

DesktopView::DesktopView(const QString& display) {
    // xcb_connect returns a connection object even when it fails, so the error is asked for
    // separately and the destructor can disconnect in both cases. screen_ is set only on success,
    // which is what Ok() reports.
    c_ = xcb_connect(display.toLatin1().constData(), nullptr);
    if (!xcb_connection_has_error(c_))
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
}

DesktopView::~DesktopView() {
    xcb_disconnect(c_);
}

bool DesktopView::Ok() const {
    return screen_ != nullptr;
}

// The 0 for only-if-exists makes the server create an unknown name, so a valid atom comes back
// even if no program has used it yet. Each call waits for the server's answer.
quint32 DesktopView::Atom(const char* name) {
    auto r = Owned(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : XCB_NONE;
}

QByteArray DesktopView::Property(XWindow w, const char* name, quint32* type) {
    // The length is counted in 32-bit units, so at most 16384 bytes are read. The bytes are copied
    // out before the reply is freed.
    auto r = Owned(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, w, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
    if (type)
        *type = r ? r->type : XCB_NONE;
    if (!r || r->type == XCB_NONE)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

QList<XWindow> DesktopView::Clients() {
    QList<XWindow> result;
    if (!Ok())
        return result;
    const QByteArray list = Property(screen_->root, "_NET_CLIENT_LIST");
    // The property holds 32-bit window ids, so 12 bytes are three windows. They keep the window
    // manager's order, on which the callers that take the first or last one rely.
    const auto* ids = reinterpret_cast<const quint32*>(list.constData());
    for (qsizetype i = 0; i < list.size() / 4; ++i)
        result.append(ids[i]);
    return result;
}

QList<XWindow> DesktopView::ClientsOf(qint64 pid) {
    QList<XWindow> result;
    for (const XWindow w : Clients()) {
        // Programs set this property on their windows themselves, so a window without it belongs
        // to no pid here.
        const QByteArray p = Property(w, "_NET_WM_PID");
        if (p.size() == 4 && *reinterpret_cast<const quint32*>(p.constData()) == quint32(pid))
            result.append(w);
    }
    return result;
}

QString DesktopView::Title(XWindow w) {
    const QByteArray net = Property(w, "_NET_WM_NAME");
    if (!net.isEmpty())
        return QString::fromUtf8(net);
    // The older property can hold several encodings, and its type tells which. Anything not marked
    // as UTF-8 is read as Latin-1.
    quint32 type = 0;
    const QByteArray name = Property(w, "WM_NAME", &type);
    return type == Atom("UTF8_STRING") ? QString::fromUtf8(name) : QString::fromLatin1(name);
}

XWindow DesktopView::ActiveWindow() {
    const QByteArray a = Property(screen_->root, "_NET_ACTIVE_WINDOW");
    return a.size() == 4 ? *reinterpret_cast<const quint32*>(a.constData()) : 0;
}

// The window manager keeps this property, and its first word is the state. 0 stands for withdrawn
// as well as for a missing property.
int DesktopView::WmState(XWindow w) {
    const QByteArray s = Property(w, "WM_STATE");
    return s.size() >= 4 ? int(*reinterpret_cast<const quint32*>(s.constData())) : 0;
}

// Viewable means that the window and all its ancestors are mapped, so a window inside a hidden
// frame does not pass.
bool DesktopView::Viewable(XWindow w) {
    auto a = Owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

QRect DesktopView::Geometry(XWindow w) {
    auto g = Owned(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
    // A window manager may put the window inside a frame, and xcb_get_geometry would then give a
    // position within that frame. Translating the window's origin to the root gives its place on
    // the screen.
    auto t = Owned(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, screen_->root, 0, 0), nullptr));
    if (!g || !t)
        return {};
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

// Popups such as menus bypass the window manager by override-redirect and are missing from its
// client list, so the root's direct children are searched instead.
QList<XWindow> DesktopView::PopupsOf(qint64 pid) {
    QList<XWindow> found;
    if (!Ok())
        return found;
    auto tree = Owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr));
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto a =
            Owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr));
        if (!a || !a->override_redirect || a->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const QByteArray p = Property(children[i], "_NET_WM_PID");
        if (p.size() == 4 && *reinterpret_cast<const quint32*>(p.constData()) == quint32(pid))
            found.append(children[i]);
    }
    return found;
}

int DesktopView::Depth(XWindow w) {
    auto g = Owned(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
    return g ? g->depth : 0;
}

bool DesktopView::SelectionOwned(const char* selection) {
    auto owner =
        Owned(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, Atom(selection)), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

AlarmRecord DailyAt9(const QString& text) {
    AlarmRecord r;
    r.AlarmKind = kAlarmDaily;
    r.StartTime = EncodeTime(9, 0);
    r.StopTime = EncodeTime(12, 0);
    r.AlarmText = text;
    r.AlarmWav = QStringLiteral("NONE");
    r.Active = 1;
    return r;
}

// Matches the beginning of the title, so an empty title matches every window of the process.
QList<XWindow> DesktopView::ClientsTitled(qint64 pid, const QString& title) {
    QList<XWindow> found;
    for (const XWindow w : ClientsOf(pid))
        if (Title(w).startsWith(title))
            found.append(w);
    return found;
}

QList<XWindow> DesktopView::ClientsTitled(const QString& title) {
    QList<XWindow> found;
    for (const XWindow w : Clients())
        if (Title(w).startsWith(title))
            found.append(w);
    return found;
}

// Takes the last match, the most recently mapped by convention, and judges it afresh on each poll.
// It does not watch for the program's exit, so after one it waits out the whole time and returns
// 0.
XWindow DesktopView::WaitForShown(qint64 pid, const QString& title, int timeoutMs) {
    XWindow shown = 0;
    WaitFor(
        [&] {
            const QList<XWindow> ws = ClientsTitled(pid, title);
            shown = !ws.isEmpty() && Viewable(ws.last()) && WmState(ws.last()) == 1 ? ws.last() : 0;
            return shown != 0;
        },
        timeoutMs);
    return shown;
}

QString DesktopView::Titles() {
    QStringList titles;
    for (const XWindow w : Clients())
        titles << Title(w);
    return titles.join(QStringLiteral(" | "));
}

bool DesktopView::Maximized(XWindow w) {
    // A window stretched in one direction only does not count.
    return HasState(w, "_NET_WM_STATE_MAXIMIZED_HORZ") && HasState(w, "_NET_WM_STATE_MAXIMIZED_VERT");
}

bool DesktopView::HasState(XWindow w, const char* state) {
    const QByteArray s = Property(w, "_NET_WM_STATE");
    const auto* atoms = reinterpret_cast<const quint32*>(s.constData());
    return std::find(atoms, atoms + s.size() / 4, Atom(state)) != atoms + s.size() / 4;
}

// Takes the key combination on the root window, and fails if another client already holds it. Only
// the first keycode for the keysym is grabbed. The grab lasts as long as this view's connection.
bool DesktopView::GrabKey(quint32 keysym, quint16 modifiers) {
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(xcb_key_symbols_alloc(c_),
                                                                                &xcb_key_symbols_free);
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
        xcb_key_symbols_get_keycode(symbols.get(), keysym), &std::free);
    if (!codes || codes.get()[0] == XCB_NO_SYMBOL)
        return false;
    xcb_generic_error_t* e =
        xcb_request_check(c_, xcb_grab_key_checked(c_, 1, screen_->root, modifiers, codes.get()[0],
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(e);
    return !e;
}

XWindow DesktopView::CreateWindow(const QString& title) {
    const XWindow w = xcb_generate_id(c_);
    // Its title changes are heard, for TitleWrites.
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen_->root, 500, 400, 240, 120, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_EVENT_MASK, &mask);
    // The title is set before the window is mapped, so the window manager finds it there from the
    // start. No _NET_WM_PID is set, so this window is found by its title and not through
    // ClientsOf.
    Rename(w, title);
    xcb_map_window(c_, w);
    Sync();
    return w;
}

void DesktopView::Rename(XWindow w, const QString& title) {
    // Both title properties are written. Characters outside Latin-1 are lost in the older one.
    const QByteArray utf8 = title.toUtf8(), latin1 = title.toLatin1();
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8,
                        utf8.size(), utf8.constData());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, latin1.size(),
                        latin1.constData());
    Sync();
}

// Counts the writes of WM_NAME since the last call for this window, including those by Rename and
// the first title from CreateWindow. Only windows whose property changes this connection has
// selected are heard. Writes to other windows are kept in titleWrites_ for their own calls, and
// take() resets the count.
int DesktopView::TitleWrites(XWindow w) {
    // The round trip brings in the events for changes the server has already handled, so the poll
    // below finds them queued.
    Sync();
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        // The mask strips the top bit, which marks events sent by another client.
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (p->atom == XCB_ATOM_WM_NAME)
                ++titleWrites_[p->window];
        }
        std::free(e);
    }
    return titleWrites_.take(w);
}

void DesktopView::Destroy(XWindow w) {
    xcb_destroy_window(c_, w);
    Sync();
}

// Requests to the window manager go to the root window with these event masks, which is where it
// listens. The Sync only makes sure the server has the message; the window manager acts later, so
// callers have to wait for the effect.
void DesktopView::SendToRoot(XWindow w, const char* type, const quint32 (&data)[5]) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = Atom(type);
    std::memcpy(e.data.data32, data, sizeof data);
    xcb_send_event(c_, 0, screen_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    Sync();
}

void DesktopView::Close(XWindow w) {
    // The 2 marks the request as a direct user action. The window manager passes it on, and the
    // program can still keep its window open.
    SendToRoot(w, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2, 0, 0, 0});
}

void DesktopView::Maximize(XWindow w) {
    // The leading 1 adds the two states rather than removing or toggling them, and the 2 again
    // marks a user action.
    SendToRoot(w, "_NET_WM_STATE",
               {1, Atom("_NET_WM_STATE_MAXIMIZED_HORZ"), Atom("_NET_WM_STATE_MAXIMIZED_VERT"), 2, 0});
}

void DesktopView::Sync() {
    // The server handles a connection's requests in order, so once the answer to this small
    // question is here, the earlier ones are done.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// ---- tools

bool Xdotool(const XServer& server, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    // A missing xdotool also gives false, because waitForFinished fails for a process that did not
    // start.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QImage Screenshot(const XServer& server, const QString& savePath) {
    QTemporaryDir dir;
    const QString path = savePath.isEmpty() ? dir.filePath(QStringLiteral("shot.png")) : savePath;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    // The image is loaded before dir is removed with the temporary file. Failures give a null
    // image.
    return QImage(path);
}

} // namespace mivora::test
