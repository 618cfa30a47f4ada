// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one tick of the main window with both title options on, against a desktop of our
// own (no X round trips), on the offscreen platform. The minute pass is not part of it: the clock
// stands still, as it does for 59 ticks of every 60.
#include "fakes.h"
#include "recording_sound.h"
#include "shell/newclock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

using namespace mivora;

namespace {

struct World {
    test::FakeClock clock{QDateTime(QDate(1996, 1, 15), QTime(9, 5, 10))};
    test::FakeDesktop desktop;
    test::RecordingSound sound;
    std::unique_ptr<TMain> main;

    World() {
        desktop.titles = {{1, QStringLiteral("Notepad")}, {2, QStringLiteral("Scratch")}};
        desktop.active = 1;
        main = std::make_unique<TMain>();
        Newclock::ClockSettings.TitleBarClock = true;
        Newclock::ClockSettings.TitleBarRes = true;
        main->Timer1Timer(); // the first tick is the minute pass
    }
};

World* world = nullptr;

// The same window stays active: the title is read and compared, not written.
void BM_TickTitleOptionsOn(benchmark::State& state) {
    Newclock::ClockSettings.ShowSec = false;
    for (auto _ : state)
        world->main->Timer1Timer();
}
BENCHMARK(BM_TickTitleOptionsOn)->Unit(benchmark::kMicrosecond);

// With seconds shown the panel's caption and the decorated title are written every tick.
void BM_TickWithSeconds(benchmark::State& state) {
    Newclock::ClockSettings.ShowSec = true;
    for (auto _ : state)
        world->main->Timer1Timer();
    Newclock::ClockSettings.ShowSec = false;
}
BENCHMARK(BM_TickWithSeconds)->Unit(benchmark::kMicrosecond);

// The worst case: another window is active at every tick, so one title is given back and the
// next decorated.
void BM_TickActiveWindowChanges(benchmark::State& state) {
    const int writes = world->desktop.writes;
    for (auto _ : state) {
        world->desktop.active = world->desktop.active == 1 ? 2 : 1;
        world->main->Timer1Timer();
    }
    state.counters["title writes per tick"] =
        double(world->desktop.writes - writes) / double(state.iterations());
}
BENCHMARK(BM_TickActiveWindowChanges)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A fresh settings folder: the defaults, as a first start has them.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        World w;
        world = &w;
        benchmark::RunSpecifiedBenchmarks();
        world = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
