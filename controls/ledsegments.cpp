// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ledsegments.h"

#include <algorithm>
#include <array>

namespace mivora {
namespace {

// Coordinates in half units, so that every table value is an integer.
struct HalfPoint {
    // Twice the table's coordinate: 3.5 is held as 7.
    int X2, Y2;
};

// One segment in both styles: Outline is the polygon, From and To the ends of the stroke. The two
// use different grids, so their coordinates cannot be mixed: cells are 17 units apart as polygons
// and 8 as lines.
struct SegmentShape {
    std::vector<HalfPoint> Outline;
    HalfPoint From, To;
};

SegmentShape Shape(std::initializer_list<double> outline, double x1, double y1, double x2, double y2) {
    SegmentShape s;
    // The outline comes as x, y pairs; an odd count of numbers would read past its end.
    for (auto it = outline.begin(); it != outline.end(); it += 2)
        s.Outline.push_back({int(*it * 2), int(*(it + 1) * 2)});
    s.From = {int(x1 * 2), int(y1 * 2)};
    s.To = {int(x2 * 2), int(y2 * 2)};
    return s;
}

const std::vector<SegmentShape>& Segments() {
    // The order is the segment numbering, entry 0 being segment 1. Entries 15 and 16 must stay the
    // decimal point and the comma, and 17 and 18 the colon's dots, because the drawing code asks
    // for them by number. The table is built at the first call and shared from then on.
    static const std::vector<SegmentShape> table = {
        Shape({2, 2, 3, 1, 11, 1, 12, 2, 11, 3, 3, 3}, 2, 2, 6, 2),
        Shape({2, 3, 3, 4, 3, 12, 2, 13, 1, 12, 1, 4}, 2, 3, 2, 7),
        Shape({3.5, 4, 5.5, 9, 5.5, 13, 3.5, 8}, 2, 3, 3.5, 7),
        Shape({7, 3, 8, 4, 8, 12, 7, 13, 6, 12, 6, 4}, 4, 3, 4, 7),
        Shape({10.5, 4, 10.5, 8, 8.5, 13, 8.5, 9}, 6, 3, 4.5, 7),
        Shape({12, 3, 13, 4, 13, 12, 12, 13, 11, 12, 11, 4}, 6, 3, 6, 7),
        Shape({2, 14, 3, 13, 6, 13, 7, 14, 6, 15, 3, 15}, 2, 8, 4, 8),
        Shape({7, 14, 8, 13, 11, 13, 12, 14, 11, 15, 8, 15}, 4, 8, 6, 8),
        Shape({2, 15, 3, 16, 3, 24, 2, 25, 1, 24, 1, 16}, 2, 9, 2, 13),
        Shape({5.5, 15, 5.5, 19, 3.5, 24, 3.5, 20}, 3.5, 9, 2, 13),
        Shape({7, 15, 8, 16, 8, 24, 7, 25, 6, 24, 6, 16}, 4, 9, 4, 13),
        Shape({8.5, 15, 10.5, 20, 10.5, 24, 8.5, 19}, 4.5, 9, 6, 13),
        Shape({12, 15, 13, 16, 13, 24, 12, 25, 11, 24, 11, 16}, 6, 9, 6, 13),
        Shape({2, 26, 3, 25, 11, 25, 12, 26, 11, 27, 3, 27}, 2, 14, 6, 14),
        Shape({14, 25, 16, 25, 16, 27, 14, 27}, 7, 14, 7.5, 14),
        Shape({14, 25, 16, 25, 16, 27, 13, 30, 14, 27}, 7, 14, 6, 16),
        Shape({6, 10, 8, 10, 8, 12, 6, 12}, 4, 5, 4, 6),
        Shape({6, 16, 8, 16, 8, 18, 6, 18}, 4, 9, 4, 10),
    };
    return table;
}

// half-units x u / 2, rounded halves to even; exact, since every value is a multiple of 1/2.
int Scale(int half, int unit) {
    // For example, 3.5 is held as 7: with unit 1, n is 7 and down is 3, which is odd, so the
    // result is 4. With unit 3, n is 21 and down is 10, which is even, so 10.5 becomes 10. The
    // halving of n - 1 relies on the table having no negative coordinates.
    const int n = half * unit;
    if (n % 2 == 0)
        return n / 2;
    const int down = (n - 1) / 2;
    return down % 2 == 0 ? down : down + 1;
}

QPoint Place(HalfPoint p, int unit, QPoint origin) {
    return origin + QPoint(Scale(p.X2, unit), Scale(p.Y2, unit));
}

} // namespace

LedGlyph LedGlyphOf(QChar c) {
    switch (c.toUpper().unicode()) {
    case '*':
        return {0x3B70};
    case '+':
        return {0x1320};
    case ',':
        return {0x0001};
    case '-':
        return {0x0300};
    case '.':
        return {0x0002};
    case '/':
        return {0x0840};
    case '0':
        return {0xCCCC};
    case '1':
        return {0x1020};
    case '2':
        return {0x8784};
    case '3':
        return {0x870C};
    case '4':
        return {0x4708};
    case '5':
        return {0xC30C};
    case '6':
        return {0xC38C};
    case '7':
        return {0x8408};
    case '8':
        return {0xC78C};
    case '9':
        return {0xC70C};
    case ':':
        // The dots are segments 17 and 18, which have no bit in the 16-bit pattern, so a flag
        // stands for them.
        return {0, true};
    case '<':
        return {0x0810};
    case '>':
        return {0x2040};
    case 'A':
        return {0xC788};
    case 'B':
        return {0x952C};
    case 'C':
        return {0xC084};
    case 'D':
        return {0x942C};
    case 'E':
        return {0xC384};
    case 'F':
        return {0xC380};
    case 'G':
        return {0xC18C};
    case 'H':
        return {0x4788};
    case 'I':
        return {0x9024};
    case 'J':
        return {0x048C};
    case 'K':
        return {0x4A90};
    case 'L':
        return {0x4084};
    case 'M':
        return {0x6C88};
    case 'N':
        return {0x6498};
    case 'O':
        return {0xC48C};
    case 'P':
        return {0xC780};
    case 'Q':
        return {0xC49E};
    case 'R':
        return {0xC790};
    case 'S':
        return {0xC214};
    case 'T':
        return {0x9020};
    case 'U':
        return {0x448C};
    case 'V':
        return {0x48C0};
    case 'W':
        return {0x44D8};
    case 'X':
        return {0x2850};
    case 'Y':
        return {0x2820};
    case 'Z':
        return {0x8844};
    case '\\':
        return {0x2010};
    default:
        // A space ends up here too and gives a blank cell.
        return {};
    }
}

bool SegmentLit(std::uint16_t pattern, int segment) {
    // Segment 1 shifts by 15 and segment 16 by 0. A segment above 16 would make the shift
    // negative, which is undefined, so the colon's dots must not be asked for here.
    return (pattern >> (16 - segment)) & 1;
}

LedStyle LedStyleFor(TLEDDrawMode mode, int segmentSize) {
    LedStyle s;
    // Polygons use one unit less than the segment size, which would be 0 at size 1, so that size
    // is drawn as lines in both modes. At size 3 polygons get unit 2, pitch 34 and row pitch 60;
    // lines get unit 3, pitch 24 and row pitch 60.
    s.Lines = mode == dmLine || segmentSize == 1;
    s.Unit = s.Lines ? segmentSize : segmentSize - 1;
    s.CellPitch = (s.Lines ? 8 : 17) * s.Unit;
    s.RowPitch = (s.Lines ? 20 : 30) * s.Unit;
    return s;
}

QSize LedControlSize(TLEDDrawMode mode, int segmentSize, int columns, int rows) {
    int w = 0, h = 0;
    // Tested before the mode, in step with LedStyleFor, which also treats size 1 alike in both
    // modes.
    if (segmentSize == 1) {
        w = 9 * columns;
        h = 20 * rows;
    } else if (mode == dmPolygon) {
        w = 17 * (segmentSize - 1) * columns;
        h = 30 * (segmentSize - 1) * rows;
    } else {
        w = (9 * columns - 7) * segmentSize;
        h = 20 * segmentSize * rows;
    }
    // In line style no columns would give a width of -7 times the segment size; it becomes 0.
    return {std::max(0, w), std::max(0, h)};
}

std::vector<QPoint> SegmentOutline(int segment, int unit, QPoint origin) {
    std::vector<QPoint> points;
    // A number outside 1..18 makes at() throw; 0 does so too, since 0 - 1 wraps to a huge index.
    for (const HalfPoint& p : Segments().at(std::size_t(segment - 1)).Outline)
        points.push_back(Place(p, unit, origin));
    return points;
}

QLine SegmentLine(int segment, int unit, QPoint origin) {
    const SegmentShape& s = Segments().at(std::size_t(segment - 1));
    return {Place(s.From, unit, origin), Place(s.To, unit, origin)};
}

std::vector<LedCell> LayOutLedText(const QString& caption, int columns, int rows, TLEDDrawMode mode,
                                   int segmentSize) {
    const LedStyle style = LedStyleFor(mode, segmentSize);
    std::vector<LedCell> cells;
    QString t = caption;
    // A point at the very start has no cell to join, so a blank one is put before it, which takes
    // up a column.
    if (t.startsWith(QLatin1Char(',')) || t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char(' '));
    // x starts one segment size in from the left edge, and newRow returns it there. row counts
    // from 1 and col from 0.
    int x = segmentSize, y = 0, row = 1, col = 0;
    const auto cell = [&](LedGlyph g) {
        cells.push_back({QPoint(x, y), g});
        x += style.CellPitch;
    };
    // False once the text runs past the last row.
    const auto newRow = [&] {
        ++row;
        if (row > rows)
            return false;
        x = segmentSize;
        y += style.RowPitch;
        col = 0;
        return true;
    };
    const auto isPoint = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(','); };

