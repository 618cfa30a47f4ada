// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the soak's world beside libfaketime: libfaketime runs the clocks SPEED times
// faster and shortens poll(), nanosleep() and the like to match, but not ppoll(), which Qt's event
// loop waits in. Without this, a program's one-second timer would wait a real second, several
// simulated minutes. SOAK_SPEED gives the factor; without it ppoll is left alone.
#include <dlfcn.h>
#include <poll.h>

#include <cstdlib>
#include <ctime>

namespace {

using PpollFn = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);

double Speed() {
    static const double speed = [] {
        const char* text = std::getenv("SOAK_SPEED");
        const double v = text ? std::atof(text) : 0.0;
        return v > 1.0 ? v : 1.0;
    }();
    return speed;
}

} // namespace

extern "C" int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask) {
    static const auto next = reinterpret_cast<PpollFn>(dlsym(RTLD_NEXT, "ppoll"));
    if (!timeout || Speed() == 1.0)
        return next(fds, count, timeout, mask);
    const double ns = (double(timeout->tv_sec) * 1e9 + double(timeout->tv_nsec)) / Speed();
    struct timespec scaled;
    scaled.tv_sec = time_t(ns / 1e9);
    scaled.tv_nsec = long(ns - double(scaled.tv_sec) * 1e9);
    return next(fds, count, &scaled, mask);
}
