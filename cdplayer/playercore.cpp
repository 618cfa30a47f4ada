// SPDX-License-Identifier: GPL-3.0-or-later
#include "playercore.h"

#include "base/errors.h"

#include <algorithm>
#include <utility>

namespace mivora {
namespace {

QString TwoDigits(int n) {
    // The precision pads with zeros: 7 gives "07", while 123 keeps all its digits.
    return QString::asprintf("%.2d", n);
}

QString MinutesSeconds(quint32 position) {
    return QString::asprintf("%.2d:%.2d", TmsfMinutes(position), TmsfSeconds(position));
}

const QString kNoTime = QStringLiteral("00:00");

// In these modes the play state counts places in a sequence, and TrackAt turns a place into a
// track number.
bool Sequenced(int mode) {
    return mode == kModeShuffle || mode == kModePlayList;
}

} // namespace

QString CdErrorText(const CdAudio& device) {
    const QString text = device.ErrorText();
    return text.isEmpty() ? QStringLiteral("Unknown error code") : text;
}

CdPlayerCore::CdPlayerCore(CdPlayState& state, CdAudio& device, QString deviceName, CdNamesFile& names,
                           CdAlarmRequests requests, std::function<int(int)> random,
                           std::function<void()> reseed)
    : s_(state), device_(device), deviceName_(std::move(deviceName)), names_(names), requests_(requests),
      sequence_(state, device, names.Current(), std::move(random), std::move(reseed)),
      buttonsAtStart_(state.ButtonsSet) {}

CdMode CdPlayerCore::DiscMode() const {
    // A device an alarm's stop has closed has no disc for this window until it is opened again.
    return device_.IsOpen() ? device_.Mode() : CdMode::NotReady;
}

bool CdPlayerCore::Usable(CdMode mode) const {
    if (mode == CdMode::NotReady || mode == CdMode::DoorOpen)
        return false;
    // A disc without audio tracks, or one whose figures are all zero, would take the names of
    // every other such disc and give the shuffle nothing to draw from.
    return device_.TrackCount() > 0 && (device_.DiscLength() != 0 || device_.TrackLength(1) != 0);
}

void CdPlayerCore::ShowNames(int track) {
    view_.CDTrack = Record().TrackName(track);
    view_.CDName = Record().Title();
}

void CdPlayerCore::ShowTrack(int track) {
    view_.TrackPos = TwoDigits(track);
    view_.SongPos = kNoTime;
    ShowNames(track);
}

// The selection as the track it stands for: in Shuffle and PlayList it is a place in a sequence.
void CdPlayerCore::ShowSelected() {
    ShowTrack(sequence_.TrackAt(s_.SelectedPos));
}

void CdPlayerCore::ShowModeName() {
    // With no mode chosen the earlier text is left standing.
    if (s_.PlayMode != kModeNone)
        view_.ModeText = ModeName(s_.PlayMode);
}

void CdPlayerCore::ShowButtons() {
    // An unchanged ButtonsSet means the shared button state dates from before this window, so the
    // view keeps its initial enabled buttons.
    if (s_.ButtonsSet == buttonsAtStart_)
        return;
    const ButtonSet set = ButtonsFor(s_.Buttons);
    view_.DeviceButtons = set.enabled;
    view_.ModeBtnEnabled = set.modeButton;
}

void CdPlayerCore::Recognise() {
    const CdMode mode = DiscMode();
    if (!Usable(mode))
        return;
    if (mode == CdMode::Playing) {
        SetButtonState(s_, ButtonState::Play);
        if (s_.PlayMode == kModeNone)
            s_.PlayMode = kModeLoop;
    } else {
        s_.SequenceIndex = 0;
        s_.SelectedPos = 1;
        s_.PlayMode = kModeLoop;
        // The buttons say what the disc does now, whatever an earlier window or disc left: a
        // paused disc takes Play, a stopped one Play and the track buttons.
        const bool paused = mode == CdMode::Paused;
        s_.Paused = paused;
        SetButtonState(s_, paused ? ButtonState::Pause : ButtonState::Stop);
    }
    ShowModeName();
    ShowButtons();
    discReady_ = true;
    view_.PlayListEnabled = true;
    (void)names_.LoadDiscRecord(device_.DiscLength(), device_.TrackLength(1), device_.TrackCount(),
                                device_.DiscText());
    // The track the next Play starts from, also for a disc whose record was already current (a
    // window opened again): the poll shows a stopped disc's track only once per stop.
    const int selected = sequence_.TrackAt(s_.SelectedPos);
    view_.TrackPos = TwoDigits(selected);
    view_.CDName = Record().Title();
    view_.CDTrack = Record().TrackName(selected);
}

CdPlayerCore::Tick CdPlayerCore::Poll() {
    // The longer interval lasts for one tick; a new step further down may set it again.
    if (view_.Interval == kStepPollMs)
        view_.Interval = kPollMs;
    if (requests_.Start && !device_.IsOpen() && !device_.Open(deviceName_)) {
        // Both requests are dropped before the throw, or each later tick would fail on them again.
        requests_.Start = requests_.Stop = false;
        throw RunError(CdErrorText(device_));
    }
    if (!discReady_) {
        view_.CDName.clear();
        view_.CDTrack.clear();
        view_.TrackPos = TwoDigits(0);
        view_.SongPos = kNoTime;
        // Kept, a stop for a disc that is not there would stop the next disc the user plays.
        requests_.Stop = false;
        // A pending Start is left alone here, so it is served on a later tick once the disc is
        // recognised.
        Recognise();
        return Tick::Done;
    }
    CdMode mode = DiscMode();
    if (!Usable(mode)) {
        // Clearing this makes DiscLost come once per loss; later ticks take the branch above.
        discReady_ = false;
        s_.SequenceIndex = 0;
        view_.PlayListEnabled = false;
        requests_.Stop = false;
        return Tick::DiscLost;
    }
    const int head = TmsfTrack(device_.Position());
    // A stop goes before a start. With both pending, this tick closes the device and the next
    // reopens it for the start. With no start pending, the closed device reads as NotReady and the
    // next tick reports DiscLost.
    if (requests_.Stop) {
        requests_.Stop = false;
        device_.Stop();
        device_.Close();
        return Tick::Done;
    }
    if (requests_.Start) {
        requests_.Start = false;
        sequence_.AlarmStart(requests_.PlayMode);
        if (Sequenced(s_.PlayMode))
            ShowTrack(sequence_.TrackAt(s_.SequenceIndex));
        ShowButtons();
        return Tick::Done;
    }
    if (sequence_.EndOfTrack(head)) {
        if (Sequenced(s_.PlayMode)) {
            view_.Interval = kStepPollMs;
            // The track comes from the sequence, not from head, which was read before the step.
            ShowTrack(sequence_.TrackAt(s_.SequenceIndex));
        }
        ShowButtons();
        return Tick::Done;
    }
    // The end of a sequence has just sought the disc's start.
    mode = DiscMode();
    if (mode == CdMode::Playing) {
        ShowModeName();
        s_.Paused = false;
    }
    // StoppedShown lets this run once per stop instead of on every tick, and a paused disc is left
    // out because it is expected not to play.
    if (mode != CdMode::Playing && !s_.StoppedShown && !s_.Paused) {
        s_.StoppedShown = true;
        SetButtonState(s_, ButtonState::Stop);
        ShowButtons();
        ShowSelected();
    }
    // The labels keep the selected track while stopped; going on would overwrite it with the
    // head's track.
    if (mode == CdMode::Stopped)
        return Tick::Done;
    const quint32 at = device_.Position();
    // In Loop and Single the selection follows the head. In a sequence at place 3 with the head in
    // track 7, SelectedPos becomes 3 while TrackPos shows "07".
    s_.SelectedPos =
        s_.PlayMode == kModeLoop || s_.PlayMode == kModeSingle ? std::int16_t(head) : s_.SequenceIndex;
    ShowNames(head);
    view_.TrackPos = TwoDigits(head);
    view_.SongPos = MinutesSeconds(at);
    return Tick::Done;
}

namespace {

// Packed minutes, seconds and frames (of a position or a length) in milliseconds.
qint64 Milliseconds(int minutes, int seconds, int frames) {
    return (qint64(minutes) * 60 + seconds) * 1000 + qint64(frames) * 1000 / kCdFramesPerSecond;
}

} // namespace

// From the play state, not the device's mode: asking the mode is the poll's alone, since that is
// how a changed disc is noticed.
bool CdPlayerCore::InPlay() const {
    return discReady_ && (s_.Paused || s_.Buttons == ButtonState::Play || s_.Buttons == ButtonState::Resume);
}

qint64 CdPlayerCore::TrackPositionMs() const {
    if (!InPlay())
        return 0;
    const quint32 at = device_.Position();
    return Milliseconds(TmsfMinutes(at), TmsfSeconds(at), TmsfFrames(at));
}

qint64 CdPlayerCore::TrackLengthMs() const {
    if (!InPlay())
        return 0;
    const quint32 length = device_.TrackLength(TmsfTrack(device_.Position()));
    return Milliseconds(int(length & 0xff), int(length >> 8 & 0xff), int(length >> 16 & 0xff));
}

bool CdPlayerCore::SeekInTrack(qint64 ms) {
    const qint64 length = TrackLengthMs();
    if (length <= 0)
        return true;
    if (ms >= length)
        return false;
    ms = std::max<qint64>(0, ms);
    const int track = TmsfTrack(device_.Position());
    const qint64 frames = ms * kCdFramesPerSecond / 1000;
    sequence_.SeekInTrack(track,
                          Tmsf(track, int(frames / (60 * kCdFramesPerSecond)),
                               int(frames / kCdFramesPerSecond % 60), int(frames % kCdFramesPerSecond)));
    view_.SongPos = MinutesSeconds(device_.Position());
    return true;
}

void CdPlayerCore::Notified() {
    if (!discReady_)
        return;
    const quint32 at = device_.Position();
    const int track = TmsfTrack(at);
    // In Shuffle and PlayList the selection is a place in the sequence, not the track heard.
    if (!Sequenced(s_.PlayMode))
        s_.SelectedPos = std::int16_t(track);
    view_.TrackPos = TwoDigits(track);
    view_.SongPos = MinutesSeconds(at);
    ShowNames(track);
    device_.NoNotify();
}

bool CdPlayerCore::Click(CdButton button) {
    // Neither playing nor paused means the buttons choose a track instead of moving the head. This
    // and the index are read first because the Press calls below can change both.
    const bool selecting = DiscMode() != CdMode::Playing && !s_.Paused;
    const std::int16_t before = s_.SequenceIndex;
    switch (button) {
    case kPlayBtn:
        sequence_.PressPlay();
        if (selecting && Sequenced(s_.PlayMode)) {
            view_.Interval = kStepPollMs;
            ShowTrack(sequence_.TrackAt(s_.SequenceIndex));
        } else if (selecting && (s_.PlayMode == kModeLoop || s_.PlayMode == kModeSingle)) {
            ShowNames(sequence_.TrackAt(s_.SelectedPos));
        }
        break;
    case kPauseBtn:
        sequence_.PressPause();
        break;
    case kStopBtn:
        sequence_.PressStop();
        ShowSelected();
        break;
    case kNextBtn:
    case kPrevBtn:
        button == kNextBtn ? sequence_.PressNext() : sequence_.PressPrev();
        if (selecting) {
            ShowSelected();
        } else if (s_.SequenceIndex != before) {
            // This branch needs a changed index; if it did not move, the labels wait for the next
            // poll.
            if (button == kNextBtn)
                view_.Interval = kStepPollMs;
            ShowTrack(sequence_.TrackAt(s_.SequenceIndex));
        }
        break;
    default:
        return true; // Eject: the device's own action alone
    }
    ShowButtons();
    // sequence_ has handled the press, so the button's own action is cancelled.
    return false;
}

void CdPlayerCore::ModeBtnClick() {
    s_.PlayMode = NextMode(s_.PlayMode);
    // The button has always spelt it so; the poll puts "Shuffle" back once the disc plays.
    if (s_.PlayMode == kModeShuffle)
        view_.ModeText = QStringLiteral("Suffle");
    else
        ShowModeName();
}

void CdPlayerCore::PlayListClick() {
    names_.Current().Tracks = std::int16_t(device_.TrackCount());
}

void CdPlayerCore::PlayListClosed() {
    // The track shown is read back from its label: "07" gives 7, since toInt() reads base ten here
    // despite the leading zero.
    if (discReady_)
        ShowNames(view_.TrackPos.toInt());
}

} // namespace mivora
