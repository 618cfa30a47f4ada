// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ledsegments.h"

#include <QStringList>
#include <QTest>

using namespace mivora;

namespace {
// "x,y=pattern" per cell, "x,y=:" for a colon.
QString Describe(const std::vector<LedCell>& cells) {
    // Writes the cells in list order, so a comparison covers their sequence as well as their
    // places and patterns. A "1" at (2, 0) reads "2,0=1020".
    QStringList parts;
    for (const LedCell& c : cells)
        parts << QStringLiteral("%1,%2=%3")
                     .arg(c.Origin.x())
                     .arg(c.Origin.y())
                     .arg(c.Glyph.Colon
                              ? QStringLiteral(":")
                              : QStringLiteral("%1").arg(c.Glyph.Pattern, 4, 16, QLatin1Char('0')).toUpper());
    return parts.join(QLatin1Char(' '));
}
} // namespace

// Covers the segment display from characters to coordinates: which segments a character lights,
// how large the control and its cells are, where the corners and lines of a segment fall, and how
// a caption is spread over rows and columns. Patterns, sizes, lines and layouts are tables, one
// case per row. The layout test turns its cells into text with Describe(), so that the expected
// result fits in one string and uses the same hex patterns as the character table.
class TestLedSegments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void patterns_data() {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<QList<int>>("lit");
        QTest::addColumn<uint>("pattern");
        const auto row = [](char c, QList<int> lit, uint pattern) {
            QTest::newRow(QByteArray(1, c).constData()) << QChar::fromLatin1(c) << lit << pattern;
        };
        // Segment 1 is the highest of 16 bits and segment 16 the lowest, so segment s has the bit
        // 16 - s. For "1", segments 4 and 11 give 0x1000 + 0x0020 = 0x1020.
        row('*', {3, 4, 5, 7, 8, 10, 11, 12}, 0x3B70);
        row('+', {4, 7, 8, 11}, 0x1320);
        row(',', {16}, 0x0001);
        row('-', {7, 8}, 0x0300);
        row('.', {15}, 0x0002);
        row('/', {5, 10}, 0x0840);
        row('0', {1, 2, 5, 6, 9, 10, 13, 14}, 0xCCCC);
        row('1', {4, 11}, 0x1020);
        row('2', {1, 6, 7, 8, 9, 14}, 0x8784);
        row('3', {1, 6, 7, 8, 13, 14}, 0x870C);
        row('4', {2, 6, 7, 8, 13}, 0x4708);
        row('5', {1, 2, 7, 8, 13, 14}, 0xC30C);
        row('6', {1, 2, 7, 8, 9, 13, 14}, 0xC38C);
        row('7', {1, 6, 13}, 0x8408);
        row('8', {1, 2, 6, 7, 8, 9, 13, 14}, 0xC78C);
        row('9', {1, 2, 6, 7, 8, 13, 14}, 0xC70C);
        row('<', {5, 12}, 0x0810);
        row('>', {3, 10}, 0x2040);
        row('A', {1, 2, 6, 7, 8, 9, 13}, 0xC788);
        row('B', {1, 4, 6, 8, 11, 13, 14}, 0x952C);
        row('C', {1, 2, 9, 14}, 0xC084);
        row('D', {1, 4, 6, 11, 13, 14}, 0x942C);
        row('E', {1, 2, 7, 8, 9, 14}, 0xC384);
        row('F', {1, 2, 7, 8, 9}, 0xC380);
        row('G', {1, 2, 8, 9, 13, 14}, 0xC18C);
        row('H', {2, 6, 7, 8, 9, 13}, 0x4788);
        row('I', {1, 4, 11, 14}, 0x9024);
        row('J', {6, 9, 13, 14}, 0x048C);
        row('K', {2, 5, 7, 9, 12}, 0x4A90);
        row('L', {2, 9, 14}, 0x4084);
        row('M', {2, 3, 5, 6, 9, 13}, 0x6C88);
        row('N', {2, 3, 6, 9, 12, 13}, 0x6498);
        row('O', {1, 2, 6, 9, 13, 14}, 0xC48C);
        row('P', {1, 2, 6, 7, 8, 9}, 0xC780);
        // The pattern of O, 0xC48C, with segments 12 (0x10) and 15 (0x02) added, gives 0xC49E.
        row('Q', {1, 2, 6, 9, 12, 13, 14, 15}, 0xC49E);
        row('R', {1, 2, 6, 7, 8, 9, 12}, 0xC790);
        row('S', {1, 2, 7, 12, 14}, 0xC214);
        row('T', {1, 4, 11}, 0x9020);
        row('U', {2, 6, 9, 13, 14}, 0x448C);
        row('V', {2, 5, 9, 10}, 0x48C0);
        row('W', {2, 6, 9, 10, 12, 13}, 0x44D8);
        row('X', {3, 5, 10, 12}, 0x2850);
        row('Y', {3, 5, 11}, 0x2820);
        row('Z', {1, 5, 10, 14}, 0x8844);
        row('\\', {3, 12}, 0x2010);
        row('m', {2, 3, 5, 6, 9, 13}, 0x6C88);
        row(' ', {}, 0);
        // A character without a glyph lights nothing, just like a blank, and is no error.
        row('#', {}, 0);
    }
    void patterns() {
        QFETCH(QChar, c);
        QFETCH(QList<int>, lit);
        QFETCH(uint, pattern);
        const LedGlyph g = LedGlyphOf(c);
        QVERIFY(!g.Colon);
        QCOMPARE(uint(g.Pattern), pattern);
        QList<int> segments;
        // Segments are collected from 1 upwards, so the lists in the table must be in rising order
        // to compare equal.
        for (int s = 1; s <= 16; ++s)
            if (SegmentLit(g.Pattern, s))
                segments << s;
        QCOMPARE(segments, lit);
    }
    // The colon has no pattern bits; only the flag tells it from a blank.
    void colonIsSpecial() { QCOMPARE(LedGlyphOf(QLatin1Char(':')), (LedGlyph{0, true})); }

    void sizes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("segmentSize");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("size");
        // In polygon style the unit is the segment size less 1. A cell is 17 units wide and 30
        // high, so size 2 gives 2 x 17 = 34 by 30.
        QTest::newRow("track number: polygon, size 2, 2 columns")
            << int(dmPolygon) << 2 << 2 << 1 << QSize(34, 30);
        // Polygon mode at size 1 is laid out as lines. The width of 45 is more than 5 cells at the
        // pitch of 8 that styles() expects, so it cannot be worked out from the pitch alone.
        QTest::newRow("position: size 1 draws lines") << int(dmPolygon) << 1 << 5 << 1 << QSize(45, 20);
        QTest::newRow("line style, size 3, 2 rows") << int(dmLine) << 3 << 8 << 2 << QSize(195, 120);
        // The height stays, at 30 x (4 - 1) = 90, though there is nothing to show.
        QTest::newRow("no columns gives no width") << int(dmPolygon) << 4 << 0 << 1 << QSize(0, 90);
    }
    void sizes() {
        QFETCH(int, mode);
        QFETCH(int, segmentSize);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QSize, size);
        QCOMPARE(LedControlSize(TLEDDrawMode(mode), segmentSize, columns, rows), size);
    }

    void styles() {
        // Size 3 gives unit 2, so the pitches are 17 x 2 = 34 and 30 x 2 = 60.
        const LedStyle polygon = LedStyleFor(dmPolygon, 3);
        QVERIFY(!polygon.Lines);
        QCOMPARE(polygon.Unit, 2);
        QCOMPARE(polygon.CellPitch, 34);
        QCOMPARE(polygon.RowPitch, 60);
        // Size less 1 would leave a unit of 0 here, so the style changes to lines with unit 1
        // although polygons were asked for.
        const LedStyle lines = LedStyleFor(dmPolygon, 1);
        QVERIFY(lines.Lines);
        QCOMPARE(lines.Unit, 1);
        QCOMPARE(lines.CellPitch, 8);
        QCOMPARE(lines.RowPitch, 20);
    }

    void outlinesRoundHalvesToEven() {
        // 3.5 x 3 = 10.5 goes to 10, 5.5 x 3 = 16.5 to 16.
        const std::vector<QPoint> diagonal = SegmentOutline(3, 3, {2, 0});
        // The origin's 2 comes on top: 10 + 2 = 12 and 16 + 2 = 18. Rounding halves up would give
        // 13 and 19.
        QCOMPARE(diagonal, (std::vector<QPoint>{{12, 12}, {18, 27}, {18, 39}, {12, 24}}));
        // 3.5 and 5.5 at unit 1 go up to 4 and 6.
        QCOMPARE(SegmentOutline(10, 1, {0, 0}), (std::vector<QPoint>{{6, 15}, {6, 19}, {4, 24}, {4, 20}}));
        // The second row of a display starts lower down; an origin of y = 30 moves each corner
        // down by that much.
        QCOMPARE(SegmentOutline(1, 2, {0, 30}),
                 (std::vector<QPoint>{{4, 34}, {6, 32}, {22, 32}, {24, 34}, {22, 36}, {6, 36}}));
        // The tail of the comma has five corners, unlike the bar above with six, so drawing code
        // cannot count on a fixed number.
        QCOMPARE(SegmentOutline(16, 1, {0, 0}).size(), std::size_t(5));
    }
    void lines_data() {
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QLine>("line");
        QTest::newRow("top bar") << 1 << 1 << QLine(3, 2, 7, 2);
        QTest::newRow("point: 7.5 to even 8") << 15 << 1 << QLine(8, 14, 9, 14);
        // Rounding comes before the origin is added: 4.5 goes to 4, and 4 + 1 is 5. Adding first
        // would make 5.5, which rounds to 6.
        QTest::newRow("upper right diagonal: 4.5 to 4") << 5 << 1 << QLine(7, 3, 5, 7);
        QTest::newRow("lower right diagonal at unit 3: 13.5 to 14") << 12 << 3 << QLine(15, 27, 19, 39);
        // The colon's dots are numbered after the 16 segments of a pattern, so SegmentLine() has
        // to accept more numbers than a pattern has bits.
        QTest::newRow("colon's lower dot") << 18 << 2 << QLine(9, 18, 9, 20);
    }
    void lines() {
        QFETCH(int, segment);
        QFETCH(int, unit);
        QFETCH(QLine, line);
        QCOMPARE(SegmentLine(segment, unit, {1, 0}), line);
    }

    void layout_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("segmentSize");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("cells");
        // The first cell starts at the segment size, 1, and the next ones follow 8 apart.
        QTest::newRow("00:00 in 5 line cells, the third a colon")
            << "00:00" << int(dmLine) << 1 << 5 << 1 << "1,0=CCCC 9,0=CCCC 17,0=: 25,0=CCCC 33,0=CCCC";
        QTest::newRow("00 in 2 polygon cells at unit 1")
            << "00" << int(dmPolygon) << 2 << 2 << 1 << "2,0=CCCC 19,0=CCCC";
        // The point takes no column. The digit's cell is listed a second time at the same place
        // with the point's bit added, 0x1020 + 0x0002 = 0x1022.
        QTest::newRow("a point merges into the digit before it")
            << "1.2" << int(dmPolygon) << 2 << 2 << 1 << "2,0=1020 2,0=1022 19,0=8784";
        // With no character before it, the point first gets a blank cell in column one, then the
        // same cell again with its bit; the 5 goes to column two.
        QTest::newRow("a leading point gets a blank cell")
            << ".5" << int(dmPolygon) << 2 << 2 << 1 << "2,0=0000 2,0=0002 19,0=C30C";
        // The second point finds a point already there and moves on to x = 19. As it counts no
        // column, "2" is only the second of three, and the blank that fills the row lands at 2 + 3
        // x 17 = 53, beyond the usual width.
        QTest::newRow("a second point takes a cell that counts no column")
            << "1..2" << int(dmPolygon) << 2 << 3 << 1 << "2,0=1020 2,0=1022 19,0=0002 36,0=8784 53,0=0000";
        // The cell is listed twice as for a digit, but the flag wins and the point does not show.
        QTest::newRow("a colon stays a colon under a point")
            << ":." << int(dmPolygon) << 2 << 2 << 1 << "2,0=: 2,0=: 19,0=0000";
        // Two rows of two hold four characters, so the 5 is dropped. The second row starts at y =
        // 30, the row pitch at unit 1.
        QTest::newRow("text past the last row stops at once")
            << "12345" << int(dmPolygon) << 2 << 2 << 2 << "2,0=1020 19,0=8784 2,30=870C 19,30=4708";
        QTest::newRow("an empty caption is all blank cells")
            << "" << int(dmPolygon) << 2 << 2 << 2 << "2,0=0000 19,0=0000 2,30=0000 19,30=0000";
        // The blank at 19,0 comes from the carriage return, which also moves on to the next row.
        // The line feed adds neither a cell nor a second new row.
        QTest::newRow("carriage return blanks the rest of the row, line feed is nothing")
            << "1\r\n2" << int(dmPolygon) << 2 << 2 << 2 << "2,0=1020 19,0=0000 2,30=8784 19,30=0000";
        // At line size 2 the pitch is 8 x 2 = 16, so the second cell is at 2 + 16 = 18.
        QTest::newRow("unknown characters are blank cells, lower case as upper")
            << "a#" << int(dmLine) << 2 << 2 << 1 << "2,0=C788 18,0=0000";
        // The start is 3 but the unit is 2: the second cell is at 3 + 17 x 2 = 37.
        QTest::newRow("cells start at the segment size, pitch in units")
            << "88" << int(dmPolygon) << 3 << 2 << 1 << "3,0=C78C 37,0=C78C";
    }
    void layout() {
        QFETCH(QString, caption);
        QFETCH(int, mode);
        QFETCH(int, segmentSize);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QString, cells);
        QCOMPARE(Describe(LayOutLedText(caption, columns, rows, TLEDDrawMode(mode), segmentSize)), cells);
    }
};

QTEST_GUILESS_MAIN(TestLedSegments)
#include "tst_ledsegments.moc"
