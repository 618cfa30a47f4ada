// SPDX-License-Identifier: GPL-3.0-or-later
// Balloon hints in the running clock: resting the pointer on a speed button brings up a balloon
// window of the size its text needs, with its tail at the pointer; moving the mouse twice ends it.
#include "controls/balloongeom.h"
#include "e2e_harness.h"

#include <QApplication>
#include <QFontMetrics>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QToolTip>

using namespace mivora;
using namespace mivora::test;

class TestBalloonProgram : public QObject {
    Q_OBJECT
public:
    explicit TestBalloonProgram(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    // Without a compositor the balloon carries a picture of the screen; with one its window has an
    // alpha channel and the desktop shows through it.
    void restingOnASpeedButton_data() {
        QTest::addColumn<bool>("composited");
        QTest::newRow("no compositor") << false;
        QTest::newRow("compositor") << true;
    }
    void restingOnASpeedButton() {
        QFETCH(bool, composited);
        QProcess compositor;
        if (composited) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), server_.Display());
            compositor.setProcessEnvironment(env);
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QVERIFY(WaitFor([&] { return desktop_.SelectionOwned("_NET_WM_CM_S0"); }, 10000));
        }
        ClockProgram clock(server_);
        clock.WriteSettings("[Voice]\nPlay Voice=False\n[Options]\nShow Hints=True\nBHints=True\n");
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);
        // The middle of the first speed button ("Preferences").
        const QPoint pointer = desktop_.Geometry(main).topLeft() + QPoint(13, 13);
        QVERIFY(
            Xdotool(server_, {"mousemove", QString::number(pointer.x() - 4), QString::number(pointer.y())}));
        QVERIFY(Xdotool(server_, {"mousemove", QString::number(pointer.x()), QString::number(pointer.y())}));
        XWindow balloon = 0;
        QVERIFY2(WaitFor(
                     [&] {
                         const QList<XWindow> popups = desktop_.PopupsOf(clock.Pid());
                         balloon = popups.isEmpty() ? 0 : popups.last();
                         return balloon != 0;
                     },
                     10000),
                 "no hint window");
        QTest::qWait(200); // painted
        QVERIFY(!Screenshot(server_, composited ? QStringLiteral("e2e_balloon_composited.png")
                                                : QStringLiteral("e2e_balloon_hint.png"))
                     .isNull());

        // The same fonts and screen as the clock's: the size its text needs, above and right of the
        // pointer, the tail's corner on it.
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        const int wrap = WrapWidth(EffectiveMaxWidthOf(-4, screenWidth), 8, pointer.x(), 0, screenWidth);
        const QRect text =
            QFontMetrics(QToolTip::font())
                .boundingRect(QRect(0, 0, wrap, 0), Qt::TextWordWrap, QStringLiteral("Preferences"));
        const QSize size = BalloonSize(text.size(), 8);
        QCOMPARE(desktop_.Geometry(balloon), QRect(QPoint(pointer.x(), pointer.y() - size.height()), size));
        QCOMPARE(desktop_.Depth(balloon) == 32, composited);

        // The first move leaves it, the second ends it.
        QVERIFY(Xdotool(server_, {"mousemove_relative", "--", "2", "0"}));
        QTest::qWait(400);
        QVERIFY(desktop_.Viewable(balloon));
        QVERIFY(Xdotool(server_, {"mousemove_relative", "--", "2", "0"}));
        QVERIFY(WaitFor([&] { return !desktop_.Viewable(balloon); }, 5000));

        desktop_.Close(main);
        QVERIFY(clock.WaitForExit());
        if (composited) {
            compositor.terminate();
            compositor.waitForFinished();
        }
    }

    // Without a compositor: resting on one speed button, then moving over the title bar onto the
    // next while the first balloon is still up. With the clock at the top of the screen both
    // balloons hang below the pointer, over the clock's own panel, which paints what the old one
    // covered only when it is told. The new balloon's see-through corner, which the old one
    // covered, shows what the screen shows there once every balloon is gone.
    void aNewBalloonCarriesNoPieceOfTheOld() {
        ClockProgram clock(server_);
        clock.WriteSettings("[Voice]\nPlay Voice=False\nUseHotKey=False\n[Options]\nShow Hints=True\n"
                            "BHints=True\nTitle Bar Res=False\nTitle Bar Clock=False\n");
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);
        QVERIFY(Xdotool(server_, {"windowmove", QString::number(main), "300", "0"}));
        QVERIFY(WaitFor([&] { return desktop_.Geometry(main).top() < 40; }, 5000));
        QTest::qWait(300);
        const QPoint first = desktop_.Geometry(main).topLeft() + QPoint(13, 13);
        const QPoint second = first + QPoint(26, 0);
        const auto move = [&](QPoint p) {
            return Xdotool(server_, {"mousemove", QString::number(p.x()), QString::number(p.y())});
        };
        XWindow balloon = 0;
        const auto balloonAt = [&](QPoint pointer) {
            return WaitFor(
                [&] {
                    const QList<XWindow> popups = desktop_.PopupsOf(clock.Pid());
                    balloon = popups.isEmpty() ? 0 : popups.last();
                    return balloon && desktop_.Viewable(balloon) &&
                           qAbs(desktop_.Geometry(balloon).left() - pointer.x()) <= 1;
                },
                10000);
        };
        QVERIFY(move(first - QPoint(4, 0)));
        QVERIFY(move(first));
        QVERIFY2(balloonAt(first), "no balloon on the first button");
        QTest::qWait(200);
        QVERIFY(move(QPoint(second.x(), desktop_.Geometry(main).top() - 8))); // the title bar
        QTest::qWait(300);
        QVERIFY(move(second));
        QVERIFY2(balloonAt(second), "no balloon on the second button");
        const QRect place = desktop_.Geometry(balloon);
        QVERIFY(place.top() >= second.y()); // hanging below the pointer
        QVERIFY(place.intersects(QRect(first.x(), place.top(), place.width(), place.height())));
        QTest::qWait(200); // painted
        const QImage shown = Screenshot(server_, QStringLiteral("e2e_balloon_renewed.png"));
        QVERIFY(!shown.isNull());

        QVERIFY(Xdotool(server_, {"mousemove_relative", "--", "2", "0"}));
        QTest::qWait(100);
        QVERIFY(Xdotool(server_, {"mousemove_relative", "--", "2", "0"}));
        QVERIFY(WaitFor([&] { return !desktop_.Viewable(balloon); }, 5000));
        QTest::qWait(500); // the windows under it have painted again
        const QImage bare = Screenshot(server_);
        QVERIFY(!bare.isNull());
        // The bottom left corner lies below the rounded body and left of the shadow.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const QPoint p = place.bottomLeft() + QPoint(x, -y);
                QVERIFY2(shown.pixel(p) == bare.pixel(p),
                         qPrintable(QStringLiteral("corner pixel %1,%2 is #%3 with the balloon, #%4 without")
                                        .arg(x)
                                        .arg(y)
                                        .arg(shown.pixel(p) & 0xffffff, 6, 16, QLatin1Char('0'))
                                        .arg(bare.pixel(p) & 0xffffff, 6, 16, QLatin1Char('0'))));
            }
        desktop_.Close(main);
        QVERIFY(clock.WaitForExit());
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

// The test measures the balloon's text as the clock does, so it is a client of the same X server.
int main(int argc, char** argv) {
    XServer server;
    QString error;
    if (!server.Start(&error) || !server.StartWindowManager(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qputenv("DISPLAY", server.Display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestBalloonProgram test(server);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_balloonprogram.moc"
