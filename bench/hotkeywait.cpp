// SPDX-License-Identifier: GPL-3.0-or-later
// Times the hot key: from the key event this program sends the X server (XTEST) to the first
// non-silent sample the clock hands its sound device. The clock runs on SDL's disk driver writing
// into a pipe that this program reads, so each buffer arrives as it is written.
//   mivora_hotkeywait PRESSES [--record SHELL-COMMAND] -- COMMAND [ARGS...]
// The presses after the first alternate: one while the device is still open from the last
// announcement, one after it has closed. The disk driver writes through stdio, which holds the
// pipe's data back until a 4096-byte block is full; the device hands over one buffer per period
// and a new sound starts at a buffer's first frame, so the block's arrival is put back by the
// periods between that frame and the block's end.
// With --record, the clock plays through a sound server instead, and SHELL-COMMAND writes what the
// server plays to its standard output (48 kHz, stereo, 16 bit), as it is played: a recorder of
// the sink's monitor with a latency of a few milliseconds. The first sound of the run is the one
// that connects to the server; the others alternate between a stream still open and one ended.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// What the clock asks of the device: 48 kHz, stereo, 16 bit, 960 frames a buffer.
constexpr int kBytesPerFrame = 4;
constexpr int kBufferBytes = 960 * kBytesPerFrame;
constexpr double kBufferMs = 20.0;
// The clock closes its device half a second after the last sound.
constexpr auto kOpenPause = std::chrono::milliseconds(250);
constexpr auto kClosedPause = std::chrono::milliseconds(2000);

struct Listener {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    bool heard = false;
    Steady::time_point handedAt{};
    double rawMs = 0; // to the block's arrival, before the correction
    Steady::time_point armedAt{};
    Steady::time_point lastSound{};
    long long total = 0;
    bool buffered = true; // the disk driver's stdio blocks, not a recorder's writes as it reads
    std::atomic<bool> quit{false};

    void Run(const std::string& fifo) {
        // Read and write: the device's closes never end the stream.
        const int fd = open(fifo.c_str(), O_RDWR);
        if (fd < 0)
            return;
        std::vector<char> buf(65536);
        for (;;) {
            const ssize_t n = read(fd, buf.data(), buf.size());
            if (n <= 0 || quit)
                break;
            const auto now = Steady::now();
            const std::lock_guard lock(mutex);
            const long long begin = total;
            total += n;
            long long first = -1;
            for (ssize_t i = (kBytesPerFrame - begin % kBytesPerFrame) % kBytesPerFrame;
                 i + kBytesPerFrame <= n; i += kBytesPerFrame) {
                if (std::memcmp(buf.data() + i, "\0\0\0\0", 4) != 0) {
                    if (first < 0)
                        first = begin + i;
                    lastSound = now;
                }
            }
            if (armed && !heard && first >= 0) {
                const long long waited = buffered ? (total - 1 - first) / kBufferBytes : 0;
                handedAt = now - std::chrono::microseconds(static_cast<long long>(waited * kBufferMs * 1000));
                rawMs = Ms(now - armedAt).count();
                heard = true;
                changed.notify_all();
            }
        }
        close(fd);
    }
};

xcb_keycode_t Keycode(xcb_key_symbols_t* syms, xcb_keysym_t sym) {
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, sym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    return code;
}

