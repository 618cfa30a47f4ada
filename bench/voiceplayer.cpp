// SPDX-License-Identifier: GPL-3.0-or-later
// Plays spoken times through the clock's own PulseAudio back end and records what the server makes
// of them, for bench/measure-voice --pulse: the server converts the clips (u8, 11,025 Hz) to its
// sink's rate, and the recording of the sink's monitor is what a listener hears.
//   mivora_voiceplayer LIST SHARD SHARDS
// LIST holds mivora_voicephrases' lines ("H:MM<TAB>FILE<TAB>CLIP CLIP ..."); every SHARDS-th line
// from line SHARD on (counted from 0) is played, its clips one after the other as the announcer
// plays them, and FILE is replaced by the recording: 48 kHz, stereo, 16 bit, from a moment before
// the first clip until a moment after the last. PULSE_SERVER names the server; its sink's monitor
// is recorded with parec.
#include "base/resources.h"
#include "pcmwave.h"
#include "platform/sound_pulse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <cstdio>
#include <cstring>

using namespace mivora;

namespace {

// Recorded before the first clip and after the last one.
constexpr int kLeadMs = 400;
constexpr qsizetype kBytesPerMs = 48 * 4;

// Records FILE while the clips play, from kLeadMs of what the monitor gave before them until
// kLeadMs after the last; false when the recorder fails.
bool Record(PulseSound& sound, const QString& file, const QStringList& clips) {
    QProcess recorder;
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=2"), QStringLiteral("--format=s16le"),
                    QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
    if (!recorder.waitForStarted())
        return false;
    // Played only once the recording runs, so that nothing of the first clip is lost.
    QByteArray pcm;
    while (pcm.size() < kLeadMs * kBytesPerMs) {
        if (!recorder.waitForReadyRead(5000))
            return false;
        pcm += recorder.readAllStandardOutput();
    }
    pcm = pcm.right(kLeadMs * kBytesPerMs);
    // The monitor gives samples at the pace they are played: the phrase's time, in bytes, is how
    // much more to record.
    QElapsedTimer played;
    played.start();
    for (const QString& clip : clips)
        sound.PlayMemory(FindResource(QStringLiteral("Wavefile"), clip), SND_MEMORY);
    while (sound.Playing())
        QThread::msleep(5);
    const qsizetype wanted = pcm.size() + (played.elapsed() + kLeadMs) * kBytesPerMs;
    while (pcm.size() < wanted && recorder.waitForReadyRead(5000))
        pcm += recorder.readAllStandardOutput();
    recorder.terminate();
    recorder.waitForFinished(5000);
    pcm.truncate(std::min(pcm.size(), wanted) / 4 * 4);
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(test::PcmWave(pcm, 48000, 16, 2)) == 44 + pcm.size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok1 = false, ok2 = false;
    const int shard = args.size() == 4 ? args[2].toInt(&ok1) : -1;
    const int shards = args.size() == 4 ? args[3].toInt(&ok2) : 0;
    if (!ok1 || !ok2 || shards < 1 || shard < 0 || shard >= shards) {
        std::fprintf(stderr, "usage: mivora_voiceplayer LIST SHARD SHARDS\n");
        return 2;
    }
    QFile list(args[1]);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "mivora_voiceplayer: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    PulseSound sound;
    QString why;
    if (!sound.Connect(&why)) {
        std::fprintf(stderr, "mivora_voiceplayer: no sound server: %s\n", qPrintable(why));
        return 1;
    }
    // The sink renders, and its monitor gives samples, only while something plays into it: a
    // stream of silence keeps both going, so that a recording starts at once and has no breaks.
    QProcess silence;
    silence.start(QStringLiteral("pacat"),
                  {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                   QStringLiteral("--channels=2"), QStringLiteral("/dev/zero")});
    if (!silence.waitForStarted()) {
        std::fprintf(stderr, "mivora_voiceplayer: pacat does not start\n");
        return 1;
    }
    int line = -1;
    int status = 0;
    while (!list.atEnd()) {
        const QStringList fields = QString::fromUtf8(list.readLine()).trimmed().split(u'\t');
        if (++line % shards != shard || fields.size() != 3)
            continue;
        if (!Record(sound, fields[1], fields[2].split(u' ', Qt::SkipEmptyParts))) {
            std::fprintf(stderr, "mivora_voiceplayer: parec did not record %s\n", qPrintable(fields[1]));
            status = 1;
            break;
        }
    }
    silence.terminate();
    silence.waitForFinished(5000);
    return status;
}
