// SPDX-License-Identifier: GPL-3.0-or-later
// How much the voice adds to the clips it plays: a synchronous announcement against the sum of
// its clips' lengths, and how soon a request's first frame reaches the device. SDL's dummy driver
// (or SDL_AUDIODRIVER from the environment) paces the device like a sound card.
#include "base/resources.h"
#include "bench_sound.h"
#include "engine/announcer.h"
#include "platform/sound_sdl.h"
#include "platform/wave_convert.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <chrono>
#include <cstdlib>

using namespace mivora;
using bench::Device;
using Steady = std::chrono::steady_clock;

namespace {

double ClipSeconds(const QString& name) {
    const WaveResult r = ParseWave(FindResource(QStringLiteral("Wavefile"), name));
    return r.image ? r.image->Seconds() : 0;
}

struct Time {
    int hour, minute, tens, ones;
    QStringList clips;
};

const Time kTimes[] = {
    {3, 15, 0, 15, {"WAVEFILE_3", "WAVEFILE_15"}},
    {1, 5, 0, 5, {"WAVEFILE_1", "WAVEFILE_0", "WAVEFILE_5"}},
    {11, 59, 50, 9, {"WAVEFILE_11", "WAVEFILE_50", "WAVEFILE_9"}},
    {12, 0, 0, 0, {"WAVEFILE_12", "WAVEFILE_OCLOCK"}},
};

void BM_AnnounceOverhead(benchmark::State& state) {
    Device();
    const Time& t = kTimes[state.range(0)];
    double clips = 0;
    for (const QString& c : t.clips)
        clips += ClipSeconds(c);
    const ClockSettings settings;
    double wall = 0;
    for (auto _ : state) {
        const auto start = Steady::now();
        AnnounceTime(settings, t.hour, t.minute, t.tens, t.ones);
        const double s = std::chrono::duration<double>(Steady::now() - start).count();
        wall += s;
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    state.counters["clips_ms"] = clips * 1000;
    state.counters["wall_ms"] = wall / n * 1000;
    state.counters["overhead_per_clip_ms"] = (wall / n - clips) * 1000 / double(t.clips.size());
    state.counters["wall_over_clips"] = wall / n / clips;
    state.SetLabel(t.clips.join(u' ').toStdString());
}
BENCHMARK(BM_AnnounceOverhead)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// From the play request to the callback handing its first frame to the device. The requests come
// closer together than the device's linger, so it stays open: this is the conversion plus the wait
// for the next 20 ms callback.
void BM_RequestToFirstFrame(benchmark::State& state) {
    SdlSound& sound = Device();
    const QByteArray clip = FindResource(QStringLiteral("Wavefile"), QStringLiteral("WAVEFILE_7"));
    double worst = 0;
    for (auto _ : state) {
        sound.PlayMemory(clip, SND_ASYNC | SND_MEMORY);
        std::chrono::nanoseconds latency{};
        while ((latency = sound.LastStartLatency()).count() == 0)
            QThread::usleep(100);
        sound.Stop();
        const double s = std::chrono::duration<double>(latency).count();
        worst = std::max(worst, s);
        state.SetIterationTime(s);
        QThread::usleep(3700); // land at a different phase of the device's period next time
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_RequestToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The part of that path that is ours alone: reading and converting one clip to device frames.
void BM_ConvertClip(benchmark::State& state) {
    const QByteArray clip = FindResource(QStringLiteral("Wavefile"), QStringLiteral("WAVEFILE_17"));
    for (auto _ : state) {
        const WaveResult r = ParseWave(clip);
        benchmark::DoNotOptimize(ConvertToDevice(*r.image, 48000, 2));
    }
}
BENCHMARK(BM_ConvertClip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