bool WaitForMap(xcb_connection_t* c) {
    const auto start = Steady::now();
    while (Steady::now() - start < std::chrono::seconds(20)) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
            std::free(e);
            if (mapped)
                return true;
        }
        usleep(2000);
    }
    return false;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(2, std::atoi(argv[1])) : 0;
    const char* recorder = nullptr;
    if (argc > 3 && std::string_view(argv[2]) == "--record") {
        recorder = argv[3];
        argv += 2;
        argc -= 2;
    }
    if (argc < 4 || std::string_view(argv[2]) != "--") {
        std::fprintf(stderr, "usage: %s PRESSES [--record SHELL-COMMAND] -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    char dir[] = "/tmp/mivora-hotkey-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string fifo = std::string(dir) + "/sound.fifo";
    if (mkfifo(fifo.c_str(), 0600) != 0)
        return 1;
    if (!recorder) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
    const xcb_keycode_t ctrl = Keycode(syms, 0xffe3), alt = Keycode(syms, 0xffe9), t = Keycode(syms, 't');

    Listener listener;
    listener.buffered = !recorder;
    std::thread reader([&] { listener.Run(fifo); });
    pid_t recording = -1;
    if (recorder) {
        recording = fork();
        if (recording == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int out = open(fifo.c_str(), O_WRONLY);
            if (out < 0)
                _exit(127);
            dup2(out, STDOUT_FILENO);
            execl("/bin/sh", "sh", "-c", recorder, static_cast<char*>(nullptr));
            _exit(127);
        }
        usleep(500000); // the recorder connected
    }
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // SDL's notes about its disk driver are not figures.
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0)
            dup2(devnull, STDERR_FILENO);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    int status = 1;
    std::vector<double> whileOpen, afterClose;
    if (!WaitForMap(c)) {
        std::fprintf(stderr, "hotkeywait: %s mapped no window\n", argv[3]);
        goto end;
    }
    usleep(1500000); // past the first tick
    for (int i = 0; i < presses; ++i) {
        const auto fake = [&](uint8_t type, xcb_keycode_t key) {
            xcb_test_fake_input(c, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        };
        fake(XCB_KEY_PRESS, ctrl);
        fake(XCB_KEY_PRESS, alt);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        {
            const std::lock_guard lock(listener.mutex);
            listener.armed = true;
            listener.heard = false;
            listener.armedAt = Steady::now();
        }
        fake(XCB_KEY_PRESS, t);
        xcb_flush(c);
        fake(XCB_KEY_RELEASE, t);
        fake(XCB_KEY_RELEASE, alt);
        fake(XCB_KEY_RELEASE, ctrl);
        xcb_flush(c);
        std::unique_lock lock(listener.mutex);
        if (!listener.changed.wait_for(lock, std::chrono::seconds(5), [&] { return listener.heard; })) {
            std::fprintf(stderr, "hotkeywait: press %d was not heard\n", i + 1);
            goto end;
        }
        const double ms = Ms(listener.handedAt - listener.armedAt).count();
        const bool wasOpen = i % 2 == 0;
        if (recorder)
            std::printf("press %d: %.1f ms, %s\n", i + 1, ms,
                        i == 0 ? "the first sound (no connection to the server yet)"
                               : (wasOpen ? "stream open" : "stream ended"));
        else
            std::printf("press %d: %.1f ms (block arrived after %.1f ms), %s\n", i + 1, ms, listener.rawMs,
                        i == 0 ? "the first opening of the device (sound library loaded)"
                               : (wasOpen ? "device open" : "device closed"));
        if (i > 0)
            (wasOpen ? whileOpen : afterClose).push_back(ms);
        listener.armed = false;
        // Wait for the announcement to end, then for the device to close every other time.
        lock.unlock();
        const auto pause = i % 2 == 0 ? kClosedPause : kOpenPause;
        for (;;) {
            usleep(20000);
            const std::lock_guard l(listener.mutex);
            if (Steady::now() - listener.lastSound > pause)
                break;
        }
    }
    for (const auto& [name, v] : {std::pair{recorder ? "stream ended" : "device closed", &afterClose},
                                  std::pair{recorder ? "stream open" : "device open", &whileOpen}})
        if (!v->empty())
            std::printf("%s: min %.1f median %.1f max %.1f ms over %zu presses (target under 30 ms)\n", name,
                        *std::min_element(v->begin(), v->end()), Median(*v),
                        *std::max_element(v->begin(), v->end()), v->size());
    status = 0;
end:
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (recording > 0) {
        kill(recording, SIGTERM);
        waitpid(recording, nullptr, 0);
    }
    // The reader holds the pipe open itself: wake it with a byte.
    listener.quit = true;
    if (const int unblock = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); unblock >= 0) {
        (void)!write(unblock, "", 1);
        close(unblock);
    }
    reader.join();
    unlink(fifo.c_str());
    rmdir(dir);
    xcb_key_symbols_free(syms);
    xcb_disconnect(c);
    return status;
}
