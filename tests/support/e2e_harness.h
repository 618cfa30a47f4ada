// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole program under test: the built `mivora` started on a private X server with folders of
// its own, a faked clock and its sound captured in a file; and the X client a test uses to look
// at its windows and to play the other programs of the desktop.
#include "alarms/alarmrecord.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "sound_tap.h"
#include "xserver.h"

struct xcb_connection_t;
struct xcb_screen_t;

namespace mivora::test {

using XWindow = quint32;

// What the sound device writes to the disk driver's file: native signed 16-bit stereo at 48 kHz (the
// format the program asks the device for), silence being exact zeros, gathered across the device's
// openings. The disk driver paces its writes to the device's rate, so within one opening a byte
// offset is a moment in time; the device closes half a second after the last sound.
class CapturedSound {
public:
    static constexpr int kRate = 48000;
    static constexpr int kBytesPerFrame = 4;
    static constexpr int kBytesPerSecond = kRate * kBytesPerFrame;

    explicit CapturedSound(QByteArray bytes = {}) : bytes_(std::move(bytes)) {}

    // One stretch of sound: from its first to its last non-zero frame, as byte offsets.
    struct Burst {
        qsizetype begin = 0;
        qsizetype end = 0;
        [[nodiscard]] double Seconds() const { return double(end - begin) / kBytesPerSecond; }
    };
    // The stretches of sound separated by at least `gapMs` of silence, from byte offset `from` on.
    [[nodiscard]] QList<Burst> Bursts(int gapMs = 250, qsizetype from = 0) const;
    // Byte offset of the first non-zero frame at or after `from`; -1 when all is silence.
    [[nodiscard]] qsizetype FirstSound(qsizetype from = 0) const;
    [[nodiscard]] const QByteArray& Bytes() const { return bytes_; }
    [[nodiscard]] qsizetype Size() const { return bytes_.size(); }
    [[nodiscard]] static double Seconds(qsizetype bytes) { return double(bytes) / kBytesPerSecond; }

private:
    QByteArray bytes_;
};

// The running clock. Its folders (settings, records, the sound file, its stderr) outlive one run,
// so a restart finds what the last run left.
class ClockProgram {
public:
    explicit ClockProgram(const XServer& server);
    ~ClockProgram();
    ClockProgram(const ClockProgram&) = delete;
    ClockProgram& operator=(const ClockProgram&) = delete;

    // Local time at the start, "YYYY-MM-DD hh:mm:ss" in the program's zone; empty: the real clock.
    void SetFakeTime(const QString& at) { fakeTime_ = at; }
    // The zone the program's local time is in (TZ); UTC unless set.
    void SetTimeZone(const QString& zone) { zone_ = zone; }
    // Lets SetClock set the faked clock of the running program. Its monotonic clock is then the
    // machine's own, as on a desktop where the time of day is set or changes with summer time.
    void SetMovableClock(bool movable) { movableClock_ = movable; }
    // Sets the running program's wall clock to `at` ("YYYY-MM-DD hh:mm:ss", local time in its
    // zone), as a user setting the system clock does; seen by the program within a second.
    // Stopped: the clock then stands at `at` until it is set again.
    [[nodiscard]] bool SetClock(const QString& at, bool stopped = false) const;
    // SDL's audio driver; "disk" (the default) records into SoundFilePath(), a pipe that Sound()
    // gathers from, unless another file is set.
    void SetAudioDriver(const QString& driver) { audioDriver_ = driver; }
    void SetSoundFile(const QString& path) { soundFile_ = path; }
    // A variable of the program's environment, over the harness's own.
    void SetEnvironment(const QString& name, const QString& value) {
        extraEnvironment_.append({name, value});
    }
    // Writes "mivora.ini" before the start, as a user's earlier run would have left it.
    void WriteSettings(const QByteArray& text) const;
    // Puts the table in place as the user's "Alarm.REc"; false when it cannot be written.
    [[nodiscard]] bool WriteAlarmTable(const AlarmSlots& table) const;

    // Starts the program; false with *error filled when it does not run.
    [[nodiscard]] bool Start(QString* error, const QStringList& args = {});
    // Runs a further start of the program with the same environment; its exit code, or
    // nullopt when it has not ended within timeoutMs (it is killed then).
    [[nodiscard]] std::optional<int> RunAgain(int timeoutMs, const QStringList& args = {});
    [[nodiscard]] qint64 Pid() const;
    [[nodiscard]] bool Running() const;
    // Waits until the main window is mapped and managed; 0 when it is not within timeoutMs.
    [[nodiscard]] XWindow WaitForWindow(int timeoutMs = 15000);
    [[nodiscard]] XWindow Window() const { return window_; }
    // SIGTERM.
    void Terminate();
    // The exit code once the program has ended; nullopt when it has not within timeoutMs or crashed.
    [[nodiscard]] std::optional<int> WaitForExit(int timeoutMs = 10000);
    // Ends the program whatever it is doing (SIGTERM, then SIGKILL).
    void Stop();

    [[nodiscard]] QString ConfigDir() const;
    [[nodiscard]] QString DataDir() const;
    [[nodiscard]] QString SettingsFilePath() const;
    [[nodiscard]] QString SoundFilePath() const { return soundFile_; }
    [[nodiscard]] CapturedSound Sound() const;
    // Everything the program has written to stderr in all its runs.
    [[nodiscard]] QByteArray Stderr() const;

private:
    [[nodiscard]] QStringList Environment() const;
    void Setup(QProcess& p, const QStringList& args) const;

