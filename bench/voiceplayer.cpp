// SPDX-License-Identifier: GPL-3.0-or-later
// Plays spoken times through the clock's own PulseAudio back end and records what the server makes
// of them, for bench/measure-voice --pulse: the back end converts the clips (u8, 11,025 Hz) to the
// sink's rate, and the recording of the sink's monitor is what a listener hears.
//   mivora_voiceplayer LIST SHARD SHARDS
// LIST holds mivora_voicephrases' lines ("H:MM<TAB>FILE<TAB>CLIP CLIP ..."); every SHARDS-th line
// from line SHARD on (counted from 0) is played, its clips one after the other as the announcer
// plays them, and FILE is replaced by the recording: 48 kHz, stereo, 16 bit, from the first frame of
// sound to the last, as mivora_voicephrases writes a phrase (the recogniser is sensitive to how much
// silence surrounds a phrase, so both must give it the same). PULSE_SERVER names the server; its
// sink's monitor is recorded with parec.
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
#include <utility>

using namespace mivora;

namespace {

// Recorded before the first clip and after the last one.
constexpr int kLeadMs = 400;
constexpr qsizetype kBytesPerMs = 48 * 4;

// The frames from the first one that is not silent to the one after the last that is not.
std::pair<qsizetype, qsizetype> Sounding(const QByteArray& pcm) {
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype frames = pcm.size() / 4;
    const auto silent = [&](qsizetype f) { return s[2 * f] == 0 && s[2 * f + 1] == 0; };
    qsizetype first = 0, last = frames;
    while (first < frames && silent(first))
        ++first;
    while (last > first && silent(last - 1))
        --last;
    return {first, last};
}

// Records FILE while the clips play, from kLeadMs of what the monitor gave before them until
// kLeadMs after the last, and keeps the sound of it; false when the recorder fails, and when the
// sound is not wholly inside the recording (its start or end may be lost).
bool Record(PulseSound& sound, const QString& file, const QStringList& clips) {
    // The sink renders as far ahead as its most hurried client lets it, the recorder here, and
    // rewinds over that much to start a new stream at once; the monitor cannot take back what it
    // has passed on, so up to the recorder's latency of a phrase's first frames is missing from
    // the recording, though the sink plays them. 20 ms cost the first "s" of "six" half its length.
    QProcess recorder;
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=2"), QStringLiteral("--format=s16le"),
                    QStringLiteral("--latency-msec=5"), QStringLiteral("--raw")});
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
    const auto [first, last] = Sounding(pcm);
    if (first == last || first == 0 || last == pcm.size() / 4) {
        std::fprintf(stderr, "mivora_voiceplayer: %s: the sound is not inside the recording\n",
                     qPrintable(file));
        return false;
    }
    const QByteArray heard = pcm.mid(first * 4, (last - first) * 4);
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(test::PcmWave(heard, 48000, 16, 2)) == 44 + heard.size();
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
