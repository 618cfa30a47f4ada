// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the CD player window does, without the window: recognising the disc, the poll tick, the
// buttons, the completion notification, and what all of that leaves on the window's controls.
// The play state and the alarm requests are the program's; the disc recognised is this window's.
#include "cdplayer/cdnames.h"
#include "cdplayer/playmodes.h"

#include <QString>

namespace mivora {

// The alarm dispatcher's requests, served by the poll.
struct CdAlarmRequests {
    bool& Start;
    bool& Stop;
    std::int16_t& PlayMode; // for Start: 1 Loop, 2 Shuffle, 4 PlayList, else none
};

// The visible ones; the hidden Record button is enabled only by the "Resume" state.
inline constexpr unsigned kDeviceButtons = kPlayBtn | kPauseBtn | kStopBtn | kNextBtn | kPrevBtn | kEjectBtn;
inline constexpr int kPollMs = 1000;
inline constexpr int kStepPollMs = 2000; // after a new track starts: the head may still be in the old one

// The controls' contents.
struct CdView {
    QString CDName;
    QString CDTrack;
    QString TrackPos = QStringLiteral("00");
    QString SongPos = QStringLiteral("00:00");
    QString ModeText; // Panel2
    bool PlayListEnabled = false;
    unsigned DeviceButtons = kDeviceButtons; // CdButton flags
    bool ModeBtnEnabled = true;
    int Interval = kPollMs;
};

// The device's error text, "Unknown error code" when it has none.
[[nodiscard]] QString CdErrorText(const CdAudio& device);

class CdPlayerCore {
public:
    // `random(n)` draws from 0 … n - 1; `reseed` seeds it from the clock.
    // `deviceName` is what `device` was opened with: an alarm's start opens it again after an
    // alarm's stop has closed it.
    CdPlayerCore(CdPlayState& state, CdAudio& device, QString deviceName, CdNamesFile& names,
                 CdAlarmRequests requests, std::function<int(int)> random, std::function<void()> reseed = {});

    // When the window is shown, and on every tick until a disc is in. A RunError from the names
    // file comes out of here with the disc already taken as recognised.
    void Recognise();
    enum class Tick { Done, DiscLost };
    // Timer2. A RunError when an alarm's start finds the device closed and it will not open again
    // (the alarm's requests are dropped then), or from the names file. DiscLost: the disc has gone since it
    // was recognised (an open play list is to close).
    Tick Poll();
    // The device has ended a command it was to notify.
    void Notified();
    // A device button's handler: false cancels the button's own action.
    [[nodiscard]] bool Click(CdButton button);
    void ModeBtnClick();
    // Before the play list window opens: the record takes the disc's track count.
    void PlayListClick();
    // After it: the labels take the names as the user left them.
    void PlayListClosed();

    // Where the head is in its track and that track's length, in milliseconds; both 0 while the
    // disc neither plays nor is paused.
    [[nodiscard]] qint64 TrackPositionMs() const;
    [[nodiscard]] qint64 TrackLengthMs() const;
    // Moves the play (or the pause) to `ms` from the start of its track; before the start is the
    // start. Nothing while the disc is stopped. False for the track's end or later: that is the
    // next track, which the caller reaches as the Next button does.
    [[nodiscard]] bool SeekInTrack(qint64 ms);

    [[nodiscard]] const CdView& View() const { return view_; }
    [[nodiscard]] bool DiscReady() const { return discReady_; }

private:
    // A disc that can be played: the device open, a disc in, audio tracks with lengths.
    [[nodiscard]] bool Usable(CdMode mode) const;
    [[nodiscard]] CdMode DiscMode() const;
    [[nodiscard]] bool InPlay() const;
    [[nodiscard]] const DiscRecord& Record() const { return names_.Current(); }
    void ShowNames(int track);
    void ShowTrack(int track);
    void ShowSelected();
    void ShowModeName();
    void ShowButtons();

    CdPlayState& s_;
    CdAudio& device_;
    QString deviceName_;
    CdNamesFile& names_;
    CdAlarmRequests requests_;
    CdSequence sequence_;
    CdView view_;
    bool discReady_ = false;
    std::uint32_t buttonsAtStart_; // until SetButtonState runs in this window, all are enabled
};

} // namespace mivora