    QChar p;
    for (const QChar c : std::as_const(t)) {
        // A line feed adds no cell and starts no row; the carriage return does that, so "\r\n"
        // breaks the row once.
        if (c == QLatin1Char('\n')) {
            // nothing
        } else if (c == QLatin1Char('\r')) {
            // The rest of the row is filled with blank cells, so that their unlit segments are
            // still drawn.
            for (; col < columns; ++col)
                cell({});
            if (!newRow())
                return cells;
        } else {
            // The row wraps only when a further character arrives. With 4 columns, "1234" stays in
            // its row, while the 5 of "12345" opens the next or, if there is none, ends the
            // layout.
            if (col == columns && !newRow())
                return cells;
            if (isPoint(c)) {
                if (isPoint(p)) {
                    cell(LedGlyphOf(c));
                } else {
                    // Steps back onto the cell just placed; cell() then moves x forward again, and
                    // col stays, so the point costs no column. In "12.5" as polygons of size 2,
                    // the 1 is at x 2, the 2 at 19, the 2 with its point again at 19, and the 5 at
                    // 36.
                    x -= style.CellPitch;
                    LedGlyph merged = LedGlyphOf(p);
                    // A colon cell is drawn from its flag alone, so a point after it is dropped
                    // and the colon is placed again unchanged.
                    if (!merged.Colon)
                        merged.Pattern |= LedGlyphOf(c).Pattern;
                    cell(merged);
                }
            } else {
                cell(LedGlyphOf(c));
                ++col;
            }
        }
        p = c;
    }
    for (; col < columns; ++col)
        cell({});
    // Rows the text never reached are filled with blank cells as well, so the whole grid shows.
    while (row < rows) {
        ++row;
        x = segmentSize;
        y += style.RowPitch;
        for (int i = 0; i < columns; ++i)
            cell({});
    }
    return cells;
}

} // namespace mivora
