// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CD player's play modes and the sequence they play, on the CD device, without a window. The
// window's handlers call these and show ShownTrack; the play state outlives the window.
#include "base/cdaudio.h"
#include "cdplayer/discrecord.h"

#include <array>
#include <cstdint>
#include <functional>

namespace mivora {

// PlayMode
inline constexpr std::int16_t kModeNone = 0; // an alarm's start with no mode: plays on to the disc's end
inline constexpr std::int16_t kModeLoop = 1;
inline constexpr std::int16_t kModeShuffle = 2;
inline constexpr std::int16_t kModeSingle = 3;
inline constexpr std::int16_t kModePlayList = 4;

inline constexpr int kShuffleEntries = 20;

// "Loop", "Shuffle", "Single", "PlayList"; empty for none (the panel keeps what it shows).
[[nodiscard]] QString ModeName(int mode);
// The mode button's step, 1 to 2 to 3 to 4 to 1; none stays none.
[[nodiscard]] std::int16_t NextMode(int mode);

// SetButtonState's four words.
enum class ButtonState { Play, Pause, Resume, Stop };
enum CdButton : unsigned {
    kPlayBtn = 1,
    kPauseBtn = 2,
    kStopBtn = 4,
    kNextBtn = 8,
    kPrevBtn = 16,
    kEjectBtn = 32,
    kRecordBtn = 64
};
struct ButtonSet {
    unsigned enabled = 0; // CdButton flags
    bool modeButton = false;
};
[[nodiscard]] ButtonSet ButtonsFor(ButtonState state);

struct CdPlayState {
    std::int16_t PlayMode = kModeNone;
    std::int16_t SelectedPos =
        0; // a track; in Shuffle a place in ShuffleOrder; in PlayList one in the play list
    std::int16_t SequenceIndex =
        0;                         // the place being played; the track a Loop or Single play began at; 0 none
    std::int16_t PlayingTrack = 0; // the track the last shuffle or play-list step started
    std::array<std::int16_t, kShuffleEntries + 1> ShuffleOrder{}; // [1..20]: tracks, -1 empty
    bool Paused = false;
    bool StoppedShown = false;
    // What the window shows: the track, never a place in a sequence. 0 none.
    std::int16_t ShownTrack = 0;
    ButtonState Buttons = ButtonState::Stop;
    // Counts SetButtonState calls: a window shows its buttons all enabled until the next one.
    std::uint32_t ButtonsSet = 0;
};

void SetButtonState(CdPlayState& state, ButtonState buttons);

// The Next and Prev buttons' own actions: the start of the next track (the last track's own), or
// of this track, or of the previous one within the first second of any track but the first. A
// playing disc goes on playing from there.
void DeviceNext(CdAudio& device);
void DevicePrev(CdAudio& device);

class CdSequence {
public:
    // `random(n)` draws from 0 … n - 1; `reseed` seeds it from the clock at every new order.
    CdSequence(CdPlayState& state, CdAudio& device, const DiscRecord& record, std::function<int(int)> random,
               std::function<void()> reseed = {});

    // The track place `pos` stands for in the current mode (0 for none or one off the disc).
    [[nodiscard]] int TrackAt(int pos) const;

    // The buttons, their handler and standard action together.
    void PressPlay();
    void PressPause();
    void PressStop();
    void PressNext();
    void PressPrev();
    // The poll's step at the end of a track, with the track the device is in. True when it has
    // started the next play (the rest of the tick is skipped).
    bool EndOfTrack(int headTrack);
    // An alarm's start in `mode`.
    void AlarmStart(std::int16_t mode);
    // The play (or the pause) goes on from `to`, a place within `track`, to where it was to end.
    void SeekInTrack(int track, quint32 to);

private:
    [[nodiscard]] int Tracks() const { return device_.TrackCount(); }
    [[nodiscard]] bool OnDisc(int track) const { return track >= 1 && track <= Tracks(); }
    // The end of a play of track t alone: the next track's start, none for the last.
    [[nodiscard]] std::optional<quint32> EndOf(int track) const;
    // Plays `track` from its start (to its end when `alone`); nothing for a track not on the disc.
    void PlayTrack(int track, bool alone);
    [[nodiscard]] bool HasNext() const;
    [[nodiscard]] bool HasPrev() const;
    void Step(int by);
    void ShuffleStart();
    void PlayListStart();
    void SelectBy(int by);
    void SetButtons(ButtonState state);

    CdPlayState& s_;
    CdAudio& device_;
    const DiscRecord& record_;
    std::function<int(int)> random_;
    std::function<void()> reseed_;
};

} // namespace mivora
