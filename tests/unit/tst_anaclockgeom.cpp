// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/anaclockgeom.h"

#include <QTest>

using namespace mivora;

// Checks the integer geometry of an analog clock face without drawing anything: rounding, face
// layout, hand positions, hand outlines, hour marks and the rectangle to repaint when the seconds
// hand moves. The tests build on one another, since LayOutFace turns a control size into centre
// and radius, and the hand and mark functions work from that layout. Positions divide the circle
// into 60 steps, with 0 at three o'clock, 15 straight down and 45 straight up. Expected values are
// whole pixels, so a change of rounding by one shows up.
Q_DECLARE_METATYPE(HandPolygon)

namespace {
// The copy has no bounds check, so a list must not hold more points than the polygon. Those below
// have five, the last repeating the first to close the outline.
HandPolygon Poly(std::initializer_list<QPoint> points) {
    HandPolygon p;
    std::copy(points.begin(), points.end(), p.begin());
    return p;
}
} // namespace

class TestAnalogClockGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An exact half goes to the even neighbour, in both directions from zero: 1.5 and 2.5 both
    // give 2. Ordinary rounding away from zero would give 3 for the latter and shift hands and
    // marks by a pixel.
    void rounding_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("half down to even") << 0.5 << 0;
        QTest::newRow("half up to even") << 1.5 << 2;
        QTest::newRow("2.5 to 2") << 2.5 << 2;
        QTest::newRow("negative half to even") << -1.5 << -2;
        QTest::newRow("negative half to zero") << -0.5 << 0;
        QTest::newRow("off the half") << 24.3 << 24;
    }
    void rounding() {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(RoundHalfEven(value), rounded);
    }

    void layout_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("faceSize");
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<QPoint>("center");
        QTest::addColumn<int>("markRadius");
        QTest::addColumn<int>("minuteLength");
        QTest::addColumn<int>("hourLength");
        // The expected numbers fit a mark radius of 0.9 of half the face, and hands of 0.9 and 0.6
        // of that radius: 27, then 24.3 and 16.2.
        QTest::newRow("60 x 60: 24.3 and 16.2 round down")
            << QSize(60, 60) << 60 << QPoint(0, 0) << QPoint(30, 30) << 27 << 24 << 16;
        // The hand lengths come from the rounded radius: 0.9 x 32 is 28.8 and gives 29, while 0.9
        // x 31.5 would give 28. The spare width of 128 is split evenly, so the face starts at x
        // 64.
        QTest::newRow("198 x 70: r 31.5 rounds to even 32")
            << QSize(198, 70) << 70 << QPoint(64, 0) << QPoint(99, 35) << 32 << 29 << 19;
        QTest::newRow("tall control centres vertically")
            << QSize(70, 198) << 70 << QPoint(0, 64) << QPoint(35, 99) << 32 << 29 << 19;
        QTest::newRow("odd size: half rounds down")
            << QSize(61, 61) << 61 << QPoint(0, 0) << QPoint(30, 30) << 27 << 24 << 16;
        QTest::newRow("200 x 200") << QSize(200, 200) << 200 << QPoint(0, 0) << QPoint(100, 100) << 90 << 81
                                   << 54;
    }
    void layout() {
        QFETCH(QSize, size);
        QFETCH(int, faceSize);
        QFETCH(QPoint, corner);
        QFETCH(QPoint, center);
        QFETCH(int, markRadius);
        QFETCH(int, minuteLength);
        QFETCH(int, hourLength);
        const FaceLayout f = LayOutFace(size.width(), size.height());
        QCOMPARE(f.Size, faceSize);
        QCOMPARE(QPoint(f.X0, f.Y0), corner);
        QCOMPARE(QPoint(f.CenterX, f.CenterY), center);
        QCOMPARE(f.MarkRadius, markRadius);
        QCOMPARE(MinuteHandLength(f.MarkRadius), minuteLength);
        QCOMPARE(HourHandLength(f.MarkRadius), hourLength);
    }

    // The minute position is the minute turned back by a quarter circle: 36 + 45 is 81, less 60 is
    // 21. The hour hand takes five steps per hour and one more per full 12 minutes.
    void handPositions_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("minutePosition");
        QTest::addColumn<int>("hourSteps");
        QTest::addColumn<int>("hourPosition");
        QTest::newRow("3:00 minute up, hour right") << 3 << 0 << 45 << 15 << 0;
        QTest::newRow("3:36 hour three steps on") << 3 << 36 << 21 << 18 << 3;
        // Twelve counts as hour 0, and 59 / 12 gives 4 full steps, so the hand stands at 4 + 45 =
        // 49.
        QTest::newRow("12:59 hour just past twelve") << 12 << 59 << 44 << 4 << 49;
        QTest::newRow("0:59 as 12:59") << 0 << 59 << 44 << 4 << 49;
        QTest::newRow("15:00 as 3:00") << 15 << 0 << 45 << 15 << 0;
        // 23 is taken as 11, so 11 x 5 + 4 gives 59, the highest step count.
        QTest::newRow("23:59 last step") << 23 << 59 << 44 << 59 << 44;
    }
    void handPositions() {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, minutePosition);
        QFETCH(int, hourSteps);
        QFETCH(int, hourPosition);
        QCOMPARE(MinuteHandPosition(minute), minutePosition);
        QCOMPARE(HourSteps(hour, minute), hourSteps);
        QCOMPARE(HourHandPosition(hour, minute), hourPosition);
    }

    // An outline starts at the tip, then takes three short points a quarter turn apart, each
    // further clockwise, and returns to the tip.
    void handPolygons_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<HandPolygon>("minuteHand");
        QTest::addColumn<HandPolygon>("hourHand");
        // Short points at 1.5 round to even: +1.5 gives 2, -1.5 gives -2.
        QTest::newRow("60 x 60 at 3:00")
            << QSize(60, 60) << 3 << 0 << Poly({{30, 6}, {32, 30}, {30, 32}, {28, 30}, {30, 6}})
            << Poly({{46, 30}, {30, 31}, {29, 30}, {30, 29}, {46, 30}});
        // The half hour adds 30 / 12 = 2 steps to 45, so the hour hand stands at 47 + 45 - 60 =
        // 32, slightly above nine o'clock.
        QTest::newRow("198 x 70 at 9:30, hour hand two steps past nine")
            << QSize(198, 70) << 9 << 30 << Poly({{99, 64}, {97, 35}, {99, 33}, {101, 35}, {99, 64}})
            << Poly({{80, 31}, {99, 34}, {100, 35}, {99, 36}, {80, 31}});
    }
    void handPolygons() {
        QFETCH(QSize, size);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(HandPolygon, minuteHand);
        QFETCH(HandPolygon, hourHand);
        const FaceLayout f = LayOutFace(size.width(), size.height());
        QCOMPARE(MinuteHand(f, minute), minuteHand);
        QCOMPARE(HourHand(f, hour, minute), hourHand);
    }

    void secondsMapping_data() {
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("position");
        QTest::addColumn<QPoint>("tip"); // on a 60 x 60 control
        QTest::newRow("0 straight up") << 0 << 45 << QPoint(30, 6);
        // The sum 15 + 45 stays at 60 and is not wrapped to 0; wrapping starts with second 16,
        // which gives 1. Both 60 and 0 must therefore mean the same point.
        QTest::newRow("15 maps to 60, three o'clock") << 15 << 60 << QPoint(54, 30);
        QTest::newRow("16 maps to 1") << 16 << 1 << QPoint(54, 33);
        QTest::newRow("30 straight down") << 30 << 15 << QPoint(30, 54);
        QTest::newRow("59 maps to 44") << 59 << 44 << QPoint(27, 6);
    }
    void secondsMapping() {
        QFETCH(int, second);
        QFETCH(int, position);
        QFETCH(QPoint, tip);
        QCOMPARE(SecondsHandPosition(second), position);
        const FaceLayout f = LayOutFace(60, 60);
        QCOMPARE(SecondsHand(f, second), QLine(QPoint(30, 30), tip));
    }
    // Repainting the box has to erase the whole old hand, so the box must leave at least one spare
    // pixel on each side for all 60 seconds.
    void secondsBoxCoversTheHand() {
        const FaceLayout f = LayOutFace(200, 200);
        for (int second = 0; second < 60; ++second) {
            const QRect box = SecondsHandBox(f, second);
            const QLine l = SecondsHand(f, second);
            // 401 samples along a line no longer than 81 pixels lie well under a pixel apart, so
            // no pixel step is skipped.
            for (int i = 0; i <= 400; ++i) {
                const double x = l.x1() + l.dx() * i / 400.0, y = l.y1() + l.dy() * i / 400.0;
                // Taking both floor and ceiling covers a line that rounds either way between two
                // pixels.
                for (const QPoint p : {QPoint(int(std::floor(x)), int(std::floor(y))),
                                       QPoint(int(std::ceil(x)), int(std::ceil(y)))})
                    QVERIFY2(box.adjusted(1, 1, -1, -1).contains(p),
                             qPrintable(QStringLiteral("second %1").arg(second)));
            }
        }
    }
    void secondsMoveRect() {
        const FaceLayout f = LayOutFace(60, 60);
        // 0 points up from (30, 30) to (30, 6); 15 right to (54, 30).
        QCOMPARE(SecondsHandBox(f, 0), QRect(QPoint(29, 5), QPoint(31, 31)));
        // A previous second of -1 means no hand was drawn yet, so the new hand's box is enough.
        QCOMPARE(SecondsMoveRect(f, -1, 0), SecondsHandBox(f, 0));
        // The result spans both boxes, from the top of the old hand at y 5 to the right end of the
        // new one at x 55.
        QCOMPARE(SecondsMoveRect(f, 0, 15), QRect(QPoint(29, 5), QPoint(55, 31)));
    }
    // Second 15 yields position 60, so the point has to match position 0 after rounding.
    void position60IsPosition0() { QCOMPARE(ClockPoint({99, 35}, 60, 29), ClockPoint({99, 35}, 0, 29)); }

    void hourMarks_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("position");
        QTest::addColumn<QRect>("box");
        // The mark's centre is 30 + 27 = 57 across and 30 down, and the 4-pixel box starts two
        // pixels before it on both axes.
        QTest::newRow("60 x 60 three o'clock, large") << QSize(60, 60) << 0 << QRect(55, 28, 4, 4);
        QTest::newRow("60 x 60 twelve, large") << QSize(60, 60) << 45 << QRect(28, 1, 4, 4);
        // sin 30 degrees x 27 = 13.5 exactly in decimal; the 6-degree constant's shortfall
        // puts it just below the half, so the mark sits at y 43, not 44.
        QTest::newRow("60 x 60 four o'clock, small, just below a half")
            << QSize(60, 60) << 5 << QRect(52, 41, 3, 3);
        // The mark point is (44, 53). A small box starts one pixel left of it and two above, hence
        // (43, 51).
        QTest::newRow("60 x 60 five o'clock, cos just above a half")
            << QSize(60, 60) << 10 << QRect(43, 51, 3, 3);
    }
    void hourMarks() {
        QFETCH(QSize, size);
        QFETCH(int, position);
        QFETCH(QRect, box);
        const std::vector<HourMark> marks = HourMarks(LayOutFace(size.width(), size.height()));
        QCOMPARE(marks.size(), std::size_t(12));
        const auto it = std::find_if(marks.begin(), marks.end(),
                                     [&](const HourMark& m) { return m.Position == position; });
        // This stops the test before the iterator is used if no mark has the position.
        QVERIFY(it != marks.end());
        // Marks at the quarter positions 0, 15, 30 and 45 are the large ones.
        QCOMPARE(it->Large, position % 15 == 0);
        QCOMPARE(it->Box, box);
    }
};

QTEST_GUILESS_MAIN(TestAnalogClockGeometry)
#include "tst_anaclockgeom.moc"
