// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One disc as it lives in memory and in "CDNames.REc": 1161 packed little-endian bytes. FromBytes
// and ToBytes copy every byte, the bytes behind the names included, so a record read and written
// back is bit-identical.
#include "alarms/shortstring.h"
#include "base/cdaudio.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>

namespace mivora {

inline constexpr int kDiscRecordSize = 1161;
inline constexpr int kNamedTracks = 20; // track names a record holds; later tracks go unnamed
inline constexpr int kPlayListEntries = 40;
inline constexpr std::int16_t kNoEntry = -1; // an empty play-list entry

struct DiscRecord {
    std::int16_t Tracks = 0;                             //    0
    std::uint32_t Track1Length = 0;                      //    2: the device's length of track 1
    std::uint32_t DiscLength = 0;                        //    6: the device's length of the disc
    std::array<ShortString<50>, kNamedTracks + 1> Names; //   10: [0] the title, [1..20] the tracks
    std::array<std::int16_t, kPlayListEntries> PlayList; // 1081: track number - 1, or kNoEntry

    using Bytes = std::array<std::uint8_t, kDiscRecordSize>;
    [[nodiscard]] static DiscRecord FromBytes(std::span<const std::uint8_t, kDiscRecordSize> bytes);
    [[nodiscard]] Bytes ToBytes() const;

    // All bytes zero, every play-list entry empty.
    [[nodiscard]] static DiscRecord Cleared();
    // A disc met for the first time: "Unknown", "Untitled 1", "Untitled 2" …, but for the names the
    // disc carries itself, cut to the record's widths.
    [[nodiscard]] static DiscRecord ForNewDisc(std::uint32_t discLength, std::uint32_t track1Length,
                                               int tracks, const CdText& text = {});

    [[nodiscard]] bool Identifies(std::uint32_t discLength, std::uint32_t track1Length, int tracks) const {
        return DiscLength == discLength && Track1Length == track1Length && Tracks == tracks;
    }
    [[nodiscard]] QString Title() const { return Names[0].Text(); }
    // Track 0 is the title; a track past the named ones has no name.
    [[nodiscard]] QString TrackName(int track) const;
    // The track play-list entry `position` (1..40) plays, 0 for an empty entry or one that names
    // no track of the disc (a damaged file, another disc's list).
    [[nodiscard]] int PlayListTrack(int position) const;
};

// The play list as the play list window leaves it: each line becomes the first track whose name is
// the same (letters A to Z compared without regard to case), kNoEntry when none is; lines after
// the 40th are dropped.
[[nodiscard]] std::array<std::int16_t, kPlayListEntries> PlayListFromLines(const QStringList& lines,
                                                                           const QStringList& trackNames);

} // namespace mivora
