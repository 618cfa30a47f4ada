// SPDX-License-Identifier: GPL-3.0-or-later
#include "discrecord.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace mivora {
namespace {
// Converts disc records between their fixed little-endian layout and their fields, fills in the
// record of a new disc and turns play list lines into entries. FromBytes and ToBytes share the
// offsets below and must change together, or files already written will be misread. Play list
// entries are stored counting from 0, while PlayListTrack takes positions and returns tracks
// counting from 1, with 0 for none.
constexpr int kTracks = 0;
constexpr int kTrack1 = 2;
constexpr int kDisc = 6;
constexpr int kNames = 10;
constexpr int kNameSize = 51;
constexpr int kPlayList = 1081;
// There are 21 names, the disc's and those of 20 tracks: 10 + 21 * 51 = 1081.
static_assert(kNames + (kNamedTracks + 1) * kNameSize == kPlayList);
static_assert(kPlayList + kPlayListEntries * 2 == kDiscRecordSize);

using In = std::span<const std::uint8_t, kDiscRecordSize>;

// ASCII letters only: the names are code-page bytes, and the comparison must not depend on locale.
bool SameName(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}
} // namespace

DiscRecord DiscRecord::FromBytes(In b) {
    DiscRecord r;
    r.Tracks = qFromLittleEndian<std::int16_t>(b.data() + kTracks);
    // This field starts at offset 2, so it may be unaligned; qFromLittleEndian copes with that
    // where a plain pointer cast would not.
    r.Track1Length = qFromLittleEndian<std::uint32_t>(b.data() + kTrack1);
    r.DiscLength = qFromLittleEndian<std::uint32_t>(b.data() + kDisc);
    for (int i = 0; i <= kNamedTracks; ++i)
        std::memcpy(r.Names[i].Bytes.data(), b.data() + kNames + i * kNameSize, kNameSize);
    for (int i = 0; i < kPlayListEntries; ++i)
        r.PlayList[i] = qFromLittleEndian<std::int16_t>(b.data() + kPlayList + 2 * i);
    return r;
}

DiscRecord::Bytes DiscRecord::ToBytes() const {
    Bytes b{};
    qToLittleEndian(Tracks, b.data() + kTracks);
    qToLittleEndian(Track1Length, b.data() + kTrack1);
    qToLittleEndian(DiscLength, b.data() + kDisc);
    for (int i = 0; i <= kNamedTracks; ++i)
        std::memcpy(b.data() + kNames + i * kNameSize, Names[i].Bytes.data(), kNameSize);
    for (int i = 0; i < kPlayListEntries; ++i)
        qToLittleEndian(PlayList[i], b.data() + kPlayList + 2 * i);
    return b;
}

DiscRecord DiscRecord::Cleared() {
    DiscRecord r;
    r.PlayList.fill(kNoEntry);
    return r;
}

DiscRecord DiscRecord::ForNewDisc(std::uint32_t discLength, std::uint32_t track1Length, int tracks,
                                  const CdText& text) {
    DiscRecord r = Cleared();
    r.DiscLength = discLength;
    r.Track1Length = track1Length;
    r.Tracks = std::int16_t(tracks);
    const QString title = text.Title.simplified();
    r.Names[0] = title.isEmpty() ? QStringLiteral("Unknown") : title;
    // Tracks past kNamedTracks get no name, though Tracks still counts them.
    for (int t = 1; t <= std::min(tracks, kNamedTracks); ++t) {
        // Titles count from 0. A missing title and one of blanks alone both end up as "Untitled"
        // with the track number.
        const QString name = t <= text.TrackTitles.size() ? text.TrackTitles[t - 1].simplified() : QString();
        r.Names[t] = name.isEmpty() ? QStringLiteral("Untitled %1").arg(t) : name;
    }
    return r;
}

QString DiscRecord::TrackName(int track) const {
    return track >= 0 && track <= kNamedTracks ? Names[track].Text() : QString();
}

int DiscRecord::PlayListTrack(int position) const {
    if (position < 1 || position > kPlayListEntries)
        return 0;
    const int entry = PlayList[position - 1];
    // On a disc of 12 tracks, entry 4 gives track 5, while 12 or a negative entry gives 0.
    return entry >= 0 && entry < Tracks ? entry + 1 : 0;
}

std::array<std::int16_t, kPlayListEntries> PlayListFromLines(const QStringList& lines,
                                                             const QStringList& trackNames) {
    std::array<std::int16_t, kPlayListEntries> entries;
    entries.fill(kNoEntry);
    for (int p = 0; p < std::min<int>(kPlayListEntries, int(lines.size())); ++p) {
        // The first match wins, so a line whose name several tracks share gets the lowest of them.
        // A line without a match keeps kNoEntry in its place, and later lines do not move up.
        const auto found = std::find_if(trackNames.cbegin(), trackNames.cend(),
                                        [&](const QString& name) { return SameName(name, lines[p]); });
        if (found != trackNames.cend())
            entries[p] = std::int16_t(found - trackNames.cbegin());
    }
    return entries;
}

} // namespace mivora