    QString display_;
    QTemporaryDir dir_;
    QString fakeTime_;
    QString zone_ = QStringLiteral("UTC");
    bool movableClock_ = false;
    QString audioDriver_ = QStringLiteral("disk");
    std::unique_ptr<SoundTap> tap_;
    QString soundFile_;
    std::unique_ptr<QProcess> process_;
    XWindow window_ = 0;
    QList<std::pair<QString, QString>> extraEnvironment_;
};

// A connection of the test's own to the X server: it reads what the window manager and the
// program show, and it owns windows that stand for other programs.
// A daily alarm from 9:00 to 12:00 with this text, active, without a sound of its own.
[[nodiscard]] AlarmRecord DailyAt9(const QString& text);

class DesktopView {
public:
    explicit DesktopView(const XServer& server);
    explicit DesktopView(const QString& display);
    ~DesktopView();
    DesktopView(const DesktopView&) = delete;
    DesktopView& operator=(const DesktopView&) = delete;

    [[nodiscard]] bool Ok() const;
    // Every managed client window, in the order they were managed.
    [[nodiscard]] QList<XWindow> Clients();
    // Managed client windows of a process (by _NET_WM_PID), in the order they were managed.
    [[nodiscard]] QList<XWindow> ClientsOf(qint64 pid);
    [[nodiscard]] QString Title(XWindow w);
    // A process's managed windows whose titles start with `title` (the title-bar clock adds the
    // time to whichever window is active).
    [[nodiscard]] QList<XWindow> ClientsTitled(qint64 pid, const QString& title);
    // The same over every process's windows.
    [[nodiscard]] QList<XWindow> ClientsTitled(const QString& title);
    // Waits until the newest of those windows is mapped and in the normal state; 0 when none is
    // within timeoutMs.
    [[nodiscard]] XWindow WaitForShown(qint64 pid, const QString& title, int timeoutMs = 15000);
    // Every managed window's title, for a failure's message.
    [[nodiscard]] QString Titles();
    [[nodiscard]] XWindow ActiveWindow();
    // ICCCM state: 1 normal, 3 iconic, 0 withdrawn or unknown.
    [[nodiscard]] int WmState(XWindow w);
    [[nodiscard]] bool Viewable(XWindow w);
    // The client area in root coordinates.
    [[nodiscard]] QRect Geometry(XWindow w);
    // A process's viewable windows that bypass the window manager (override-redirect: tool tips,
    // menus, hint windows), in stacking order from the bottom.
    [[nodiscard]] QList<XWindow> PopupsOf(qint64 pid);
    // Bits per pixel of the window's visual: 32 for one with an alpha channel.
    [[nodiscard]] int Depth(XWindow w);
    // Whether some client owns the selection ("_NET_WM_CM_S0": a compositing manager runs).
    [[nodiscard]] bool SelectionOwned(const char* selection);
    [[nodiscard]] bool Maximized(XWindow w);
    // Whether the window manager lists `state` ("_NET_WM_STATE_ABOVE") in the window's _NET_WM_STATE.
    [[nodiscard]] bool HasState(XWindow w, const char* state);
    // Grabs a key on the root window, as another program that holds it does; false when refused.
    // modifiers: X modifier masks (Control 4, Mod1 for Alt 8).
    bool GrabKey(quint32 keysym, quint16 modifiers);
    // A top-level window of another program, titled through _NET_WM_NAME and WM_NAME, mapped.
    XWindow CreateWindow(const QString& title);
    // Gives a window of CreateWindow a new title, as its program does.
    void Rename(XWindow w, const QString& title);
    // How often the WM_NAME of a window of CreateWindow was written since the last call (since its
    // creation at first), by whichever program: Rename counts too.
    [[nodiscard]] int TitleWrites(XWindow w);
    void Destroy(XWindow w);
    // Asks the window manager to close the window, as its close button does.
    void Close(XWindow w);
    // Asks the window manager to maximise the window.
    void Maximize(XWindow w);
    void Sync();

private:
    [[nodiscard]] quint32 Atom(const char* name);
    [[nodiscard]] QByteArray Property(XWindow w, const char* name, quint32* type = nullptr);
    void SendToRoot(XWindow w, const char* type, const quint32 (&data)[5]);

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    QHash<XWindow, int> titleWrites_;
};

// xdotool with its arguments on the server's display; true when it succeeded.
bool Xdotool(const XServer& server, const QStringList& args);
// The whole screen (`import -window root`); a null image when it cannot be taken.
[[nodiscard]] QImage Screenshot(const XServer& server, const QString& savePath = {});
// Polls `condition` every 20 ms for at most timeoutMs; its last value.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

} // namespace mivora::test

// main() of a whole-program test: the test class is constructed with a private X server on which
// openbox already manages windows.
#define MIVORA_E2E_MAIN(TestClass)                                                                           \
    int main(int argc, char** argv) {                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        mivora::test::XServer server;                                                                        \
        QString error;                                                                                       \
        if (!server.Start(&error) || !server.StartWindowManager(&error)) {                                   \
            std::fprintf(stderr, "%s\n", qPrintable(error));                                                 \
            return 1;                                                                                        \
        }                                                                                                    \
        TestClass test(server);                                                                              \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
