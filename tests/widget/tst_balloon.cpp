// SPDX-License-Identifier: GPL-3.0-or-later
// The balloon as it reaches the screen: the picture it paints over what lies beneath, and the hint
// window that takes the application's tool tips while it is active.
#include "controls/balloon.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace mivora;

Q_DECLARE_METATYPE(TBalloonShape)
Q_DECLARE_METATYPE(TBalloonPosition)

namespace {

const QColor kBeneath(0, 128, 0), kFill(255, 255, 225), kOutline(0, 0, 0);

QImage Beneath(QSize size) {
    QImage i(size, QImage::Format_ARGB32_Premultiplied);
    i.fill(kBeneath);
    return i;
}

QColor At(const QImage& i, int x, int y) {
    return i.pixelColor(x, y);
}

} // namespace

class TestBalloon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compose_data() {
        QTest::addColumn<TBalloonShape>("shape");
        QTest::addColumn<int>("shadow");
        QTest::newRow("round with shadow") << TBalloonShape::bsRoundRect << 8;
        QTest::newRow("square with shadow") << TBalloonShape::bsRectangle << 8;
        QTest::newRow("round with a deep shadow") << TBalloonShape::bsRoundRect << 16;
        QTest::newRow("round without shadow") << TBalloonShape::bsRoundRect << 0;
    }
    // The tail at the lower left; right of the body and below it lies the shadow, if any.
    void compose() {
        QFETCH(TBalloonShape, shape);
        QFETCH(int, shadow);
        const QSize size(140, 80);
        const QImage img = ComposeBalloon(Beneath(size), QStringLiteral("x"), QApplication::font(), shadow,
                                          shape, TBalloonPosition::bpAboveRight, kFill, kOutline, Qt::black);
        const Edges body = BalloonGeometryOf(size, shadow, TBalloonPosition::bpAboveRight).Body;
        // Beside the tail the screen shows unchanged.
        QCOMPARE(At(img, 0, 0), kBeneath);
        QCOMPARE(At(img, 5, body.Bottom - 5), kBeneath);
        // The body's corners: the screen shows through round ones.
        const QColor corner = shape == TBalloonShape::bsRoundRect ? kBeneath : kOutline;
        QCOMPARE(At(img, body.Left, body.Top), corner);
        QCOMPARE(At(img, body.Right - 1, body.Top), corner);
        QCOMPARE(At(img, body.Right - 1, body.Bottom - 1), corner);
        QCOMPARE(At(img, 60, body.Top), kOutline);
        QCOMPARE(At(img, 60, body.Bottom - 1), kOutline);
        QCOMPARE(At(img, 60, 20), kFill);
        // Right of the body and below it (clear of the tail's shadow and of the round corners), the
        // shadow darkens every other pixel of the screen, a checkerboard; past its reach the screen
        // is untouched.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 60; x < size.width(); ++x) {
                if (x < body.Right && y < body.Bottom)
                    continue;
                const bool outside =
                    x >= body.Right + shadow || y >= body.Bottom + shadow || y < body.Top + shadow;
                const bool right =
                    x >= body.Right && y >= body.Top + shadow + 10 && y < body.Bottom + shadow - 10;
                const bool below = y >= body.Bottom && x < body.Right + shadow - 10;
                if (!outside && !right && !below)
                    continue;
                const QColor expected =
                    !outside && ShadowPatternBlack(x % 8, y % 8) ? QColor(Qt::black) : kBeneath;
                if (At(img, x, y) != expected)
                    QFAIL(qPrintable(
                        QStringLiteral("pixel %1, %2: %3").arg(x).arg(y).arg(At(img, x, y).name())));
            }
    }

    // A picture of the screen at 200 %: the balloon comes at the screen's pixels, as large in the
    // window's, its outline one window pixel (two of the screen's) and its shadow's dots as large.
    void composeAtTwiceTheScreensPixels() {
        const QSize size(140, 80);
        QImage beneath = Beneath(size * 2);
        beneath.setDevicePixelRatio(2);
        const int shadow = 8;
        const QImage img = ComposeBalloon(beneath, QStringLiteral("x"), QApplication::font(), shadow,
                                          TBalloonShape::bsRoundRect, TBalloonPosition::bpAboveRight, kFill,
                                          kOutline, Qt::black);
        QCOMPARE(img.size(), size * 2);
        QCOMPARE(img.devicePixelRatio(), 2.0);
        const Edges body = BalloonGeometryOf(size, shadow, TBalloonPosition::bpAboveRight).Body;
        QCOMPARE(At(img, 0, 0), kBeneath);
        QCOMPARE(At(img, 120, 2 * body.Top), kOutline);
        QCOMPARE(At(img, 120, 2 * body.Top + 1), kOutline);
        QCOMPARE(At(img, 120, 2 * body.Top + 2), kFill);
        QCOMPARE(At(img, 2 * body.Right - 1, 40), kOutline);
        QCOMPARE(At(img, 2 * body.Right - 2, 40), kOutline);
        QCOMPARE(At(img, 2 * body.Right - 3, 40), kFill);
        QCOMPARE(At(img, 120, 40), kFill);
        for (int y = 2 * (body.Top + shadow + 10); y < 2 * (body.Bottom + shadow - 10); ++y)
            for (int x = 2 * body.Right; x < 2 * (body.Right + shadow); ++x) {
                const QColor expected =
                    ShadowPatternBlack(x / 2 % 8, y / 2 % 8) ? QColor(Qt::black) : kBeneath;
                if (At(img, x, y) != expected)
                    QFAIL(qPrintable(
                        QStringLiteral("pixel %1, %2: %3").arg(x).arg(y).arg(At(img, x, y).name())));
            }
    }

    // The window takes its picture from the screen beneath it: a window of another colour there
    // shows in the balloon's corners and between the shadow's dots.
    void windowShowsWhatLiesBeneath() {
        QWidget desk;
        desk.setWindowFlag(Qt::FramelessWindowHint);
        desk.setAutoFillBackground(true);
        QPalette pal = desk.palette();
        pal.setColor(QPalette::Window, kBeneath);
        desk.setPalette(pal);
        desk.setGeometry(QGuiApplication::primaryScreen()->geometry());
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));

        TBalloonHint hint;
        hint.SetShadowDepth(8);
        hint.SetShape(TBalloonShape::bsRoundRect);
        TBalloonHintWindow w;
        // Where the balloon fits above and to the right, at any scale of the screen.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint pointer(screen.width() / 4, screen.height() / 2);
        w.ActivateHint(pointer, QStringLiteral("Preferences"));
        QVERIFY(w.isVisible());
        const QSize size = w.FitToText(pointer);
        QCOMPARE(w.geometry(), QRect(QPoint(pointer.x(), pointer.y() - size.height()), size));
        QCOMPARE(w.Orientation(), TBalloonPosition::bpAboveRight);
        // Read in window pixels: at 200 % each is two device pixels square.
        const QImage img = w.grab().toImage();
        const int scale = qRound(img.devicePixelRatio());
        QCOMPARE(img.size(), size * scale);
        const auto at = [&](int x, int y) { return At(img, x * scale, y * scale); };
        QCOMPARE(at(0, 0), kBeneath);
        QCOMPARE(at(15, 0), kBeneath);
        const int x = size.width() - 3, y = 20;
        QCOMPARE(at(x, y), ShadowPatternBlack(x % 8, y % 8) ? QColor(Qt::black) : kBeneath);
        QCOMPARE(at(x + 1, y), ShadowPatternBlack((x + 1) % 8, y % 8) ? QColor(Qt::black) : kBeneath);
        w.CancelHint();
        QVERIFY(!w.isVisible());
    }

    // While active the balloon takes the tool tips; the second mouse move ends it. Switched off,
    // Qt's own tool tip shows; with hints off, nothing.
    void takesTheToolTips() {
        QWidget window;
        window.resize(200, 100);
        auto* button = new QToolButton(&window);
        button->setGeometry(10, 10, 25, 25);
        button->setToolTip(QStringLiteral("Preferences"));
        auto* bare = new QWidget(button);
        bare->setGeometry(2, 2, 5, 5);
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TBalloonHint hint;
        SetApplicationShowHint(true);
        hint.SetActive(true);
        QVERIFY(hint.Active());

        auto rest = [&](QWidget* on) {
            QHelpEvent e(QEvent::ToolTip, QPoint(3, 3), on->mapToGlobal(QPoint(3, 3)));
            QApplication::sendEvent(on, &e);
        };
        // A widget without a hint of its own shows the one around it.
        rest(bare);
        TBalloonHintWindow* balloon = CurrentBalloonWindow();
        QVERIFY(balloon);
        QVERIFY(balloon->isVisible());
        QCOMPARE(balloon->Caption(), QStringLiteral("Preferences"));
        QVERIFY(!QToolTip::isVisible());
        QTest::mouseMove(&window, QPoint(40, 40));
        QVERIFY(balloon->isVisible());
        QTest::mouseMove(&window, QPoint(42, 40));
        QVERIFY(!balloon->isVisible());

        // Switching while it shows discards it.
        rest(button);
        QVERIFY(balloon->isVisible());
        hint.SetActive(false);
        QVERIFY(!balloon->isVisible());
        rest(button);
        QVERIFY(!balloon->isVisible());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Preferences"));

        SetApplicationShowHint(false);
        QTRY_VERIFY(!QToolTip::isVisible());
        rest(button);
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
        hint.SetActive(true);
        rest(button);
        QVERIFY(!balloon->isVisible());
        SetApplicationShowHint(true);
    }
};

QTEST_MAIN(TestBalloon)
#include "tst_balloon.moc"
