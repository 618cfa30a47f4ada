// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ledgadgt.h"

#include <QPaintEvent>
#include <QTest>

using namespace mivora;

namespace {

// The unlit colour that defaults() expects of a fresh label; polygonCell and lineCells look for it
// without setting it.
constexpr TColor kUnlit = 0x004000;

// Reads an image pixel back as a TColor, so that it compares directly with the cl constants. The
// coordinates match the label's own only while a grabbed image has one pixel per widget unit.
TColor At(const QImage& image, int x, int y) {
    return QColorToTColor(image.pixelColor(x, y));
}

// Counts paint events and passes each on, so that the label still draws as usual.
class CountingLabel final : public TLEDLabel {
public:
    using TLEDLabel::TLEDLabel;
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++Paints;
        TLEDLabel::paintEvent(event);
    }
};

} // namespace

// The picture tests never show their label: grab() renders a hidden widget into an image, and
// single pixels stand for whole segments.
class TestLedLabel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults() {
        TLEDLabel l;
        QCOMPARE(l.size(), QSize(75, 31));
        QCOMPARE(l.BackColor(), clBlack);
        QCOMPARE(l.UnlitColor(), kUnlit);
        QCOMPARE(l.LitColor(), clLime);
        QCOMPARE(l.DrawMode(), dmPolygon);
        QVERIFY(!l.DrawOnScreen());
        QCOMPARE(l.SegmentSize(), 2);
        QCOMPARE(l.Caption(), QString());
        QCOMPARE(l.Columns(), 4);
        QCOMPARE(l.Rows(), 1);
    }

    void resizingKeepsTheCorner() {
        TLEDLabel l;
        l.move(7, 30);
        l.SetColumns(5);
        l.SetSegmentSize(1);
        l.SetDrawMode(dmLine);
        QCOMPARE(l.geometry(), QRect(7, 30, 45, 20));
        // A size past the upper limit is clamped, not refused: 40 becomes 16.
        l.SetSegmentSize(40);
        QCOMPARE(l.SegmentSize(), 16);
    }

    // Track number: "8" in polygon style, unit 1, cell origin (2, 0).
    void polygonCell() {
        TLEDLabel l;
        l.SetColumns(1);
        l.SetCaption(QStringLiteral("8"));
        QCOMPARE(l.size(), QSize(17, 30));
        const QImage img = l.grab().toImage();
        QCOMPARE(At(img, 8, 2), clLime);    // top bar
        QCOMPARE(At(img, 3, 8), clLime);    // upper left upright
        QCOMPARE(At(img, 7, 8), kUnlit);    // upper left diagonal
        QCOMPARE(At(img, 8, 26), clLime);   // bottom bar
        QCOMPARE(At(img, 16, 26), clBlack); // the unlit point is not drawn
        QCOMPARE(At(img, 0, 0), clBlack);
    }

    // Position: "00:00" in line style, segment size 1, cells at x 1, 9, 17, 25, 33.
    void lineCells() {
        TLEDLabel l;
        l.SetColumns(5);
        l.SetSegmentSize(1);
        l.SetDrawMode(dmLine);
        l.SetCaption(QStringLiteral("00:00"));
        const QImage img = l.grab().toImage();
        QCOMPARE(At(img, 4, 2), clLime);  // top bar (3,2)-(7,2)
        QCOMPARE(At(img, 3, 5), clLime);  // upper left upright
        QCOMPARE(At(img, 3, 3), clLime);  // its end, shared with the dark diagonal drawn before it
        QCOMPARE(At(img, 4, 8), kUnlit);  // middle bar
        QCOMPARE(At(img, 21, 5), clLime); // the colon's dots
        QCOMPARE(At(img, 21, 9), clLime);
        // The colon's cell starts at x 17, so x 20 is 3 in, as x 4 is in the first cell, where a 0
        // shows its top bar at y 2 and its dark middle bar at y 8.
        QCOMPARE(At(img, 20, 2), clBlack); // a colon draws nothing else
        QCOMPARE(At(img, 20, 8), clBlack);
    }

    void unlitLikeTheBackgroundIsNotDrawn() {
        TLEDLabel l;
        l.SetColumns(1);
        l.SetUnlitColor(clNavy);
        l.SetBackColor(clNavy);
        l.SetCaption(QStringLiteral("1"));
        const QImage img = l.grab().toImage();
        // The top bar, as in polygonCell: a 1 leaves it unlit, so it must look like the navy
        // background, while the upright at (9, 8) keeps the default lit colour.
        QCOMPARE(At(img, 8, 2), clNavy);
        QCOMPARE(At(img, 9, 8), clLime);
    }

    void onScreenDrawsTheSamePicture() {
        TLEDLabel l;
        l.SetRows(2);
        l.SetCaption(QStringLiteral("12.5\rAB"));
        const QImage offScreen = l.grab().toImage();
        // Only the drawing path changes between the two grabs, so any difference in the images
        // comes from it.
        l.SetDrawOnScreen(true);
        QCOMPARE(l.grab().toImage(), offScreen);
    }

    void captionRepaintsAtOnce() {
        CountingLabel l;
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        QTRY_VERIFY(l.Paints > 0);
        const int before = l.Paints;
        l.SetCaption(QStringLiteral("42"));
        // No event loop runs between SetCaption and this check, so a paint merely queued would not
        // be counted yet. Setting the same caption again must not paint at all.
        QCOMPARE(l.Paints, before + 1);
        l.SetCaption(QStringLiteral("42"));
        QCOMPARE(l.Paints, before + 1);
    }
};

QTEST_MAIN(TestLedLabel)
#include "tst_ledgadgt.moc"
