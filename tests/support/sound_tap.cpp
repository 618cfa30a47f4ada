// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_tap.h"

#include <QFile>

#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mivora::test {

// A thread waits on the pipe and on an event descriptor and appends what it reads to a buffer that
// Bytes and Size copy or measure under the same mutex. The thread starts only when the pipe and
// both descriptors could be made, which is what Ok reports. The destructor signals the event and
// joins the thread before it closes the descriptors.
struct SoundTap::Reader {
    int pipe = -1;
    int stop = -1;
    mutable std::mutex mutex;
    QByteArray bytes;
    std::thread thread;

    void Run() {
        char buffer[65536];
        pollfd fds[2] = {{pipe, POLLIN, 0}, {stop, POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0)
                continue;
            // Tested before the pipe, so a steady stream cannot delay the end; what is still in
            // the pipe is dropped.
            if (fds[1].revents)
                return;
            const ssize_t n = read(pipe, buffer, sizeof buffer);
            if (n > 0) {
                const std::lock_guard lock(mutex);
                bytes.append(buffer, n);
            }
        }
    }
};

SoundTap::SoundTap(QString pipePath) : path_(std::move(pipePath)), reader_(std::make_unique<Reader>()) {
    const QByteArray native = QFile::encodeName(path_);
    if (mkfifo(native.constData(), 0600) != 0)
        return;
    // Read and write: the pipe never reports an end, however often the driver closes its side.
    reader_->pipe = open(native.constData(), O_RDWR | O_CLOEXEC);
    reader_->stop = eventfd(0, EFD_CLOEXEC);
    if (reader_->pipe < 0 || reader_->stop < 0)
        return;
    // The thread holds a bare pointer to the Reader, so it must be joined before `reader_` is
    // freed.
    reader_->thread = std::thread([r = reader_.get()] { r->Run(); });
}

SoundTap::~SoundTap() {
    if (reader_->thread.joinable()) {
        const std::uint64_t one = 1;
        (void)!write(reader_->stop, &one, sizeof one);
        reader_->thread.join();
    }
    for (int fd : {reader_->pipe, reader_->stop})
        if (fd >= 0)
            close(fd);
    unlink(QFile::encodeName(path_).constData());
}

void SoundTap::RouteThisProcess() const {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path_));
}

bool SoundTap::Ok() const {
    return reader_->thread.joinable();
}

QByteArray SoundTap::Bytes(int frameBytes) const {
    const std::lock_guard lock(reader_->mutex);
    // A read may end inside a frame: of 10 bytes, 4-byte frames give the first 8. `frameBytes`
    // must not be 0.
    return reader_->bytes.first(reader_->bytes.size() - reader_->bytes.size() % frameBytes);
}

qsizetype SoundTap::Size() const {
    const std::lock_guard lock(reader_->mutex);
    return reader_->bytes.size();
}

} // namespace mivora::test
