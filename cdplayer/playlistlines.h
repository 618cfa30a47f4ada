// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play list window's two lists as plain text lines: which tracks are listed, what the play
// list shows for a record, and where a line dragged over the play list lands.
#include "cdplayer/discrecord.h"

#include <QStringList>

namespace mivora {

// The tracks the window lists, names and puts in the play list: the record names 20 at most, and
// a later track has nowhere to keep a name.
[[nodiscard]] int ListedTracks(const DiscRecord& record);
// Track names 1 .. ListedTracks, in order.
[[nodiscard]] QStringList TrackLines(const DiscRecord& record);
// One line per filled play-list entry, the name of its track. An entry that names no listed track
// (a damaged file, a list built for more tracks) shows nothing.
[[nodiscard]] QStringList PlayListLines(const DiscRecord& record);

enum class DragFrom { Tracks, PlayList };

// Whether the play list takes a drag here. focusedLine: the play list's focused line;
// lineUnderPointer: the play list's line under the pointer, -1 below the last one. A line of the
// play list itself only moves onto another line.
[[nodiscard]] bool PlayListAcceptsDrag(DragFrom from, int focusedLine, int lineUnderPointer);
// The play list after a drop it accepted. From the play list, its focused line moves to the place
// of the line under the pointer; from the tracks, trackLine goes in before the line under the
// pointer, or at the end below the last line.
[[nodiscard]] QStringList DropOnPlayList(QStringList lines, DragFrom from, int focusedLine,
                                         const QString& trackLine, int lineUnderPointer);

} // namespace mivora
