// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "CD Player": plays the disc of the CD device in one of four play modes, names the disc and the
// track from the CD names file, and shows the track and the time in it on two LED displays. At
// most one window; the play state and the device outlive it, so closing it leaves the disc
// playing and the next window takes the play over.
#include "cdplayer/cdnames.h"
#include "cdplayer/playercore.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <random>

class QLabel;
class QPushButton;
class QTimer;

namespace mivora {

class MediaKeys;
class TLEDLabel;
class TMediaPlayer;
class TPanel;
class TPlacement;

// The program-wide state the player works on; the main window's unit owns it.
struct CdPlayerLinks {
    CdPlayState& PlayState;
    // The one device of the run, made by MakeDevice when first wanted.
    std::unique_ptr<CdAudio>& Device;
    const std::function<std::unique_ptr<CdAudio>()>& MakeDevice;
    bool& CDPlayerOpen;
    CdAlarmRequests Requests;
};

class TCDPlayer : public QWidget {
    Q_OBJECT
public:
    ~TCDPlayer() override;

    // Reachable for tests.
    TPanel* FramePanel = nullptr;
    TPanel* NamesPanel = nullptr;
    QLabel* CDName = nullptr;
    QLabel* CDTrack = nullptr;
    QLabel* DiscPicture = nullptr;
    TMediaPlayer* MediaPlayer1 = nullptr;
    TPanel* ModePanel = nullptr;
    TPanel* LedPanel = nullptr;
    TLEDLabel* TrackPos = nullptr;
    TLEDLabel* SongPos = nullptr;
    QPushButton* DoneButton = nullptr;
    QPushButton* PlayListButton = nullptr;
    QPushButton* ModeBtn = nullptr;
    QPushButton* HelpButton = nullptr;
    QTimer* Timer2 = nullptr;
    TPlacement* Placement1 = nullptr;

    void Timer2Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend bool OpenCdPlayer(const CdPlayerLinks& links, QString* error);
    TCDPlayer(const CdPlayerLinks& links, const QString& device);

    void CreateControls();
    void FormShow();
    void MediaPlayer1Click(CdButton button, bool* doDefault);
    void MediaPlayer1Notify();
    void DoneButtonClick();
    void PlayListButtonClick();
    void ModeBtnClick();
    void HelpButtonClick();
    void FormDestroy();
    // Puts what the player's rules say on the controls, and tells the desktop's media controls.
    void ShowView();
    void ShowMediaState();
    // A press of the desktop's media controls, as a click on the device button would be; nothing
    // for a button that is disabled now.
    void PressDeviceButton(CdButton button);
    // The desktop's controls: a place in the track, and the window to the front.
    void MediaSeek(qint64 offsetUs);
    void MediaSetPosition(qint64 positionUs);
    void MediaRaise();

    CdPlayerLinks links_;
    std::mt19937 random_;
    CdPlayerCore core_;
    bool shown_ = false;
    MediaKeys* mediaKeys_ = nullptr;
    bool mediaAsked_ = false; // the media controls were asked for: the disc was ready
};

// Shows the CD player window, brought back from minimised, or creates one and shows it. False,
// with the device's error text in `error`, when there is no window and the device will not open.
bool OpenCdPlayer(const CdPlayerLinks& links, QString* error);

namespace Cdplay {
// "CDNames.REc" in ProgramDir and the current disc record, for the whole run.
extern CdNamesFile CdNames;
extern QPointer<TCDPlayer> CDPlayer;
} // namespace Cdplay

} // namespace mivora
