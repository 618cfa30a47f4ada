// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order in which the Tab key visits the controls of one container: as the eye reads the form,
// top to bottom and, along a line, left to right. A block that stands beside others (a column of
// buttons beside a notebook, a group box beside a column of check boxes) is read whole before the
// block to its right.
#include <QList>
#include <QRect>

namespace mivora {

// The indices of `places` (rectangles in one coordinate system) in reading order. The form is cut
// where a horizontal line crosses no rectangle into bands, top to bottom, and a band where a
// vertical line crosses none into blocks, left to right, again and again; what cannot be cut is
// read line by line: rectangles whose middles lie within each other's height share a line.
// Rectangles at the same place keep their given order.
[[nodiscard]] QList<int> ReadingOrder(const QList<QRect>& places);

} // namespace mivora
