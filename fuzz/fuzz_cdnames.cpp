// SPDX-License-Identifier: GPL-3.0-or-later
// "CDNames.REc" as the CD player meets it: the record of the disc in the drive looked up (and
// appended when the disc is new), its names and play list read, and the record saved back.
#include "fuzzing.h"

#include "base/errors.h"
#include "cdplayer/cdnames.h"

#include <cstring>

using namespace mivora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = CdNamesFilePath(fuzzing::ScratchDir());
    fuzzing::PutFile(path, data, size);
    // The disc in the drive: the first record's own figures when there is one, so that the file's
    // records are found as well as missed.
    std::uint32_t discLength = 2'700'000, track1Length = 180'000;
    int tracks = 12;
    if (size >= std::size_t(kDiscRecordSize)) {
        const DiscRecord first =
            DiscRecord::FromBytes(std::span<const std::uint8_t, kDiscRecordSize>(data, kDiscRecordSize));
        FUZZ_CHECK(std::memcmp(first.ToBytes().data(), data, kDiscRecordSize) == 0);
        discLength = first.DiscLength;
        track1Length = first.Track1Length;
        tracks = first.Tracks;
    }
    CdNamesFile file(path);
    try {
        file.LoadDiscRecord(discLength, track1Length, tracks);
    } catch (const RunError&) {
        return 0;
    }
    const DiscRecord& disc = file.Current();
    FUZZ_CHECK(disc.Identifies(discLength, track1Length, tracks));
    (void)disc.Title();
    for (int track = -1; track <= kNamedTracks + 1; ++track)
        (void)disc.TrackName(track);
    QStringList names;
    for (int track = 1; track <= std::min(int(disc.Tracks), kNamedTracks); ++track)
        names.append(disc.TrackName(track));
    QStringList lines;
    for (int position = 0; position <= kPlayListEntries + 1; ++position) {
        const int track = disc.PlayListTrack(position);
        FUZZ_CHECK(track >= 0 && track <= std::max(0, int(disc.Tracks)));
        if (track > 0)
            lines.append(disc.TrackName(track));
    }
    file.Current().PlayList = PlayListFromLines(lines, names);
    try {
        file.Save();
    } catch (const RunError&) {
        return 0;
    }
    // The saved record is found again in its place.
    CdNamesFile again(path);
    again.LoadDiscRecord(discLength, track1Length, tracks);
    FUZZ_CHECK(again.DiscRecordNo() == file.DiscRecordNo());
    FUZZ_CHECK(again.Current().ToBytes() == file.Current().ToBytes());
    return 0;
}
