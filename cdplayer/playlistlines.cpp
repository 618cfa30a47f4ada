// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlistlines.h"

#include <algorithm>

namespace mivora {

// Turns a disc record into the lines of two lists and works out drags on plain strings, changing
// neither a widget nor the record. Both line builders rely on the clamp here, so a negative or
// oversized Tracks can't ask for a name outside 1 to kNamedTracks.
int ListedTracks(const DiscRecord& record) {
    return std::clamp<int>(record.Tracks, 0, kNamedTracks);
}

QStringList TrackLines(const DiscRecord& record) {
    QStringList lines;
    for (int t = 1; t <= ListedTracks(record); ++t)
        lines << record.TrackName(t);
    return lines;
}

QStringList PlayListLines(const DiscRecord& record) {
    QStringList lines;
    // Entries count tracks from 0 and TrackName from 1: entry 4 shows track 5.
    for (const std::int16_t entry : record.PlayList)
        if (entry >= 0 && entry < ListedTracks(record))
            lines << record.TrackName(entry + 1);
    return lines;
}

bool PlayListAcceptsDrag(DragFrom from, int focusedLine, int lineUnderPointer) {
    if (from == DragFrom::Tracks)
        return true;
    return lineUnderPointer >= 0 && lineUnderPointer != focusedLine;
}

QStringList DropOnPlayList(QStringList lines, DragFrom from, int focusedLine, const QString& trackLine,
                           int lineUnderPointer) {
    const bool onLine = lineUnderPointer >= 0 && lineUnderPointer < lines.size();
    if (from == DragFrom::Tracks) {
        lines.insert(onLine ? lineUnderPointer : lines.size(), trackLine);
    } else if (onLine && focusedLine >= 0 && focusedLine < lines.size()) {
        // The line ends up at that index: A B C with 0 dropped on 2 gives B C A.
        lines.move(focusedLine, lineUnderPointer);
    }
    return lines;
}

} // namespace mivora
