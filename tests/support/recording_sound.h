// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/sound.h"

#include <QList>
#include <QStringList>

#include <atomic>

namespace mivora::test {

// A sound service that plays nothing and writes down every request. Installs itself for its
// lifetime. An in-memory image is recognised as the embedded resource it came from. The music is
// taken as fast as it comes (from any thread) and counted.
class RecordingSound final : public SoundService {
public:
    enum class Kind { File, Memory, Beep };
    struct Request {
        Kind kind = Kind::File;
        QString name; // the file name; for an image the resource name ("WAVEFILE_3"), "" if empty,
                      // "?" if it matches no resource
        unsigned flags = 0;
    };

    RecordingSound();
    ~RecordingSound() override;
    RecordingSound(const RecordingSound&) = delete;
    RecordingSound& operator=(const RecordingSound&) = delete;

    bool PlayFile(const QString& name, unsigned flags) override;
    bool PlayMemory(const QByteArray& image, unsigned flags) override;
    void Beep() override;
    bool StartMusic() override;
    bool QueueMusic(const QByteArray& frames) override;
    void StopMusic() override;
    [[nodiscard]] qint64 MusicQueuedFrames() const override { return 0; }
    [[nodiscard]] qint64 MusicPlayedFrames() const override { return musicFrames_; }

    [[nodiscard]] bool MusicOn() const { return musicOn_; }
    [[nodiscard]] qint64 MusicFrames() const { return musicFrames_; }

    [[nodiscard]] const QList<Request>& Requests() const { return requests_; }
    // One word per request: the resource name of an image ("(none)" when empty), "file:NAME", "beep".
    [[nodiscard]] QStringList Heard() const;
    void Clear() { requests_.clear(); }

private:
    QList<Request> requests_;
    std::atomic<bool> musicOn_{false};
    std::atomic<qint64> musicFrames_{0};
};

} // namespace mivora::test
