// SPDX-License-Identifier: GPL-3.0-or-later
// How soon a sound reaches a PulseAudio server (a private one with a null sink, made here): from
// the play request to its first frames written to the server, with the context kept connected and
// a stream still open from the sound before, with the stream ended again, and with no context yet
// (a new connection, as the first sound of a run has it).
#include "base/resources.h"
#include "platform/sound_pulse.h"
#include "pulse_server.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <chrono>
#include <cstdlib>
#include <memory>

using namespace mivora;

namespace {

// Stopped as the program ends.
test::PulseServer& Server() {
    static test::PulseServer server;
    static const bool started = [] {
        if (!server.Start())
            std::abort();
        return true;
    }();
    (void)started;
    return server;
}

const QByteArray& Clip() {
    static const QByteArray clip = FindResource(QStringLiteral("Wavefile"), QStringLiteral("WAVEFILE_3"));
    return clip;
}

// The start of one asynchronous sound on `sound`, waited for; then its end.
double StartSeconds(PulseSound& sound) {
    sound.PlayMemory(Clip(), SND_ASYNC | SND_MEMORY);
    while (sound.LastStartLatency().count() == 0)
        QThread::usleep(100);
    const double seconds = std::chrono::duration<double>(sound.LastStartLatency()).count();
    sound.Stop();
    return seconds;
}

void BM_StartStreamOpen(benchmark::State& state) {
    Server();
    PulseSound sound;
    (void)sound.Connect();
    StartSeconds(sound);
    for (auto _ : state) {
        // The sound before has ended and its stream is still there.
        if (!sound.PlayMemory(Clip(), SND_SYNC | SND_MEMORY))
            state.SkipWithError("no sound");
        state.SetIterationTime(StartSeconds(sound));
    }
}
BENCHMARK(BM_StartStreamOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartStreamClosed(benchmark::State& state) {
    Server();
    PulseSound sound;
    (void)sound.Connect();
    for (auto _ : state) {
        state.PauseTiming();
        while (sound.StreamOpen())
            QThread::msleep(20);
        state.ResumeTiming();
        state.SetIterationTime(StartSeconds(sound));
    }
}
BENCHMARK(BM_StartStreamClosed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartNotConnected(benchmark::State& state) {
    Server();
    for (auto _ : state) {
        PulseSound sound;
        state.SetIterationTime(StartSeconds(sound));
    }
}
BENCHMARK(BM_StartNotConnected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The program's CPU time for one saying of three clips ("12", "50", "3") through the kept
// connection, its stream ended between sayings as between the minute's announcements: every
// thread of the program, the main loop's included; the server's not.
void BM_SayingCpu(benchmark::State& state) {
    Server();
    PulseSound sound;
    (void)sound.Connect();
    QList<QByteArray> clips;
    for (const char* name : {"WAVEFILE_12", "WAVEFILE_50", "WAVEFILE_3"})
        clips << FindResource(QStringLiteral("Wavefile"), QLatin1String(name));
    for (auto _ : state) {
        sound.PlayMemorySequence(clips);
        state.PauseTiming();
        while (sound.StreamOpen())
            QThread::msleep(20);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SayingCpu)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
