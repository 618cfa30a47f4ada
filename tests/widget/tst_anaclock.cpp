// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/windowsurface.h"
#include "controls/anaclock.h"
#include "fakes.h"

#include <QPaintEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace mivora;

namespace {

// Checks the analogue clock control by sampling its pixels and recording which regions it
// repaints. A fake clock sets the time, and ticks are forced through the control's own timer or
// through Advance, so each test decides when a second passes. Partial repaints are judged by
// comparing the screen with a full paint of the same state. The parts get different colours so
// that one sampled pixel tells which part covers it.
constexpr TColor kBack = clSilver, kFace = clWhite, kHands = clNavy, kTicks = clMaroon, kSecHand = clRed,
                 kOutline = clBlack;

// Records what the platform asked to repaint.
class RecordingClock final : public TAnalogClock {
public:
    using TAnalogClock::TAnalogClock;
    // One entry per paint event. Tests clear it once the first exposure has been painted, so later
    // counts cover only the change under test.
    QList<QRegion> Painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        Painted << event->region();
        // The real painting must still run, because the tests also compare what ends up on the
        // screen.
        TAnalogClock::paintEvent(event);
    }
};

void Colour(TAnalogClock& c) {
    c.SetBackColor(kBack);
    c.SetFaceColor(kFace);
    c.SetHandsColor(kHands);
    c.SetTickColor(kTicks);
    c.SetSecHandColor(kSecHand);
    c.SetOutlineColor(kOutline);
}

// Emits timeout directly instead of waiting for it, so it also works when the interval is 0 and
// the timer is stopped. The timer is found by its object name, which therefore has to stay as it
// is.
void Tick(TAnalogClock& c) {
    auto* timer = c.findChild<QTimer*>(QStringLiteral("ClockTimer"));
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

TColor At(const QImage& image, int x, int y) {
    return QColorToTColor(image.pixelColor(x, y));
}

// Reads the window back from the screen, so it shows what the partial repaints really left behind.
// The widget's own grab() would paint everything afresh and hide a leftover.
QImage OnScreen(QWidget& w) {
    return w.screen()->grabWindow(w.winId()).toImage();
}

// Stands in for the window system's drawing: records which window was asked for and what was put.
struct SurfaceLog {
    // Gets one entry per surface made, so a second surface for the same window would show as a
    // second entry.
    QList<std::uintptr_t> Windows;
    int Puts = 0;
};

// Counts the pictures put and drops their pixels. It holds the log by reference, so the log has to
// outlive every surface.
class LoggingSurface final : public WindowSurface {
public:
    explicit LoggingSurface(SurfaceLog& log) : log_(log) {}
    void Put(const std::uint32_t*, int, QSize, QRect) override { ++log_.Puts; }
    void Xor(std::span<const QRect>, std::uint32_t) override {}

private:
    SurfaceLog& log_;
};

} // namespace

class TestAnalogClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults() {
        test::FakeClock clock;
        TAnalogClock c;
        QCOMPARE(c.size(), QSize(60, 60));
        QCOMPARE(c.BackColor(), clBtnFace);
        QCOMPARE(c.FaceColor(), clWindow);
        QCOMPARE(c.HandsColor(), clActiveCaption);
        QCOMPARE(c.OutlineColor(), clWindowFrame);
        QCOMPARE(c.SecHandColor(), clWindowFrame);
        QCOMPARE(c.TickColor(), clWindowFrame);
        QCOMPARE(c.Shape(), csCircle);
        QVERIFY(c.ShowSeconds());
        QCOMPARE(c.Interval(), std::uint16_t(100));
        // Nothing has been painted yet; -1 lies outside 0 to 59, so it cannot be mistaken for a
        // real second.
        QCOMPARE(c.LastSecond(), -1);
        QCOMPARE(c.MarkRadius(), 0);
        auto* timer = c.findChild<QTimer*>(QStringLiteral("ClockTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 100);
    }

    // 3:00:30 on a 200 x 200 face: minute hand up, hour hand right, seconds hand down.
    void pixels() {
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(3, 0, 30)));
        TAnalogClock c;
        c.resize(200, 200);
        Colour(c);
        const QImage img = c.grab().toImage();
        QCOMPARE(c.MarkRadius(), 90);
        QCOMPARE(QPoint(c.CenterX(), c.CenterY()), QPoint(100, 100));
        QCOMPARE(At(img, 100, 10), kTicks);  // twelve o'clock mark
        // Four o'clock is 120 degrees round: at radius 90 that is about 78 right of and 45 below
        // the centre, near (178, 145).
        QCOMPARE(At(img, 178, 144), kTicks); // four o'clock mark
        // 40 right and 40 up from the centre, midway between the two hands, so the bare face
        // shows.
        QCOMPARE(At(img, 140, 60), kFace);
        // The tip is 54 pixels from the centre, six tenths of the radius 90; the minute hand's tip
        // below is 81 away, nine tenths.
        QCOMPARE(At(img, 154, 100), clBlack); // hour hand tip, outlined
        QCOMPARE(At(img, 125, 100), kHands);
        QCOMPARE(At(img, 100, 19), clBlack); // minute hand tip
        QCOMPARE(At(img, 100, 50), kHands);
        QCOMPARE(At(img, 100, 150), kSecHand); // the seconds hand over the dial
        QCOMPARE(At(img, 101, 150), kFace);
        QCOMPARE(At(img, 100, 182), kFace); // one past the hand's 81 pixels
        QCOMPARE(At(img, 0, 0), kBack);
    }

    // Fills the table for the test of the same name, which runs once per row.
    void backColourBesideTheFace_data() {
        QTest::addColumn<int>("shape");
        QTest::newRow("circle") << int(csCircle);
        QTest::newRow("square") << int(csSquare);
    }
    void backColourBesideTheFace() {
        QFETCH(int, shape);
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(3, 0, 30)));
        TAnalogClock c;
        // The shorter side, 70, sets the face box, centred across the width: (198 - 70) / 2 = 64
        // is its first column and 64 + 69 = 133 its last. Row 35 is at mid-height, where the
        // circle is at its widest, so the same columns serve both shapes.
        c.resize(198, 70);
        Colour(c);
        c.SetShape(TAnalogClockShape(shape));
        const QImage img = c.grab().toImage();
        // The face box is x 64..133.
        QCOMPARE(At(img, 63, 35), kBack);
        QCOMPARE(At(img, 64, 35), kOutline);
        QCOMPARE(At(img, 70, 35), kFace);
        QCOMPARE(At(img, 133, 35), kOutline);
        QCOMPARE(At(img, 134, 35), kBack);
        QCOMPARE(At(img, 197, 35), kBack);
    }

    // Each second only the rectangle over the old and the new hand is repainted, and what is on
    // screen afterwards is what a full paint would show.
    void secondsStep() {
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(3, 0, 30)));
        RecordingClock c;
        c.resize(200, 200);
        Colour(c);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QTRY_VERIFY(!c.Painted.isEmpty());
        QTRY_COMPARE(c.LastSecond(), 30);
        c.Painted.clear();

        // The expected rectangle and hand are worked out from the layout functions for the same
        // size, so no coordinates are repeated here.
        const FaceLayout face = LayOutFace(200, 200);
        clock.AddSecs(1);
        Tick(c);
        QCOMPARE(c.LastSecond(), 31);
        // LastSecond changes within the tick, but the paint arrives through the event loop and has
        // to be waited for. The count is checked before any grab(), which paints through
        // paintEvent too and would add an entry.
        QTRY_COMPARE(c.Painted.size(), 1);
        QCOMPARE(c.Painted.first(), QRegion(SecondsMoveRect(face, 30, 31)));

        const QImage shown = OnScreen(c);
        QCOMPARE(At(shown, 100, 150), kFace); // the old hand is gone
        const QLine hand = SecondsHand(face, 31);
        QCOMPARE(At(shown, hand.x2(), hand.y2()), kSecHand);
        QCOMPARE(shown, c.grab().toImage());

        // Round the dial: every step leaves what a full paint would show.
        for (int s = 32; s < 90; ++s) {
            clock.AddSecs(1);
            Tick(c);
            QTRY_COMPARE(c.LastSecond(), s % 60);
            // Delivers the pending paint; without it the screen could still show the previous
            // second.
            QCoreApplication::processEvents();
            QCOMPARE(OnScreen(c), c.grab().toImage());
        }
    }

    // The pictures kept between paints follow every change of the look and the size: after the
    // change and a few seconds' moves the screen shows what a first paint would.
    void changesReachTheKeptPictures_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("face colour") << 0;
        QTest::newRow("seconds hand colour") << 1;
        QTest::newRow("smaller") << 2;
        QTest::newRow("seconds hand off") << 3;
    }
    void changesReachTheKeptPictures() {
        QFETCH(int, change);
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(3, 0, 30)));
        RecordingClock c;
        c.resize(200, 200);
        Colour(c);
        // Stops the control's own timer, so the time moves on only through the Advance calls.
        c.SetInterval(0);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QTRY_VERIFY(!c.Painted.isEmpty());
        // Three moves, to second 33, come before the change so that it meets a clock already
        // running.
        for (int i = 0; i < 3; ++i) {
            clock.AddSecs(1);
            c.Advance(clock.Now().time());
        }
        switch (change) {
        case 0:
            c.SetFaceColor(clYellow);
            break;
        case 1:
            c.SetSecHandColor(clLime);
            break;
        case 2:
            c.resize(120, 90);
            break;
        default:
            c.SetShowSeconds(false);
            break;
        }
        // Lets the change be painted before the next moves, so they build on the new look.
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            clock.AddSecs(1);
            c.Advance(clock.Now().time());
            QCoreApplication::processEvents();
        }
        // A clock that has never painted has no earlier pictures to reuse. It takes its look and
        // size from the changed one and serves as the reference.
        TAnalogClock fresh;
        fresh.resize(c.size());
        Colour(fresh);
        fresh.SetFaceColor(c.FaceColor());
        fresh.SetSecHandColor(c.SecHandColor());
        fresh.SetShowSeconds(c.ShowSeconds());
        QTRY_COMPARE(OnScreen(c), fresh.grab().toImage());
        const FaceLayout face = LayOutFace(c.width(), c.height());
        // 30 + 3 + 3 = 36 is the second now shown. With the seconds hand off, the face shows where
        // its tip would be.
        const QLine hand = SecondsHand(face, 36);
        QCOMPARE(At(OnScreen(c), hand.x2(), hand.y2()), change == 3 ? c.FaceColor() : c.SecHandColor());
    }

    void minuteChangeRepaintsAll_data() {
        QTest::addColumn<bool>("showSeconds");
        QTest::addColumn<int>("repaints");
        QTest::newRow("with seconds: once at second 0") << true << 1;
        QTest::newRow("without seconds: every tick of second 0") << false << 2;
    }
    // With seconds shown, the first tick stores second 0 and the next finds it unchanged, so one
    // paint follows. Without them LastSecond stays -1, nothing tells the ticks of second 0 apart,
    // and both repaint the whole face.
    void minuteChangeRepaintsAll() {
        QFETCH(bool, showSeconds);
        QFETCH(int, repaints);
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(3, 0, 59)));
        RecordingClock c;
        c.resize(100, 100);
        c.SetShowSeconds(showSeconds);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QTRY_VERIFY(!c.Painted.isEmpty());
        c.SetInterval(0); // only our ticks from here
        QCoreApplication::processEvents();
        c.Painted.clear();

        clock.AddSecs(1);
        for (int i = 0; i < 2; ++i) {
            Tick(c);
            // Qt merges updates that are still pending, so without this the two ticks could end in
            // a single paint.
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(c.Painted.size(), repaints);
        for (const QRegion& r : std::as_const(c.Painted))
            QCOMPARE(r, QRegion(c.rect()));
        QCOMPARE(c.LastSecond(), showSeconds ? 0 : -1);
    }

    void minuteChangeMovesTheHands() {
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(3, 29, 59)));
        RecordingClock c;
        c.resize(200, 200);
        Colour(c);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QTRY_VERIFY(!c.Painted.isEmpty());
        // At 3:29:59 the minute hand still stands at minute 29, 174 degrees, which puts it about 5
        // pixels to the side at this depth. The pixel turns to the hand's colour only when the
        // minute changes.
        QCOMPARE(At(OnScreen(c), 100, 150), kFace);
        clock.AddSecs(1); // 3:30:00: the minute hand points straight down
        Tick(c);
        QTRY_COMPARE(At(OnScreen(c), 100, 150), kHands);
    }

    void lookChangesRepaint() {
        test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(3, 0, 30)));
        RecordingClock c;
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QTRY_VERIFY(!c.Painted.isEmpty());
        c.Painted.clear();
        // A new interval restarts nothing visible: it reaches the timer but asks for no repaint,
        // unlike the colour change below.
        c.SetInterval(500);
        QCOMPARE(c.findChild<QTimer*>(QStringLiteral("ClockTimer"))->interval(), 500);
        QCoreApplication::processEvents();
        QCOMPARE(c.Painted.size(), 0);
        c.SetHandsColor(clRed);
        QTRY_COMPARE(c.Painted.size(), 1);
        QCOMPARE(c.Painted.first(), QRegion(c.rect()));
        c.SetHandsColor(clRed); // same value: nothing
        QCoreApplication::processEvents();
        QCOMPARE(c.Painted.size(), 1);
    }

    // The timer runs only while the control is enabled and its interval is not 0; either one is
    // enough to stop it.
    void enabledSwitchesTheTimer() {
        test::FakeClock clock;
        TAnalogClock c;
        auto* timer = c.findChild<QTimer*>(QStringLiteral("ClockTimer"));
        c.setEnabled(false);
        QVERIFY(!timer->isActive());
        c.setEnabled(true);
        QVERIFY(timer->isActive());
        c.SetInterval(0);
        QVERIFY(!timer->isActive());
    }

    void tickReportsToOnTimer() {
        test::FakeClock clock;
        TAnalogClock c;
        QSignalSpy spy(&c, &TAnalogClock::OnTimer);
        Tick(c);
        QCOMPARE(spy.size(), 1);
        // The signal carries the clock itself, so one handler can tell several clocks apart.
        QCOMPARE(spy.first().first().value<TAnalogClock*>(), &c);
    }

    // A clock that shows its digits never has the face's own window made (it costs the start a
    // window on the X server); shown later, the face gets it and draws on it.
    void faceWindowIsMadeWhenFirstShown() {
        test::FakeClock clock;
        SurfaceLog log;
        // The factory keeps a reference to the local log, so it must not stay installed after this
        // test; the guard below removes it even when a check returns early.
        SetWindowSurfaceFactory([&log](std::uintptr_t window) {
            log.Windows << window;
            return std::make_unique<LoggingSurface>(log);
        });
        const auto restore = qScopeGuard([] { SetWindowSurfaceFactory({}); });
        QWidget window;
        window.resize(200, 200);
        TAnalogClock face(&window);
        face.setGeometry(10, 10, 100, 100);
        // Hidden explicitly before the parent is shown, as a child would otherwise be shown along
        // with it.
        face.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // internalWinId() only reports the window, while winId() would create it and spoil the
        // check.
        QCOMPARE(face.internalWinId(), WId(0));

        face.show();
        QVERIFY(face.internalWinId() != 0);
        QTRY_VERIFY(log.Puts > 0);
        // Exactly one surface was made, and for the face's own window, not the parent's.
        QCOMPARE(log.Windows, QList<std::uintptr_t>{face.internalWinId()});
    }

    // The counts run on through the test: a double click reports to OnDblClick and leaves OnClick
    // at 1, and a right click leaves it there too.
    void clickAndDoubleClick() {
        test::FakeClock clock;
        TAnalogClock c;
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QSignalSpy clicks(&c, &TAnalogClock::OnClick);
        QSignalSpy doubles(&c, &TAnalogClock::OnDblClick);
        QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(clicks.size(), 1);
        QTest::mouseDClick(&c, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(doubles.size(), 1);
        QCOMPARE(clicks.size(), 1);
        QTest::mouseClick(&c, Qt::RightButton, {}, QPoint(30, 30));
        QCOMPARE(clicks.size(), 1);
    }
};

// The main() made here sets up the application object that widgets need. The .moc line after it
// brings in the meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestAnalogClock)
#include "tst_anaclock.moc"
