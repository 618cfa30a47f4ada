// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private X server for tests: Xvfb on a display it picks itself, and openbox on it when a test
// needs a window manager. Everything it starts it stops again, by pid, when it goes out of scope,
// and the children also die with the test process if that crashes.
#include <QString>
#include <sys/types.h>

namespace mivora::test {

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb and waits until it accepts clients. False with *error filled when it cannot.
    [[nodiscard]] bool Start(QString* error);
    // Starts openbox and waits until it manages a probe window of our own: right after its start
    // openbox can leave the first window that maps unmanaged.
    [[nodiscard]] bool StartWindowManager(QString* error);
    // ":N", empty before Start.
    [[nodiscard]] QString Display() const { return display_; }
    // Stops openbox, then Xvfb.
    void Stop();

private:
    QString display_;
    pid_t xvfb_ = 0;
    pid_t windowManager_ = 0;
};

} // namespace mivora::test
