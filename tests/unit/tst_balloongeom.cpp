// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/balloongeom.h"

#include <QTest>

using namespace mivora;

// Checks the arithmetic that sizes a balloon, limits the width of its text, places it at a pointer
// and lays out its body and tail. Most tests come in pairs: a slot ending in _data fills a table,
// and Qt Test runs the slot of the same name once for each row, fetching the columns by name. The
// two types declared here serve as table columns, so Qt's meta-type system has to know them. The
// tests share no state and can run in any order.
Q_DECLARE_METATYPE(TBalloonPosition)
Q_DECLARE_METATYPE(Edges)

namespace {
constexpr auto AL = TBalloonPosition::bpAboveLeft;
constexpr auto AR = TBalloonPosition::bpAboveRight;
constexpr auto BL = TBalloonPosition::bpBelowLeft;
constexpr auto BR = TBalloonPosition::bpBelowRight;
} // namespace

class TestBalloonGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In these rows the height is the text plus 40 plus the shadow (15 + 40 + 8 = 63), and the
    // width is the text plus 35 plus the shadow (100 + 35 + 8 = 143). One letter would come to 7 +
    // 35 + 8 = 50, so its row expects a lower limit to raise the width to 61.
    void size_data() {
        QTest::addColumn<QSize>("text");
        QTest::addColumn<int>("shadow");
        QTest::addColumn<QSize>("window");
        QTest::newRow("one letter is still 61 wide") << QSize(7, 15) << 8 << QSize(61, 63);
        QTest::newRow("a line of text") << QSize(100, 15) << 8 << QSize(143, 63);
        QTest::newRow("no shadow") << QSize(100, 30) << 0 << QSize(135, 70);
        QTest::newRow("deepest shadow") << QSize(100, 15) << 16 << QSize(151, 71);
    }
    void size() {
        QFETCH(QSize, text);
        QFETCH(int, shadow);
        QFETCH(QSize, window);
        QCOMPARE(BalloonSize(text, shadow), window);
    }

    void wrapWidth_data() {
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("pointerX");
        QTest::addColumn<int>("screenLeft");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("wrap");
        // 640 / 4 - (8 + 35); the room beside the pointer is at least half the screen.
        QTest::newRow("quarter of 640, pointer at the left") << -4 << 0 << 0 << 640 << 117;
        QTest::newRow("quarter of 640, pointer in the middle") << -4 << 320 << 0 << 640 << 117;
        QTest::newRow("quarter of 640, pointer at the right") << -4 << 639 << 0 << 640 << 117;
        // The 640 asked for is more than the room beside the pointer, so the room decides: 320 -
        // 43 = 277.
        QTest::newRow("whole screen, room beside the pointer") << 640 << 320 << 0 << 640 << 277;
        // The wider side counts: 640 - 40 = 600 to the right of the pointer, less 43.
        QTest::newRow("whole screen, pointer near the edge") << 640 << 40 << 0 << 640 << 557;
        // The pointer is 1380 - 1280 = 100 into this screen, which leaves 1180 to its right, and
        // 1180 - 43 = 1137.
        QTest::newRow("second screen measured from its own edge") << 1280 << 1380 << 1280 << 1280 << 1137;
        // 20 - 43 is negative, and the result is held at 1 instead of reaching zero or less.
        QTest::newRow("narrower than the tail: a word a line") << 20 << 320 << 0 << 640 << 1;
    }
    void wrapWidth() {
        QFETCH(int, maxWidth);
        QFETCH(int, pointerX);
        QFETCH(int, screenLeft);
        QFETCH(int, screenWidth);
        QFETCH(int, wrap);
        // A negative width is a fraction of the screen: -4 passes the first step unchanged and
        // becomes 640 / 4 = 160 in the second.
        const int effective = EffectiveMaxWidthOf(StoredMaxWidth(maxWidth, screenWidth), screenWidth);
        QCOMPARE(WrapWidth(effective, 8, pointerX, screenLeft, screenWidth), wrap);
    }

    // A width beyond the screen is cut to the screen, zero stays zero, and 640 / 3 drops its
    // fraction to give 213.
    void storedMaxWidth() {
        QCOMPARE(StoredMaxWidth(1000, 640), 640);
        QCOMPARE(StoredMaxWidth(-4, 640), -4);
        QCOMPARE(EffectiveMaxWidthOf(0, 640), 0);
        QCOMPARE(EffectiveMaxWidthOf(-3, 640), 213);
    }

    // Each axis flips by itself when the balloon does not fit on the preferred side. Above starts
    // at y - height and left at x - width. Below right starts one pixel past the pointer both
    // ways, (300, 20) to (301, 21), but below left starts at y itself.
    void place_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<TBalloonPosition>("preferred");
        QTest::addColumn<TBalloonPosition>("orientation");
        QTest::addColumn<QPoint>("topLeft");
        const QSize s(120, 60);
        const QRect vga(0, 0, 640, 480);
        QTest::newRow("room above right") << s << QPoint(300, 200) << vga << AR << AR << QPoint(300, 140);
        QTest::newRow("top edge: below") << s << QPoint(300, 20) << vga << AR << BR << QPoint(301, 21);
        QTest::newRow("right edge: left") << s << QPoint(600, 200) << vga << AR << AL << QPoint(480, 140);
        QTest::newRow("top right corner: both") << s << QPoint(600, 20) << vga << AR << BL << QPoint(480, 20);
        QTest::newRow("left edge: right") << s << QPoint(50, 200) << vga << AL << AR << QPoint(50, 140);
        QTest::newRow("bottom edge: above") << s << QPoint(300, 470) << vga << BR << AR << QPoint(300, 410);
        QTest::newRow("bottom left corner: both")
            << s << QPoint(50, 470) << vga << BL << AR << QPoint(50, 410);
        QTest::newRow("below left stays") << s << QPoint(300, 200) << vga << BL << BL << QPoint(180, 200);
        // 320 + 500 passes the right edge, so the side flips; 320 - 500 = -180 is then clamped to
        // 0.
        QTest::newRow("wider than either side: clamped at the left")
            << QSize(500, 60) << QPoint(320, 200) << vga << AR << AL << QPoint(0, 140);
        // 240 - 300 is above the screen, so it flips; 241 + 300 passes 480, and the top is pulled
        // up to 480 - 300 = 180.
        QTest::newRow("taller than either side: below, clamped at the bottom")
            << QSize(120, 300) << QPoint(300, 240) << vga << AR << BR << QPoint(301, 180);
        QTest::newRow("screen left of the primary one")
            << s << QPoint(-100, 500) << QRect(-1280, 0, 1280, 1024) << AR << AL << QPoint(-220, 440);
        QTest::newRow("left edge of a screen left of the primary one")
            << s << QPoint(-1270, 500) << QRect(-1280, 0, 1280, 1024) << AL << AR << QPoint(-1270, 440);
    }
    void place() {
        QFETCH(QSize, size);
        QFETCH(QPoint, pointer);
        QFETCH(QRect, screen);
        QFETCH(TBalloonPosition, preferred);
        QFETCH(TBalloonPosition, orientation);
        QFETCH(QPoint, topLeft);
        const BalloonPlace p = PlaceBalloon(size, pointer, screen, preferred);
        QCOMPARE(p.Orientation, orientation);
        QCOMPARE(p.TopLeft, topLeft);
        // Clamped rows must pass this as well, which is possible only because every size in the
        // table is smaller than its screen.
        QVERIFY(screen.contains(QRect(p.TopLeft, size)));
    }

    void shape_data() {
        QTest::addColumn<TBalloonPosition>("orientation");
        QTest::addColumn<Edges>("body");
        QTest::addColumn<QPoint>("tip");
        QTest::addColumn<QPoint>("t1");
        QTest::addColumn<QPoint>("t2");
        // The joint is not an exact mirror image: it spans 22 to 40 with the tail on the left and
        // 53 to 70 with it on the right, where mirroring in the 92 pixels without shadow would
        // start at 52.
        QTest::addColumn<Edges>("joint");
        // A window of 100 x 63 with a shadow of 8.
        QTest::newRow("above left") << AL << Edges{0, 0, 77, 36} << QPoint(92, 55) << QPoint(71, 35)
                                    << QPoint(51, 35) << Edges{53, 35, 70, 37};
        QTest::newRow("above right") << AR << Edges{15, 0, 92, 36} << QPoint(0, 55) << QPoint(21, 35)
                                     << QPoint(41, 35) << Edges{22, 35, 40, 37};
        QTest::newRow("below left") << BL << Edges{0, 19, 77, 55} << QPoint(92, 0) << QPoint(71, 19)
                                    << QPoint(51, 19) << Edges{53, 19, 70, 21};
        QTest::newRow("below right") << BR << Edges{15, 19, 92, 55} << QPoint(0, 0) << QPoint(21, 19)
                                     << QPoint(41, 19) << Edges{22, 19, 40, 21};
    }
    void shape() {
        QFETCH(TBalloonPosition, orientation);
        QFETCH(Edges, body);
        QFETCH(QPoint, tip);
        QFETCH(QPoint, t1);
        QFETCH(QPoint, t2);
        QFETCH(Edges, joint);
        const BalloonGeometry g = BalloonGeometryOf(QSize(100, 63), 8, orientation);
        QCOMPARE(g.Body, body);
        QCOMPARE(g.Tail[0], tip);
        QCOMPARE(g.Tail[1], t1);
        QCOMPARE(g.Tail[2], t2);
        QCOMPARE(g.Joint, joint);
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // separators between macro arguments.
        QCOMPARE(g.Text, (Edges{body.Left + 10, body.Top + 10, body.Right - 10, body.Bottom - 10}));
    }
};

QTEST_GUILESS_MAIN(TestBalloonGeometry)
#include "tst_balloongeom.moc"
