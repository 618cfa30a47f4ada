// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program's start: from just before exec to the MapNotify of its first top-level window,
// seen by this program's own connection to the X server (a poll, as `xdotool search --sync` does
// every half second, could not time this). The program is ended again after each run.
//   mivora_mapwait RUNS WARMUPS -- COMMAND [ARGS...]
// prints each run in milliseconds and then "min median max".
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

pid_t Spawn(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Milliseconds from exec to the first MapNotify of a managed (not override-redirect) window; -1
// when none comes within 20 s.
double OneRun(xcb_connection_t* c, char** argv) {
    const auto start = Steady::now();
    const pid_t pid = Spawn(argv);
    double ms = -1;
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    while (ms < 0 && Steady::now() - start < std::chrono::seconds(20)) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && ms < 0) {
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (!m->override_redirect)
                    ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
            }
            std::free(e);
        }
        if (ms < 0)
            poll(&p, 1, 100);
    }
    End(pid);
    // Let the server settle the ended client's windows before the next run.
    usleep(200000);
    while (xcb_generic_event_t* e = xcb_poll_for_event(c))
        std::free(e);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::string_view(argv[3]) != "--") {
        std::fprintf(stderr, "usage: %s RUNS WARMUPS -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]), warmups = std::atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwait: cannot connect to the X server\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    std::vector<double> times;
    for (int i = 0; i < warmups + runs; ++i) {
        const double ms = OneRun(c, argv + 4);
        if (ms < 0) {
            std::fprintf(stderr, "mapwait: %s mapped no window\n", argv[4]);
            return 1;
        }
        if (i >= warmups)
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    for (double t : times)
        std::printf("%.1f ", t);
    const size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("\n%.1f %.1f %.1f\n", times.front(), median, times.back());
    xcb_disconnect(c);
    return 0;
}
