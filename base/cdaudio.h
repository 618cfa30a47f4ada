// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CD audio device the player drives: an audio disc in a drive or a disc image, addressed in
// track/minute/second/frame positions. The audio is read digitally on a thread of the device's
// own and played through the sound service's music stream, so the sounds play over it.
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <functional>
#include <memory>
#include <optional>

namespace mivora {

enum class CdMode {
    NotReady = 0,
    Stopped = 1,
    Playing = 2,
    Recording = 3,
    Seeking = 4,
    Paused = 5,
    DoorOpen = 6
};

// How a command sent with notification ended.
enum class CdNotify { Successful, Superseded, Aborted, Failure };

inline constexpr int kCdFramesPerSecond = 75;

// The names a disc carries itself (its CD-Text, from a drive or an image's cue sheet): its title
// and its tracks' titles, track 1 first. Empty where the disc names nothing.
struct CdText {
    QString Title;
    QStringList TrackTitles;
    [[nodiscard]] bool IsEmpty() const {
        return Title.isEmpty() && std::all_of(TrackTitles.begin(), TrackTitles.end(),
                                              [](const QString& t) { return t.isEmpty(); });
    }
};

// A place on the disc, packed in 32 bits: byte 0 the track, byte 1 minutes, byte 2 seconds and
// byte 3 frames, counted from the track's start.
[[nodiscard]] constexpr quint32 Tmsf(int track, int minutes = 0, int seconds = 0, int frames = 0) {
    return quint32(track & 0xff) | quint32(minutes & 0xff) << 8 | quint32(seconds & 0xff) << 16 |
           quint32(frames & 0xff) << 24;
}
[[nodiscard]] constexpr int TmsfTrack(quint32 p) {
    return int(p & 0xff);
}
[[nodiscard]] constexpr int TmsfMinutes(quint32 p) {
    return int(p >> 8 & 0xff);
}
[[nodiscard]] constexpr int TmsfSeconds(quint32 p) {
    return int(p >> 16 & 0xff);
}
[[nodiscard]] constexpr int TmsfFrames(quint32 p) {
    return int(p >> 24 & 0xff);
}

class CdAudio : public QObject {
    Q_OBJECT
public:
    // Opens `device`: a drive ("/dev/sr0"), a disc image (.cue/.bin, .toc, .nrg), or "" for the
    // system's default drive. Opening the device a running play came from takes that play over.
    // False with ErrorText() saying why.
    virtual bool Open(const QString& device) = 0;
    // Lets go of the device; a playing disc goes on playing.
    virtual void Close() = 0;
    [[nodiscard]] virtual bool IsOpen() const = 0;

    [[nodiscard]] virtual CdMode Mode() const = 0;
    // Where the disc is heard now (packed by Tmsf).
    [[nodiscard]] virtual quint32 Position() const = 0;
    [[nodiscard]] virtual int TrackCount() const = 0;
    // Lengths, packed minutes/seconds/frames in bytes 0 to 2: fit for comparing, not for reckoning.
    [[nodiscard]] virtual quint32 DiscLength() const = 0;
    [[nodiscard]] virtual quint32 TrackLength(int track) const = 0;
    [[nodiscard]] virtual quint32 TrackStart(int track) const = 0;
    // The disc's own names, read when the disc was found; empty without a disc or CD-Text.
    [[nodiscard]] virtual CdText DiscText() const { return {}; }

    // From `from` (else the current position) to `to` (else the disc's end).
    virtual bool Play(std::optional<quint32> from = {}, std::optional<quint32> to = {}) = 0;
    // Moves to `to` (the disc's start without one); the disc is then stopped.
    virtual bool Seek(std::optional<quint32> to = {}) = 0;
    virtual bool Stop() = 0;
    // Stops, keeping the position for a later Play without a start.
    virtual bool Pause() = 0;
    // Opens the drive's tray, or takes an image out; with the tray out, closes it again (the image
    // goes back in), as a drive's eject button does.
    virtual bool Eject() = 0;

    // Why the last command failed.
    [[nodiscard]] virtual QString ErrorText() const = 0;
    // The next command alone goes without notification; every other one notifies.
    virtual void NoNotify() = 0;

Q_SIGNALS:
    // A command has ended, been superseded or failed; always delivered through the event loop of
    // the device's thread, never inside the command.
    void Notify(mivora::CdNotify result);
};

// A device of the kind the program installs; without one, nullptr (no CD audio at all).
[[nodiscard]] std::unique_ptr<CdAudio> MakeCdAudio();
// An empty function: none installed.
void SetCdAudioFactory(std::function<std::unique_ptr<CdAudio>()> factory);

} // namespace mivora
