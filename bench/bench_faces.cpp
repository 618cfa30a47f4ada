// SPDX-License-Identifier: GPL-3.0-or-later
// The analog face's two paints: the full one (dial, marks, hands into the off-screen picture, then
// onto the control) and the once-a-second step (the hand moved on the shown picture, one rectangle
// over the old and the new hand copied to the control).
#include "controls/anaclock.h"
#include "fakes.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace mivora;

namespace {

void BM_FullPaint200(benchmark::State& state) {
    test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 9, 37)));
    TAnalogClock c;
    c.resize(200, 200);
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        c.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FullPaint200);

// The repaint of one second's move: the rectangle over the old and the new hand copied from the
// shown picture. The rectangles are what the tick asks for, computed beforehand.
void BM_SecondsStep200(benchmark::State& state) {
    test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 9, 30)));
    TAnalogClock c;
    c.resize(200, 200);
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    c.render(&target);
    const FaceLayout face = LayOutFace(200, 200);
    std::vector<QRegion> steps;
    for (int s = 0; s < 60; ++s)
        steps.push_back(SecondsMoveRect(face, (s + 59) % 60, s));
    int s = 0;
    for (auto _ : state) {
        c.render(&target, QPoint(), steps[std::size_t(s)], QWidget::RenderFlags());
        benchmark::DoNotOptimize(target.constBits());
        s = (s + 1) % 60;
    }
}
BENCHMARK(BM_SecondsStep200);

// Rendering a 1-pixel region: what any partial paint costs before the face draws anything.
void BM_RenderFloor200(benchmark::State& state) {
    test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 9, 30)));
    TAnalogClock c;
    c.resize(200, 200);
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    c.render(&target);
    for (auto _ : state) {
        c.render(&target, QPoint(), QRegion(0, 0, 1, 1), QWidget::RenderFlags());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RenderFloor200);

// One tick of the control's timer that moves the seconds hand: read the clock, move the hand on the
// shown picture and work out the rectangle (the control is hidden here, so nothing is painted).
void BM_SecondsTick200(benchmark::State& state) {
    test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 9, 1)));
    TAnalogClock c;
    c.resize(200, 200);
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    c.render(&target);
    QTimer* timer = c.findChild<QTimer*>(QStringLiteral("ClockTimer"));
    for (auto _ : state) {
        clock.AddSecs(c.LastSecond() == 59 ? 2 : 1); // second 0 is the full repaint
        Q_EMIT timer->timeout({});
    }
}
BENCHMARK(BM_SecondsTick200);

// The same two paints on a shown control, through the window system's backing store and its
// flush to the screen (run under Xvfb with QT_QPA_PLATFORM=xcb for the real thing).
void BM_FullPaintShown200(benchmark::State& state) {
    test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 9, 30)));
    TAnalogClock c;
    c.resize(200, 200);
    c.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        c.repaint();
}
BENCHMARK(BM_FullPaintShown200);

void BM_SecondsStepShown200(benchmark::State& state) {
    test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 9, 30)));
    TAnalogClock c;
    c.resize(200, 200);
    c.show();
    QCoreApplication::processEvents();
    const FaceLayout face = LayOutFace(200, 200);
    std::vector<QRegion> steps;
    for (int s = 0; s < 60; ++s)
        steps.push_back(SecondsMoveRect(face, (s + 59) % 60, s));
    int s = 0;
    for (auto _ : state) {
        c.repaint(steps[std::size_t(s)]);
        s = (s + 1) % 60;
    }
}
BENCHMARK(BM_SecondsStepShown200);

// The whole second on a shown control: the tick, the hand moved and the rectangle painted and sent.
void BM_SecondsTickShown200(benchmark::State& state) {
    test::FakeClock clock(QDateTime(QDate(1996, 1, 15), QTime(10, 9, 1)));
    TAnalogClock c;
    c.resize(200, 200);
    c.show();
    QCoreApplication::processEvents();
    QTimer* timer = c.findChild<QTimer*>(QStringLiteral("ClockTimer"));
    for (auto _ : state) {
        clock.AddSecs(c.LastSecond() == 59 ? 2 : 1); // second 0 is the full repaint
        Q_EMIT timer->timeout({});
    }
}
BENCHMARK(BM_SecondsTickShown200);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
