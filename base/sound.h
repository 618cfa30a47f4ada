// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound service: one for the whole program. Sound() is the one installed, by the program's
// start (a device of platform/) or by a test (a recording fake); with none installed, silence.
#include <QByteArray>
#include <QList>
#include <QString>

namespace mivora {

// Flags of a play request; they combine.
enum SoundFlag : unsigned {
    SND_SYNC = 0x0000,      // return when the last sample has been heard
    SND_ASYNC = 0x0001,     // return at once
    SND_NODEFAULT = 0x0002, // silence instead of the default sound when the name cannot be played
    SND_MEMORY = 0x0004,    // the request carries an in-memory RIFF image
    SND_LOOP = 0x0008,      // repeat until the next request (with SND_ASYNC)
    SND_NOSTOP = 0x0010,    // drop the request while another sound plays
};

// The music stream (the CD player's): interleaved stereo, signed 16-bit, native-endian, at this rate.
inline constexpr int kMusicRate = 44100;

class SoundService {
public:
    virtual ~SoundService() = default;
    // A wave file by name. An empty name stops the playing sound. False when nothing was played.
    virtual bool PlayFile(const QString& name, unsigned flags) = 0;
    // An in-memory RIFF image; an empty image plays nothing and stops the playing sound.
    virtual bool PlayMemory(const QByteArray& image, unsigned flags) = 0;
    // In-memory images heard one after another, each as a synchronous PlayMemory of its own plays
    // it; returns once the last has been heard. A device may take a run that shares one format as
    // one sound: what is heard is the same.
    virtual void PlayMemorySequence(const QList<QByteArray>& images) {
        for (const QByteArray& image : images)
            PlayMemory(image, SND_SYNC | SND_MEMORY);
    }
    // The short system beep, asynchronous.
    virtual void Beep() = 0;

    // The music stream plays beside the sounds: they play over it, and neither a new sound nor an
    // empty request stops it. One feeder at a time pushes it from a thread of its own; the device
    // stays open from StartMusic to StopMusic. False without any audio device.
    virtual bool StartMusic() = 0;
    // Queues frames behind those queued before. The queue is small and bounded: while it is full
    // the call waits, so the feeder reads at the pace of the ear. False (the frames dropped) when
    // the music is not started or is stopped meanwhile: the feeder is to end.
    virtual bool QueueMusic(const QByteArray& frames) = 0;
    // Drops what is queued and wakes a waiting QueueMusic.
    virtual void StopMusic() = 0;
    // Frames queued and not heard yet: how far the feeder is ahead of the ear.
    [[nodiscard]] virtual qint64 MusicQueuedFrames() const = 0;
    // Frames of the music heard since StartMusic (0 once stopped): where the ear is, whatever the
    // feeder has read.
    [[nodiscard]] virtual qint64 MusicPlayedFrames() const = 0;
    // The name the desktop's mixer shows for the music (the disc's title); empty for a plain
    // default. Where the back end names no streams, nothing.
    virtual void SetMusicTitle(const QString& title) { (void)title; }
};

[[nodiscard]] SoundService& Sound();
// nullptr: none installed. The caller keeps ownership.
void SetSound(SoundService* service);

} // namespace mivora
