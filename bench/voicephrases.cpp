// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the spoken time for every minute of the 12-hour dial (or, with --hour24, of the day in the
// 24-hour wording) as the sound device would receive it, for bench/measure-voice to put through a
// speech recogniser.
//   mivora_voicephrases [--clips DIR] [--buffer FRAMES] [--hour24] OUTDIR
// The announcer itself chooses the clips: it runs with a recording sound service, and the clips it
// asked for are then read, from the embedded resources or from DIR/NAME.wav, converted to the
// device format and joined as the sound service plays synchronous sounds back to back: each clip
// starts at the first device buffer after the one that carried the previous clip's last frame, so
// the join is the previous clip's own tail plus silence up to that boundary.
// Each phrase is OUTDIR/H_MM.wav (48 kHz, stereo, 16 bit); stdout gets one line per phrase:
// "H:MM<TAB>FILE<TAB>CLIP CLIP ...".
#include "base/resources.h"
#include "base/wave.h"
#include "engine/announcer.h"
#include "engine/clocktick.h"
#include "pcmwave.h"
#include "platform/sound_sdl.h"
#include "platform/wave_convert.h"
#include "recording_sound.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace mivora;

namespace {

// What the sound service asks of its device (kDeviceRate, kDeviceBufferFrames): stereo.
constexpr int kDeviceChannels = 2;
constexpr int kBytesPerFrame = 2 * kDeviceChannels;

class ClipSource {
public:
    explicit ClipSource(QString dir) : dir_(std::move(dir)) {}

    // The clip in device frames; nullopt (with a message on stderr) when it cannot be had.
    [[nodiscard]] std::optional<QByteArray> Frames(const QString& name) {
        if (const auto it = cache_.constFind(name); it != cache_.constEnd())
            return *it;
        QByteArray bytes;
        if (dir_.isEmpty()) {
            bytes = FindResource(QStringLiteral("Wavefile"), name);
        } else {
            QFile file(QDir(dir_).filePath(name + QStringLiteral(".wav")));
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        const WaveResult parsed = ParseWave(bytes);
        if (!parsed.image) {
            std::fprintf(stderr, "mivora_voicephrases: clip %s: %s\n", qPrintable(name),
                         bytes.isEmpty() ? "not found" : qPrintable(parsed.error));
            return std::nullopt;
        }
        const QByteArray frames = ConvertToDevice(*parsed.image, kDeviceRate, kDeviceChannels);
        if (frames.isEmpty()) {
            std::fprintf(stderr, "mivora_voicephrases: clip %s cannot be converted\n", qPrintable(name));
            return std::nullopt;
        }
        cache_.insert(name, frames);
        return frames;
    }

private:
    QString dir_;
    QHash<QString, QByteArray> cache_;
};

// The embedded clips the announcer asks for at hour:minute, in order: hour 1..12 on the dial, or
// 0..23 in the 24-hour wording.
QStringList ClipsOf(int hour, int minute, bool hour24) {
    test::RecordingSound sound;
    ClockSettings settings;
    settings.PlayVoice = true;
    settings.PlayWave = false;
    if (hour24) {
        settings.Voice.Hour24 = true;
        AnnounceTime(settings, VoicePack{}, QTime(hour, minute));
        return sound.Heard();
    }
    const MinuteSplit split = SplitMinute(minute);
    AnnounceTime(settings, hour, minute, split.Tens, split.Ones);
    return sound.Heard();
}

QByteArray Join(const QList<QByteArray>& clips, int bufferFrames) {
    const qsizetype bufferBytes = qsizetype(bufferFrames) * kBytesPerFrame;
    QByteArray out;
    for (const QByteArray& clip : clips) {
        const qsizetype gap = (bufferBytes - out.size() % bufferBytes) % bufferBytes;
        out.append(gap, '\0');
        out.append(clip);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the spoken time of all 720 minutes of the dial."));
    parser.addHelpOption();
    const QCommandLineOption clipsOption(
        QStringLiteral("clips"),
        QStringLiteral("Read the clips from DIR/NAME.wav instead of the embedded ones."),
        QStringLiteral("DIR"));
    const QCommandLineOption bufferOption(
        QStringLiteral("buffer"), QStringLiteral("Device buffer in frames (default: the sound service's)."),
        QStringLiteral("FRAMES"), QString::number(kDeviceBufferFrames));
    const QCommandLineOption hour24Option(
        QStringLiteral("hour24"), QStringLiteral("The 1,440 minutes of the day in the 24-hour wording."));
    parser.addOption(clipsOption);
    parser.addOption(bufferOption);
    parser.addOption(hour24Option);
    parser.addPositionalArgument(QStringLiteral("OUTDIR"), QStringLiteral("Where the phrases go."));
    parser.process(app);

    bool ok = false;
    const int bufferFrames = parser.value(bufferOption).toInt(&ok);
    if (!ok || bufferFrames < 1 || bufferFrames > kDeviceRate) {
        std::fprintf(stderr, "mivora_voicephrases: --buffer wants 1 to %d frames, not '%s'\n", kDeviceRate,
                     qPrintable(parser.value(bufferOption)));
        return 2;
    }
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }
    const QDir out(parser.positionalArguments().constFirst());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "mivora_voicephrases: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    ClipSource source(parser.value(clipsOption));
    const bool hour24 = parser.isSet(hour24Option);
    for (int hour = hour24 ? 0 : 1; hour <= (hour24 ? 23 : 12); ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
            const QStringList names = ClipsOf(hour, minute, hour24);
            QList<QByteArray> clips;
            for (const QString& name : names) {
                const std::optional<QByteArray> frames = source.Frames(name);
                if (!frames)
                    return 1;
                clips.append(*frames);
            }
            const QString file =
                out.filePath(QStringLiteral("%1_%2.wav").arg(hour).arg(minute, 2, 10, QLatin1Char('0')));
            QSaveFile save(file);
            if (!save.open(QIODevice::WriteOnly) ||
                save.write(test::PcmWave(Join(clips, bufferFrames), kDeviceRate, 16, kDeviceChannels)) < 0 ||
                !save.commit()) {
                std::fprintf(stderr, "mivora_voicephrases: cannot write %s: %s\n", qPrintable(file),
                             qPrintable(save.errorString()));
                return 1;
            }
            std::printf("%d:%02d\t%s\t%s\n", hour, minute, qPrintable(file), qPrintable(names.join(u' ')));
        }
    }
    return 0;
}
