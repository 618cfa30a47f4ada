// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What SDL's disk driver plays, gathered across the device's openings. The driver opens its file
// anew, truncating it, each time the sound service opens the device; a tap puts a named pipe in the
// file's place and a thread of the test reads it, holding the pipe open for writing itself so that
// the driver's closes never end the stream. Between two openings nothing is written: an offset in
// the stream is a moment in time only within one opening.
#include <QByteArray>
#include <QString>

#include <memory>

namespace mivora::test {

class SoundTap {
public:
    // Makes the pipe at `pipePath`, which must not exist yet.
    explicit SoundTap(QString pipePath);
    ~SoundTap();
    SoundTap(const SoundTap&) = delete;
    SoundTap& operator=(const SoundTap&) = delete;

    [[nodiscard]] bool Ok() const;
    // What SDL_DISKAUDIOFILE names.
    [[nodiscard]] const QString& PipePath() const { return path_; }
    // Sends this process's sound to the pipe: SDL's disk driver, writing there.
    void RouteThisProcess() const;
    // Everything read so far, in whole frames of `frameBytes`.
    [[nodiscard]] QByteArray Bytes(int frameBytes = 4) const;
    [[nodiscard]] qsizetype Size() const;

private:
    struct Reader;
    QString path_;
    std::unique_ptr<Reader> reader_;
};

} // namespace mivora::test
