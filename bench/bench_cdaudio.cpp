// SPDX-License-Identifier: GPL-3.0-or-later
// The CD device's costs: the CPU a minute of music takes when played from a disc image, against
// the same music played from a wave through the sound service (the target: at most 1.5 times),
// and the time from Play to the first frame of music handed to the device (target: under 100 ms).
// SDL's dummy driver (or SDL_AUDIODRIVER from the environment) paces the device like a sound card.
// The image is made by tools/make-cd-image (sox).
#include "base/cdaudio.h"
#include "bench_sound.h"
#include "pcmwave.h"
#include "platform/sound_sdl.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <chrono>
#include <cstdlib>
#include <sys/resource.h>

using namespace mivora;
using bench::Device;
using Steady = std::chrono::steady_clock;

namespace {

const QString& Image() {
    static QTemporaryDir dir;
    static const QString cue = [] {
        const QString tool = QStringLiteral(MIVORA_SOURCE_DIR "/tools/make-cd-image");
        if (std::system(QFile::encodeName(tool + QLatin1Char(' ') + dir.path()).constData()) != 0)
            std::abort();
        return dir.filePath(QStringLiteral("disc.cue"));
    }();
    return cue;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The image's audio as a RIFF image of 44.1 kHz 16-bit stereo.
QByteArray ImageAsWave() {
    QFile bin(QString(Image()).replace(QStringLiteral(".cue"), QStringLiteral(".bin")));
    if (!bin.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray data = bin.readAll();
    return test::PcmWave(data, kMusicRate, 16, 2);
}

constexpr double kImageSeconds = 8.0;

void WaitWhile(const std::function<bool()>& busy) {
    while (busy()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}

void BM_CdCpuPerMinuteAgainstWave(benchmark::State& state) {
    SdlSound& sound = Device();
    const QByteArray wave = ImageAsWave();
    const std::unique_ptr<CdAudio> cd = MakeCdAudio();
    if (!cd->Open(Image()))
        std::abort();
    double ratio = 0, cdPerMinute = 0, wavePerMinute = 0;
    for (auto _ : state) {
        double t = CpuSeconds();
        sound.PlayMemory(wave, SND_ASYNC | SND_MEMORY);
        WaitWhile([&] { return sound.Playing(); });
        wavePerMinute = (CpuSeconds() - t) * 60 / kImageSeconds;
        t = CpuSeconds();
        cd->Play(Tmsf(1));
        WaitWhile([&] { return cd->Mode() == CdMode::Playing; });
        cdPerMinute = (CpuSeconds() - t) * 60 / kImageSeconds;
        ratio = cdPerMinute / wavePerMinute;
    }
    state.counters["cd_cpu_ms_per_min"] = cdPerMinute * 1000;
    state.counters["wave_cpu_ms_per_min"] = wavePerMinute * 1000;
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_CdCpuPerMinuteAgainstWave)->Iterations(1)->Unit(benchmark::kSecond);

// From Play, the device closed as after a silence, to the first frame of music taken by it.
void BM_CdPlayToFirstFrame(benchmark::State& state) {
    SdlSound& sound = Device();
    const std::unique_ptr<CdAudio> cd = MakeCdAudio();
    if (!cd->Open(Image()))
        std::abort();
    for (auto _ : state) {
        WaitWhile([&] { return sound.DeviceOpen(); });
        const auto start = Steady::now();
        cd->Play(Tmsf(2));
        while (cd->Mode() == CdMode::Playing && sound.MusicPlayedFrames() == 0)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
        cd->Stop();
    }
}
BENCHMARK(BM_CdPlayToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
