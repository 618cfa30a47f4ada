// SPDX-License-Identifier: GPL-3.0-or-later
#include "playmodes.h"

#include <algorithm>
#include <utility>

namespace mivora {

// Runs the CD device from the mode, the selected place and the sequence place kept in a shared
// CdPlayState. Button presses start, pause, stop or step a play, and EndOfTrack, given the track
// the head is in, moves a shuffle or play list on. TrackAt is the one translation from a place to
// a track, and its 0 marks the end of a sequence. SequenceIndex ties the parts together:
// EndOfTrack does nothing while it is 0.
QString ModeName(int mode) {
    switch (mode) {
    case kModeLoop:
        return QStringLiteral("Loop");
    case kModeShuffle:
        return QStringLiteral("Shuffle");
    case kModeSingle:
        return QStringLiteral("Single");
    case kModePlayList:
        return QStringLiteral("PlayList");
    default:
        return {};
    }
}

// 4 % 4 + 1 wraps back to 1. None is tested first because 0 % 4 + 1 would turn it into Loop.
std::int16_t NextMode(int mode) {
    return mode == kModeNone ? kModeNone : std::int16_t(mode % kModePlayList + 1);
}

ButtonSet ButtonsFor(ButtonState state) {
    switch (state) {
    case ButtonState::Play:
        return {kPauseBtn | kStopBtn | kNextBtn | kPrevBtn | kEjectBtn, false};
    case ButtonState::Pause:
        return {kPlayBtn | kEjectBtn, false};
    case ButtonState::Resume:
        return {kPauseBtn | kStopBtn | kNextBtn | kPrevBtn | kEjectBtn | kRecordBtn, false};
    case ButtonState::Stop:
        return {kPlayBtn | kNextBtn | kPrevBtn | kEjectBtn, true};
    }
    return {};
}

// State, device and record are held by reference, so they must outlive this object, and changes to
// them are seen at the next call.
CdSequence::CdSequence(CdPlayState& state, CdAudio& device, const DiscRecord& record,
                       std::function<int(int)> random, std::function<void()> reseed)
    : s_(state), device_(device), record_(record), random_(std::move(random)), reseed_(std::move(reseed)) {}

// In Loop and Single the place is the track itself. An empty shuffle slot (-1) fails OnDisc like a
// track beyond the disc, so both come out as 0.
int CdSequence::TrackAt(int pos) const {
    int track = pos;
    if (s_.PlayMode == kModeShuffle)
        track = pos >= 1 && pos <= kShuffleEntries ? s_.ShuffleOrder[size_t(pos)] : 0;
    else if (s_.PlayMode == kModePlayList)
        track = record_.PlayListTrack(pos);
    return OnDisc(track) ? track : 0;
}

std::optional<quint32> CdSequence::EndOf(int track) const {
    if (track >= Tracks())
        return std::nullopt;
    return device_.TrackStart(track + 1);
}

void CdSequence::PlayTrack(int track, bool alone) {
    if (!OnDisc(track))
        return;
    device_.Play(device_.TrackStart(track), alone ? EndOf(track) : std::nullopt);
    // EndOfTrack compares the head with this, so it has to change with every sequence step, or the
    // new track would look like the end of the old one.
    s_.PlayingTrack = std::int16_t(track);
    s_.ShownTrack = std::int16_t(track);
}

void SetButtonState(CdPlayState& state, ButtonState buttons) {
    state.Buttons = buttons;
    ++state.ButtonsSet;
    if (buttons == ButtonState::Play)
        state.StoppedShown = false;
}

void DeviceNext(CdAudio& device) {
    const int here = TmsfTrack(device.Position());
    const quint32 to = device.TrackStart(std::min(here + 1, device.TrackCount()));
    device.Mode() == CdMode::Playing ? (void)device.Play(to, std::nullopt) : (void)device.Seek(to);
}

void DevicePrev(CdAudio& device) {
    const quint32 at = device.Position();
    const int here = TmsfTrack(at);
    // Frames are ignored: at 0:00 of track 5 this goes to track 4, at 0:01 back to the start of 5.
    const bool firstSecond = TmsfMinutes(at) == 0 && TmsfSeconds(at) == 0;
    const quint32 to = device.TrackStart(firstSecond && here > 1 ? here - 1 : here);
    device.Mode() == CdMode::Playing ? (void)device.Play(to, std::nullopt) : (void)device.Seek(to);
}

void CdSequence::SetButtons(ButtonState state) {
    SetButtonState(s_, state);
}

// The sequence ends at the first place without a playable track, even if later places are filled.
bool CdSequence::HasNext() const {
    const int limit = s_.PlayMode == kModeShuffle ? kShuffleEntries : kPlayListEntries;
    return s_.SequenceIndex < limit && TrackAt(s_.SequenceIndex + 1) != 0;
}

bool CdSequence::HasPrev() const {
    return s_.SequenceIndex > 1 && TrackAt(s_.SequenceIndex - 1) != 0;
}

// The place isn't checked here; callers ask HasNext or HasPrev first.
void CdSequence::Step(int by) {
    s_.SequenceIndex = std::int16_t(s_.SequenceIndex + by);
    SetButtons(ButtonState::Play);
    PlayTrack(TrackAt(s_.SequenceIndex), true);
}

void CdSequence::ShuffleStart() {
    if (reseed_)
        reseed_();
    // The order has room for 20 tracks; later tracks of a longer disc are left out of it.
    const int n = std::min(Tracks(), kShuffleEntries);
    // Clears the previous order, so with 12 tracks places 13 to 20 stay -1 and the sequence ends
    // after 12.
    std::fill(s_.ShuffleOrder.begin() + 1, s_.ShuffleOrder.end(), std::int16_t(-1));
    for (int i = 1; i <= n; ++i)
        s_.ShuffleOrder[size_t(i)] = std::int16_t(i);
    // Swapping within 1 to n keeps each track in the order exactly once. The n > 0 test keeps
    // random_ from being asked for a draw out of nothing.
    for (int i = 0; n > 0 && i < 50; ++i)
        std::swap(s_.ShuffleOrder[size_t(1 + random_(n))], s_.ShuffleOrder[size_t(1 + random_(n))]);
    s_.SequenceIndex = std::int16_t(std::clamp<int>(s_.SelectedPos, 1, std::max(n, 1)));
    SetButtons(ButtonState::Play);
    // This first play has no end point. When the head runs into the following track, it no longer
    // matches PlayingTrack and EndOfTrack steps on; later steps stop at their track's end instead.
    PlayTrack(TrackAt(s_.SequenceIndex), false);
}

void CdSequence::PlayListStart() {
    s_.SequenceIndex = std::int16_t(std::clamp<int>(s_.SelectedPos, 1, kPlayListEntries));
    SetButtons(ButtonState::Play);
    PlayTrack(TrackAt(s_.SequenceIndex), false);
}

void CdSequence::PressPlay() {
    if (s_.Paused) {
        SetButtons(ButtonState::Resume);
        std::optional<quint32> end;
        // The end point has to be given again on resuming, or the play would run past the track.
        // Loop has none and keeps the Resume buttons.
        if (s_.PlayMode == kModeShuffle || s_.PlayMode == kModeSingle || s_.PlayMode == kModePlayList) {
            const int track =
                s_.PlayMode == kModeSingle ? TrackAt(s_.SelectedPos) : TrackAt(s_.SequenceIndex);
            end = EndOf(track);
            SetButtons(ButtonState::Play);
        }
        s_.Paused = false;
        device_.Play(std::nullopt, end);
        return;
    }
    // The inner max keeps the clamp's bounds in order when there are no tracks. Loop and Single
    // then fail OnDisc and leave before any button changes.
    const int selected = std::clamp<int>(s_.SelectedPos, 1, std::max(Tracks(), 1));
    switch (s_.PlayMode) {
    case kModeLoop:
    case kModeSingle: {
        if (!OnDisc(selected))
            return;
        s_.SelectedPos = s_.SequenceIndex = std::int16_t(selected);
        device_.Seek(device_.TrackStart(selected));
        const int head = TmsfTrack(device_.Position());
        SetButtons(ButtonState::Play);
        s_.ShownTrack = std::int16_t(head);
        if (s_.PlayMode == kModeLoop)
            device_.Play(std::nullopt, std::nullopt);
        else
            device_.Play(device_.TrackStart(head), EndOf(head));
        return;
    }
    case kModeShuffle:
        ShuffleStart();
        return;
    case kModePlayList:
        PlayListStart();
        return;
    default:
        device_.Play(std::nullopt, std::nullopt);
        return;
    }
}

void CdSequence::SeekInTrack(int track, quint32 to) {
    if (!OnDisc(track))
        return;
    // As a resume would: to the track's end where the mode plays tracks one by one.
    std::optional<quint32> end;
    if (s_.PlayMode == kModeShuffle || s_.PlayMode == kModeSingle || s_.PlayMode == kModePlayList)
        end = EndOf(track);
    device_.Play(to, end);
    // Play has set the new place and end, and pausing at once keeps the disc held there. Paused
    // stays true, so the next PressPlay resumes.
    if (s_.Paused)
        device_.Pause();
}

void CdSequence::PressPause() {
    // This flag tells a pause from a stop: without it EndOfTrack could take a halted disc for a
    // finished track.
    s_.Paused = true;
    SetButtons(ButtonState::Pause);
    device_.Pause();
}

void CdSequence::PressStop() {
    // Set to 0 so that EndOfTrack doesn't answer the stop by starting another track.
    s_.SequenceIndex = 0;
    SetButtons(ButtonState::Stop);
    s_.ShownTrack = std::int16_t(TrackAt(s_.SelectedPos));
    device_.Stop();
}

void CdSequence::SelectBy(int by) {
    // Stopped, Next and Prev move the selection only, and never past what the disc or list holds.
    int limit = Tracks();
    if (s_.PlayMode == kModeShuffle)
        limit = std::min(limit, kShuffleEntries);
    else if (s_.PlayMode == kModePlayList)
        limit = kPlayListEntries;
    int pos = std::clamp<int>(s_.SelectedPos, 1, std::max(limit, 1));
    // A play list may fill only some of its places, so a step forward needs a track there.
    if (by > 0 && pos < limit && (s_.PlayMode != kModePlayList || TrackAt(pos + 1) != 0))
        ++pos;
    else if (by < 0 && pos > 1)
        --pos;
    s_.SelectedPos = std::int16_t(pos);
    s_.ShownTrack = std::int16_t(TrackAt(pos));
}

void CdSequence::PressNext() {
    // Neither playing nor paused, the press only moves the selection. With no step left in a
    // sequence, it falls through to the device's own next track.
    if (device_.Mode() != CdMode::Playing && !s_.Paused)
        return SelectBy(+1);
    if ((s_.PlayMode == kModeShuffle || s_.PlayMode == kModePlayList) && HasNext())
        return Step(+1);
    DeviceNext(device_);
}

void CdSequence::PressPrev() {
    if (device_.Mode() != CdMode::Playing && !s_.Paused)
        return SelectBy(-1);
    if ((s_.PlayMode == kModeShuffle || s_.PlayMode == kModePlayList) && HasPrev())
        return Step(-1);
    DevicePrev(device_);
}

bool CdSequence::EndOfTrack(int headTrack) {
    const bool stopped = device_.Mode() == CdMode::Stopped && !s_.Paused;
    if (!(stopped || headTrack != s_.PlayingTrack) || s_.SequenceIndex <= 0)
        return false;
    switch (s_.PlayMode) {
    case kModeLoop:
        // PlayingTrack isn't updated by a Loop start, so a differing head means nothing here. Only
        // a stopped disc counts, and it restarts from track 1 wherever the play began.
        if (!stopped)
            return false;
        SetButtons(ButtonState::Play);
        device_.Play(device_.TrackStart(1), std::nullopt);
        return true;
    case kModeShuffle:
    case kModePlayList:
        if (HasNext()) {
            Step(+1);
            return true;
        }
        // The sequence is used up; 0 keeps later polls from ending it again.
        s_.SequenceIndex = 0;
        device_.Seek(std::nullopt);
        return false;
    default:
        return false;
    }
}

void CdSequence::AlarmStart(std::int16_t mode) {
    s_.PlayMode = mode;
    if (mode == kModeShuffle)
        return ShuffleStart();
    if (mode == kModePlayList)
        return PlayListStart();
    // Any value above 0 would do to let EndOfTrack restart a Loop when the disc runs out.
    s_.SequenceIndex = 1;
    SetButtons(ButtonState::Play);
    device_.Play(std::nullopt, std::nullopt);
}

} // namespace mivora
