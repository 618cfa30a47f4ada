// SPDX-License-Identifier: GPL-3.0-or-later
// The timers of the built clock, opened from its Timers button: an Up window that runs across
// midnight, shows what the time has cost and keeps the rate in "Timeup.Rec", and a Down window
// that rings into the sound device until it is closed.
#include "e2e_harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <functional>

using namespace mivora::test;

namespace {

// Voice and title-bar clock off: the sound heard is the timer's, and titles stay the windows' own.
const QByteArray kQuietClock = "[Voice]\r\nPlay Voice=False\r\n[Options]\r\nTitle Bar Clock=False\r\n"
                               "Title Bar Res=False\r\n";

// The display panel across the top of a timer window.
QImage TimerDisplay(const XServer& server, const QRect& window) {
    const QImage shot = Screenshot(server);
    return shot.isNull() ? QImage() : shot.copy(window.x() + 6, window.y() + 6, 174, 32);
}

// Waits for sound that was not in the capture when the wait began. The device is closed after a
// short silence and its file begun again when it reopens, so the capture is read afresh each time.
bool NewSound(const ClockProgram& clock, int timeoutMs) {
    qsizetype seen = clock.Sound().Size();
    return WaitFor(
        [&] {
            const CapturedSound s = clock.Sound();
            if (s.Size() < seen)
                seen = 0;
            return s.FirstSound(seen) >= 0;
        },
        timeoutMs);
}

// How wide the dark text in a display is, in pixels.
int InkWidth(const QImage& display) {
    int left = display.width(), right = -1;
    for (int y = 0; y < display.height(); ++y)
        for (int x = 0; x < display.width(); ++x)
            if (qGray(display.pixel(x, y)) < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

} // namespace

class TestTimersProgram : public QObject {
    Q_OBJECT
public:
    explicit TestTimersProgram(const XServer& server) : server_(server), desktop_(server) {}

private:
    [[nodiscard]] bool StartQuietClock(ClockProgram& clock) {
        clock.WriteSettings(kQuietClock);
        QString error;
        if (!clock.Start(&error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return clock.WaitForWindow() != 0;
    }
    // Picks an entry of the Timers button's menu: 1 "Count up ", 2 "Count Down"; the new window.
    XWindow OpenTimer(ClockProgram& clock, int entry, const QString& title) {
        const int before = int(Titled(clock, title).size());
        const QString main = QString::number(clock.Window());
        if (!Xdotool(server_, {"mousemove", "--window", main, "91", "13", "click", "1"}))
            return 0;
        QTest::qWait(300);
        QStringList keys{"key"};
        for (int i = 0; i < entry; ++i)
            keys << "Down";
        keys << "Return";
        if (!Xdotool(server_, keys))
            return 0;
        XWindow opened = 0;
        WaitFor(
            [&] {
                const QList<XWindow> ws = Titled(clock, title);
                opened = ws.size() > before && desktop_.WmState(ws.last()) == 1 ? ws.last() : 0;
                return opened != 0;
            },
            10000);
        QTest::qWait(300); // mapped, then painted
        return opened;
    }
    QList<XWindow> Titled(ClockProgram& clock, const QString& title) {
        QList<XWindow> found;
        for (const XWindow w : desktop_.ClientsOf(clock.Pid()))
            if (desktop_.Title(w) == title)
                found << w;
        return found;
    }
    bool Click(XWindow w, int x, int y) {
        return Xdotool(server_, {"mousemove", "--window", QString::number(w), QString::number(x),
                                 QString::number(y), "click", "1"});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    void upTimerShowsItsCostAndKeepsTheRate() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 23:59:57"));
        QVERIFY(StartQuietClock(clock));
        const XWindow up = OpenTimer(clock, 1, QStringLiteral("Up"));
        QVERIFY(up);
        const QRect where = desktop_.Geometry(up);
        QCOMPARE(where.size(), QSize(186, 84));
        const QImage ready = TimerDisplay(server_, where);

        QVERIFY(Click(up, 101, 54)); // run, across midnight
        QTest::qWait(3500);
        const QImage running = TimerDisplay(server_, where);
        QVERIFY(running != ready);
        QVERIFY(Click(up, 101, 54)); // pause: the display stands still
        QTest::qWait(1200);
        const QImage paused = TimerDisplay(server_, where);
        QCOMPARE(TimerDisplay(server_, where), paused);

        QVERIFY(Click(up, 40, 54));
        QVERIFY(Xdotool(server_, {"key", "ctrl+a"}));
        QVERIFY(Xdotool(server_, {"type", "3600"}));
        QVERIFY(Click(up, 124, 54)); // the cost
        const QString rates = clock.DataDir() + QStringLiteral("/mivora/Timeup.Rec");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(rates), 5000);
        QFile file(rates);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("3600\r\n00.00\r\n"));
        QTest::qWait(300);
        const QImage cost = TimerDisplay(server_, where);
        QVERIFY(cost != paused);
        // "$3.00" is a shorter text than "00:00:03".
        QVERIFY2(InkWidth(cost) > 20 && InkWidth(cost) < InkWidth(paused) * 3 / 4,
                 qPrintable(QStringLiteral("%1 / %2").arg(InkWidth(cost)).arg(InkWidth(paused))));
        QVERIFY(Click(up, 124, 54)); // back to the time it stood at
        QTest::qWait(300);
        QCOMPARE(TimerDisplay(server_, where), paused);

        desktop_.Close(up); // closing discards it: the clock keeps only its own window
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsOf(clock.Pid()).size(), 1, 5000);
        QVERIFY(clock.Running());
        QVERIFY(clock.Stderr().isEmpty());
    }

    // The wall clock jumps while an Up timer runs (summer time begins, the user sets the clock back
    // an hour, then forward a day): it shows the same few seconds as one that ran undisturbed.
    void upTimerIgnoresTheWallClock() {
        ClockProgram clock(server_);
        clock.SetTimeZone(QStringLiteral("Europe/Berlin"));
        clock.SetMovableClock(true);
        clock.SetFakeTime(QStringLiteral("2026-03-29 01:59:58"));
        QVERIFY(StartQuietClock(clock));
        auto runFor3Seconds = [&](const std::function<void()>& meanwhile) {
            const XWindow up = OpenTimer(clock, 1, QStringLiteral("Up"));
            if (!up || !Click(up, 101, 54))
                return QImage();
            QElapsedTimer running;
            running.start();
            meanwhile();
            QTest::qWait(int(3500 - running.elapsed()));
            Click(up, 101, 54);
            QTest::qWait(300);
            return TimerDisplay(server_, desktop_.Geometry(up));
        };
        const QImage jumped = runFor3Seconds([&] {
            QTest::qWait(1000);
            QVERIFY(clock.SetClock(QStringLiteral("2026-03-29 01:00:00"))); // back into winter time
            QTest::qWait(1000);
            QVERIFY(clock.SetClock(QStringLiteral("2026-03-30 03:00:00")));
        });
        const QImage undisturbed = runFor3Seconds([] {});
        QVERIFY(!jumped.isNull());
        // The display moves on at whole seconds of its own, so a pause shows 2 or 3 seconds
        // whichever way: what must match is the "00:00:" in front of them.
        const QRect hoursAndMinutes(0, 0, 100, jumped.height());
        QCOMPARE(jumped.copy(hoursAndMinutes), undisturbed.copy(hoursAndMinutes));
        QVERIFY(InkWidth(jumped.copy(hoursAndMinutes)) > 40);
        QVERIFY(clock.Running());
    }

    // A few seconds set: at zero the window comes to the front and its sound is heard; it rings
    // again a minute later, until it is closed, and closing it beeps.
    void downTimerRingsUntilClosed() {
        ClockProgram clock(server_);
        QVERIFY(StartQuietClock(clock));
        const XWindow down = OpenTimer(clock, 2, QStringLiteral("Down"));
        QVERIFY(down);
        QCOMPARE(desktop_.Geometry(down).size(), QSize(186, 85));
        QVERIFY(Click(down, 58, 54)); // the seconds field: its text selected
        QTest::qWait(200);
        QVERIFY(Xdotool(server_, {"type", "3"}));
        QVERIFY(Click(clock.Window(), 100, 80)); // elsewhere: the timer goes behind the clock
        QVERIFY(desktop_.ActiveWindow() != down);
        QVERIFY(Click(down, 101, 54)); // start
        QVERIFY(Click(clock.Window(), 100, 80));
        QElapsedTimer started;
        started.start();
        QVERIFY(clock.Sound().FirstSound() < 0);

        QVERIFY(NewSound(clock, 8000));
        const qint64 rang = started.elapsed();
        QVERIFY2(rang > 2500 && rang < 4500, qPrintable(QString::number(rang)));
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ActiveWindow(), down, 3000);
        // Heard once a second for five seconds, the default sound each time...
        for (int ring = 2; ring <= 5; ++ring) {
            QTest::qWait(600); // past the sound, which is shorter
            QVERIFY2(NewSound(clock, 1000), qPrintable(QStringLiteral("ring %1").arg(ring)));
        }
        QTest::qWait(600);
        QVERIFY(!NewSound(clock, 3000));
        // ...silent for the rest of the minute, then ringing again.
        QTest::qWait(int(58000 - (started.elapsed() - rang)));
        QCOMPARE(Titled(clock, QStringLiteral("Down")).size(), 1);
        QVERIFY(NewSound(clock, 4000));
        const qint64 again = started.elapsed() - rang;
        QVERIFY2(again > 59000 && again < 61500, qPrintable(QString::number(again)));

        QTest::qWait(600);
        desktop_.Close(down);
        QTRY_VERIFY_WITH_TIMEOUT(Titled(clock, QStringLiteral("Down")).isEmpty(), 5000);
        QVERIFY(NewSound(clock, 3000)); // the beep of closing
        QVERIFY(clock.Running());
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestTimersProgram)
#include "tst_timersprogram.moc"
