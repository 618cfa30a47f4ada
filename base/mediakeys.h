#pragma once
// The desktop's media controls (media keys, the play/pause/next buttons of panels and lock screens,
// command-line controllers) for the CD player: while present, the clock is a media player of the
// session, named "mivora", that reports what plays and passes the controls' presses on.
#include <QObject>
#include <QString>

#include <memory>

namespace mivora {

enum class MediaStatus { Stopped, Playing, Paused };

class MediaKeys : public QObject {
    Q_OBJECT
public:
    explicit MediaKeys(QObject* parent = nullptr);
    ~MediaKeys() override;

    // Present: the clock offers itself to the desktop (the player calls this with "has a disc").
    // Nothing reaches the session bus before the first SetPresent(true). Without a session bus
    // the clock says so once on stderr and goes on without media controls.
    void SetPresent(bool present);
    [[nodiscard]] bool Present() const;

    void SetStatus(MediaStatus status);
    [[nodiscard]] MediaStatus Status() const;
    // What plays: the disc's title, the track's name and its number from 1; 0 is no track (the
    // metadata then carries no track). Empty names are left out of the metadata.
    void SetTrack(const QString& discTitle, const QString& trackName, int trackNumber);

Q_SIGNALS:
    // A press of the desktop's controls, queued so that a handler's error reaches the error box.
    void PlayPressed();
    void PausePressed();
    void PlayPausePressed();
    void StopPressed();
    void NextPressed();
    void PreviousPressed();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace mivora
