// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sixteen-segment LED cell: which segments a character lights, where each segment lies, and
// where each cell of a caption goes. Units: a cell is drawn in steps of u pixels from its origin,
// x to the right, y downward; points are rounded to the nearest pixel, halves to the even one.
#include <QChar>
#include <QLine>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace mivora {

enum TLEDDrawMode : std::uint8_t { dmPolygon = 0, dmLine = 1 };

// Segments 1..16 are bits 15..0; segments 17 and 18 are the colon's dots.
inline constexpr int kLedSegments = 18;
inline constexpr int kDecimalPoint = 15;
inline constexpr int kComma = 16;

struct LedGlyph {
    std::uint16_t Pattern = 0;
    bool Colon = false;
    friend bool operator==(const LedGlyph&, const LedGlyph&) = default;
};

// Lower case as upper case; a character without a figure is blank (pattern 0).
[[nodiscard]] LedGlyph LedGlyphOf(QChar c);
[[nodiscard]] bool SegmentLit(std::uint16_t pattern, int segment); // segment 1..16

struct LedStyle {
    bool Lines = false; // line style: dmLine, or segment size 1
    int Unit = 1;       // u in pixels
    int CellPitch = 0;  // across
    int RowPitch = 0;
};
[[nodiscard]] LedStyle LedStyleFor(TLEDDrawMode mode, int segmentSize);
// The control's size for the resizing properties; never negative.
[[nodiscard]] QSize LedControlSize(TLEDDrawMode mode, int segmentSize, int columns, int rows);

// A segment's outline for polygon style, shifted to the cell's origin.
[[nodiscard]] std::vector<QPoint> SegmentOutline(int segment, int unit, QPoint origin);
// A segment's stroke for line style, shifted to the cell's origin.
[[nodiscard]] QLine SegmentLine(int segment, int unit, QPoint origin);

struct LedCell {
    QPoint Origin;
    LedGlyph Glyph;
    friend bool operator==(const LedCell&, const LedCell&) = default;
};
// The cells to draw for a caption, in drawing order; a point or comma that joins the cell before
// it repeats that cell with the OR-ed pattern, so later cells overdraw earlier ones.
[[nodiscard]] std::vector<LedCell> LayOutLedText(const QString& caption, int columns, int rows,
                                                 TLEDDrawMode mode, int segmentSize);

} // namespace mivora
