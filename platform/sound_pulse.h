// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound service over a PulseAudio server (or PipeWire's PulseAudio service). One context, on
// a main loop thread of its own, connected at the first sound and kept; a stream per burst of
// sound at twice its own rate where that is no more than the default sink's, else at the sink's
// (the sound converted here: 16-bit, or float for deeper samples, in its own channels; the server
// does the rest, in the lower half of its band where its conversion is flat), the whole sound written at once
// and started, the stream ended once nothing has played for kStreamLinger. A synchronous sound returns a few
// milliseconds before its last frame is heard, so that the clips of an announcement join. The CD music is a
// stream of its own. Idle, neither the server nor the main loop thread has anything to say, so nothing wakes
// the process. A server that goes away is reconnected to at the next sound.
#include "platform/sound_device.h"

#include <QString>

#include <chrono>
#include <memory>

namespace mivora {

// How long the stream of sounds outlives its last sound: the clips of one spoken time, the user's
// wave beside them and an alarm's chime right after share one stream.
inline constexpr std::chrono::milliseconds kStreamLinger{500};
// How long a connection to the server may take before the server counts as not answering.
inline constexpr std::chrono::milliseconds kConnectPatience{1500};

class PulseSound final : public SoundDevice {
public:
    PulseSound();
    ~PulseSound() override; // lets a sound that is still playing (the closing beep) finish, 1.5 s at most
    PulseSound(const PulseSound&) = delete;
    PulseSound& operator=(const PulseSound&) = delete;

    bool StartMusic() override;
    bool QueueMusic(const QByteArray& frames) override;
    void StopMusic() override;
    [[nodiscard]] qint64 MusicQueuedFrames() const override;
    [[nodiscard]] qint64 MusicPlayedFrames() const override;
    // Names the music stream at once and from the next StartMusic on; empty: "CD".
    void SetMusicTitle(const QString& title) override;
    // A saying's clips of one format go to the server as one sound: one write and one end to wait
    // for instead of one of each a clip, each waking the program and the server.
    void PlayMemorySequence(const QList<QByteArray>& images) override;

    // Connects to the server unless connected. False when none answers; *why says why.
    [[nodiscard]] bool Connect(QString* why = nullptr);
    [[nodiscard]] bool Playing() const override;
    // Whether a stream for the sounds exists now.
    [[nodiscard]] bool StreamOpen() const;
    // How many streams for the sounds have been made, and how many connections to a server.
    [[nodiscard]] int StreamOpenings() const;
    [[nodiscard]] int Connections() const;
    // For the most recent sound: from the play request to its first frames written to the server
    // (connecting and making the stream included). Zero until they have been written.
    [[nodiscard]] std::chrono::nanoseconds LastStartLatency() const;
    void Stop() override;

private:
    struct Client;
    bool Play(const QByteArray& wave, unsigned flags) override;
    std::unique_ptr<Client> d_;
};

} // namespace mivora
