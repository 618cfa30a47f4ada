// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: one running clock per user; a second start asks the first to speak and ends.
#include "controls/accessible.h"
#include "controls/buttonkeys.h"
#include "platform/autostart.h"
#include "platform/backends.h"
#include "platform/instance.h"
#include "shell/errorbox.h"
#include "shell/newclock.h"
#include "shell/placemnt.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
mivora::TMain* running = nullptr;

// When the X server goes away (the end of the session) Qt ends the process with exit(): the
// settings and the alarms are written then, as the Exit command would have written them.
void SaveOnExit() {
    if (!running || !running->isVisible())
        return;
    try {
        running->SaveSettings();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mivora: %s\n", e.what());
    }
}

void OnSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &c, 1);
}

// SIGTERM, SIGINT and SIGHUP close the clock as its Exit command does, so logging out loses nothing.
void CloseOnSignals(QWidget* window) {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char c;
        [[maybe_unused]] const ssize_t n = read(signalPipe[0], &c, 1);
        // A move or resize the window system has made may still be on its way: the place saved on
        // closing must be the one on the screen.
        QGuiApplication::sync();
        window->close();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &sa, nullptr);
}

// `--autostart on|off`: done without a display and without a word to a running clock, so it can
// run from a terminal, a script or a package's hook while the clock is up.
int Autostart(const char* value) {
    const bool on = value && !std::strcmp(value, "on");
    if (!on && !(value && !std::strcmp(value, "off"))) {
        std::fprintf(stderr, "mivora: --autostart takes on or off\n");
        return 2;
    }
    // The program as it runs, so that the entry starts this copy even when it is not on the PATH.
    QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty())
        program = QStringLiteral("mivora");
    const mivora::AutostartResult r = mivora::SetAutostart(on, program);
    if (!r.ok) {
        std::fprintf(stderr, "mivora: %s\n", qPrintable(r.error));
        return 1;
    }
    std::printf(on ? "Mivora starts at login: %s\n" : "Mivora does not start at login: no %s\n",
                qPrintable(r.path));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int showCmd = mivora::SW_SHOWNORMAL;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            std::printf("Usage: mivora [--minimized]\n"
                        "       mivora --autostart on|off\n"
                        "A talking desk clock. Starting it again while it runs makes it speak the time.\n\n"
                        "  -iconic, --minimized  start minimised\n"
                        "  --autostart on|off    start the clock at login, or no longer; the entry is\n"
                        "                        $XDG_CONFIG_HOME/autostart/mivora.desktop (default\n"
                        "                        ~/.config/autostart/mivora.desktop)\n"
                        "  --version             print the version and exit\n"
                        "  --help                print this help and exit\n");
            return 0;
        }
        if (!std::strcmp(a, "--autostart"))
            return Autostart(i + 1 < argc ? argv[i + 1] : nullptr);
        if (!std::strncmp(a, "--autostart=", 12))
            return Autostart(a + 12);
        if (!std::strcmp(a, "--version")) {
            std::printf("Mivora %s\n", MIVORA_VERSION);
            return 0;
        }
        if (!std::strcmp(a, "-iconic") || !std::strcmp(a, "--minimized"))
            showCmd = mivora::SW_SHOWMINIMIZED;
        // Qt's own options (-display, -platform, ...) are left to QApplication.
    }

    // The title decoration and the hot key need X11; a Wayland session runs the clock on XWayland.
    // Qt's own event loop rather than GLib's: the clock wakes every second all day, and each
    // wake-up costs about a third less that way. Window contents go to the X server through the
    // socket rather than shared memory: the windows are small, and a shared image costs a
    // completion event, a wake-up of two threads, at every repaint (the analog face's each
    // second). These are the clock's own choices: the programs its alarms start do not inherit them.
    struct Default {
        const char* name;
        const char* value;
        bool ours = false;
    };
    Default defaults[] = {{"QT_QPA_PLATFORM", "xcb;wayland"}, {"QT_NO_GLIB", "1"}, {"QT_XCB_NO_MITSHM", "1"}};
    for (Default& d : defaults)
        if ((d.ours = qEnvironmentVariableIsEmpty(d.name)))
            qputenv(d.name, d.value);

    mivora::MivoraApplication app(argc, argv);
    for (const Default& d : defaults)
        if (d.ours)
            qunsetenv(d.name);
    app.setApplicationName(QStringLiteral("Mivora"));
    app.setDesktopFileName(QStringLiteral("mivora"));
    app.setApplicationVersion(QStringLiteral(MIVORA_VERSION));

    mivora::SingleInstance instance;
    if (!instance.Claim())
        return 0;
    const std::jthread bus = mivora::ConnectSessionBusAhead();
    const mivora::SystemBackends backends;

    mivora::InstallAccessibleNames();
    mivora::InstallButtonKeys();
    mivora::TMain main(showCmd);
    QObject::connect(&instance, &mivora::SingleInstance::AnnounceRequested, &main, [&main] {
        main.WMUser();
        main.BringToFront();
    });
    CloseOnSignals(&main);
    running = &main;
    std::atexit(SaveOnExit);
    main.show();
    const int code = app.exec();
    running = nullptr;
    return code;
}
