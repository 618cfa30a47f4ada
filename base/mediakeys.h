// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's media controls (media keys, the play/pause/next buttons of panels and lock screens,
// command-line controllers) for the CD player: while present, the clock is a media player of the
// session, named "mivora", that reports what plays and passes the controls' presses on.
#include <QObject>
#include <QString>

#include <functional>

namespace mivora {

enum class MediaStatus { Stopped, Playing, Paused };

class MediaKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Present: the clock offers itself to the desktop (the player calls this with "has a disc").
    // Nothing reaches the session bus before the first SetPresent(true). Without a session bus
    // the clock says so once on stderr and goes on without media controls.
    virtual void SetPresent(bool present) = 0;
    [[nodiscard]] virtual bool Present() const = 0;

    virtual void SetStatus(MediaStatus status) = 0;
    [[nodiscard]] virtual MediaStatus Status() const = 0;
    // What plays: the disc's title, the track's name and its number from 1; 0 is no track (the
    // metadata then carries no track). Empty names are left out of the metadata.
    virtual void SetTrack(const QString& discTitle, const QString& trackName, int trackNumber) = 0;
    // Where the ear is in the track and the track's length, in microseconds. A length of 0 is a
    // track that cannot be sought in.
    virtual void SetPosition(qint64 positionUs, qint64 lengthUs) = 0;

Q_SIGNALS:
    // A press of the desktop's controls, queued so that a handler's error reaches the error box.
    void PlayPressed();
    void PausePressed();
    void PlayPausePressed();
    void StopPressed();
    void NextPressed();
    void PreviousPressed();
    // To a place of the current track: `offsetUs` from where it is (back when negative), or
    // `positionUs` from the track's start.
    void SeekPressed(qint64 offsetUs);
    void SetPositionPressed(qint64 positionUs);
    // The player's window to the front.
    void RaisePressed();
};

// The media controls the program installs, owned by parent; without any, controls that keep what
// they are told and reach no desktop.
[[nodiscard]] MediaKeys* NewMediaKeys(QObject* parent);
// An empty function puts those back.
void SetMediaKeysFactory(std::function<MediaKeys*(QObject*)> factory);

} // namespace mivora
