// SPDX-License-Identifier: GPL-3.0-or-later
// The sound service on a private PulseAudio server with a null sink: what a user would hear is the
// sink's monitor, recorded with parec.
#include "pcmwave.h"
#include "platform/sound_pulse.h"
#include "pulse_server.h"
#include "tones.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <QScopeGuard>

#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <numbers>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace mivora;

namespace {

// A RIFF image of noise at the sink's rate and layout: no stretch of it repeats, so where it is
// heard is where it was placed.
QByteArray NoiseWave(double seconds, quint32 seed) {
    const auto frames = qsizetype(seconds * test::kSinkRate);
    QByteArray data(frames * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < frames * 2; ++i) {
        seed = seed * 1664525u + 1013904223u;
        qToLittleEndian(qint16(int(seed >> 16) % 12000 - 6000 + (seed >> 31 ? 1 : 0)), data.data() + i * 2);
    }
    return test::PcmWave(data, test::kSinkRate, 16, 2);
}

// A RIFF image of a sine: `bits` 8 (unsigned) or 16, mono or stereo.
QByteArray SineWave(double hz, double seconds, int rate, int bits, int channels, double amplitude = 0.5) {
    const auto frames = qsizetype(seconds * rate);
    const int bytesPerSample = bits / 8;
    QByteArray data(frames * channels * bytesPerSample, Qt::Uninitialized);
    for (qsizetype i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate);
        for (int c = 0; c < channels; ++c) {
            const qsizetype at = (i * channels + c) * bytesPerSample;
            if (bits == 8)
                data[at] = char(quint8(std::lround(128 + 127 * v)));
            else
                qToLittleEndian(qint16(std::lround(32767 * v)), data.data() + at);
        }
    }
    return test::PcmWave(data, rate, bits, channels);
}

// The frames a 48 kHz stereo 16-bit image reaches the sink as: its samples unchanged.
QByteArray Samples(const QByteArray& wave) {
    return wave.mid(44);
}

// The longest run of frames quieter than `floor` in `frames`, from `from` to `to`.
qsizetype LongestQuiet(const QByteArray& frames, qsizetype from, qsizetype to, int floor = 300) {
    const auto* s = reinterpret_cast<const qint16*>(frames.constData());
    qsizetype run = 0, longest = 0;
    for (qsizetype i = from; i < to; ++i) {
        run = std::abs(s[2 * i]) < floor ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The last frame of `frames` that is not silent, -1 when all are.
qsizetype LastSound(const QByteArray& frames) {
    const auto* s = reinterpret_cast<const quint32*>(frames.constData());
    for (qsizetype i = frames.size() / 4 - 1; i >= 0; --i)
        if (s[i] != 0)
            return i;
    return -1;
}

constexpr double kFramesPerMs = test::kSinkRate / 1000.0;

// How `frames` is heard in `heard`: where its first frame would be, and how many of its frames
// at either end are missing from the recording. The monitor that records the null sink cannot
// take back what it has passed on when the sink rewinds, so up to the recorder's latency (5 ms) of
// a sound's edges may be missing from the recording though the sink renders them; what is heard between is
// compared sample for sample.
struct Hearing {
    bool heard = false;
    qsizetype at = 0; // may be before the recording's start when its first frames are missing
    qsizetype lostHead = 0;
    qsizetype lostTail = 0;
    [[nodiscard]] bool Whole(double toleranceMs = 10) const {
        return heard && lostHead <= toleranceMs * kFramesPerMs && lostTail <= toleranceMs * kFramesPerMs;
    }
    [[nodiscard]] QByteArray Text() const {
        return QStringLiteral("heard %1, %2 ms lost at the start, %3 at the end")
            .arg(heard)
            .arg(lostHead / kFramesPerMs)
            .arg(lostTail / kFramesPerMs)
            .toUtf8();
    }
};

Hearing Heard(const QByteArray& heard, const QByteArray& frames) {
    const qsizetype n = frames.size() / 4, m = heard.size() / 4;
    const qsizetype piece = std::min<qsizetype>(n, qsizetype(10 * kFramesPerMs));
    const qsizetype middle = std::min<qsizetype>(n - piece, qsizetype(15 * kFramesPerMs));
    const qsizetype found = heard.indexOf(frames.mid(middle * 4, piece * 4));
    if (found < 0 || found % 4)
        return {};
    const auto* h = reinterpret_cast<const quint32*>(heard.constData());
    const auto* f = reinterpret_cast<const quint32*>(frames.constData());
    const qsizetype shift = found / 4 - middle; // heard index of frame 0
    qsizetype head = middle, tail = middle + piece;
    while (head > 0 && shift + head - 1 >= 0 && h[shift + head - 1] == f[head - 1])
        --head;
    while (tail < n && shift + tail < m && h[shift + tail] == f[tail])
        ++tail;
    return {true, shift, head, n - tail};
}
} // namespace

class TestSoundPulse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void soundAfterIdlePauseIsHeardWholeFromItsFirstFrame();
    void announcementClipsJoinWithoutGap_data();
    void announcementClipsJoinWithoutGap();
    void aVoiceClipKeepsTheTopOfItsBand();
    void newSoundCutsTheOld();
    void noStopIsDroppedWhilePlaying();
    void aLoopPlaysUntilStopped();
    void unplayableGivesTheDefaultUnlessNoDefault();
    void musicAndVoiceAtOnceTheMusicUnbroken();
    void theMixerShowsEachStreamByName();
    void serverKilledAndRestartedBetweenTwoSounds();
    void musicGoesOnAcrossTheServersRestart();
    void aServerThatDoesNotAnswerIsNotWaitedForAtEverySound(); // last: sounds stay silent a while

private:
    // What the sink played while `action` ran and until the sound it started was heard; the
    // recording offset (in frames) at the start comes back in *start.
    template <typename F> QByteArray Capture(F action, qsizetype* start = nullptr);
    [[nodiscard]] bool WaitStreamClosed(int ms) const;
    std::unique_ptr<test::PulseServer> server_;
    std::unique_ptr<test::PulseRecorder> recorder_;
    std::unique_ptr<PulseSound> sound_;
};

void TestSoundPulse::initTestCase() {
    server_ = std::make_unique<test::PulseServer>();
    QVERIFY2(server_->Start(), qPrintable(server_->Log()));
    recorder_ =
        std::make_unique<test::PulseRecorder>(*server_, server_->Folder() + QStringLiteral("/heard.raw"));
    QVERIFY(recorder_->Ok());
    sound_ = std::make_unique<PulseSound>();
    QString why;
    QVERIFY2(sound_->Connect(&why), qPrintable(why));
}

void TestSoundPulse::cleanupTestCase() {
    sound_.reset();
    recorder_.reset();
    server_.reset();
}

template <typename F> QByteArray TestSoundPulse::Capture(F action, qsizetype* start) {
    QThread::msleep(50);
    const qsizetype from = recorder_->Size();
    if (start)
        *start = 0;
    action();
    QElapsedTimer waited;
    waited.start();
    while (sound_->Playing() && waited.elapsed() < 5000)
        QThread::msleep(5);
    // The recorder's own latency.
    QThread::msleep(150);
    return recorder_->Bytes().mid(from);
}

bool TestSoundPulse::WaitStreamClosed(int ms) const {
    QElapsedTimer waited;
    waited.start();
    while (sound_->StreamOpen() && waited.elapsed() < ms)
        QThread::msleep(5);
    return !sound_->StreamOpen();
}

void TestSoundPulse::soundAfterIdlePauseIsHeardWholeFromItsFirstFrame() {
    const QByteArray wave = NoiseWave(0.4, 1);
    const QByteArray frames = Samples(wave);
    QVERIFY(WaitStreamClosed(int(kStreamLinger.count()) + 3000));
    QThread::msleep(1500); // the sink idles and renders ahead
    const int openings = sound_->StreamOpenings();
    qint64 ms = 0;
    const QByteArray heard = Capture([&] {
        QElapsedTimer t;
        t.start();
        QVERIFY(sound_->PlayMemory(wave, SND_SYNC | SND_MEMORY));
        ms = t.elapsed();
    });
    QCOMPARE(sound_->StreamOpenings(), openings + 1);
    const Hearing h = Heard(heard, frames);
    qInfo("missing from the recording: %.1f ms at the start, %.1f ms at the end", h.lostHead / kFramesPerMs,
          h.lostTail / kFramesPerMs);
    QVERIFY2(h.Whole(), "the sound is not heard whole");
    QVERIFY(test::FirstSound(heard) == h.at + h.lostHead);
    // It starts soon after the request (the recorder adds its own few milliseconds), and the
    // synchronous request lasts until it has been heard, but for the join.
    const double startMs = h.at / kFramesPerMs;
    qInfo("0.4 s sound: heard %.0f ms after the request, the request took %lld ms", startMs, ms);
    QVERIFY2(startMs < 150, qPrintable(QString::number(startMs)));
    QVERIFY2(ms >= 380 && ms < 700, qPrintable(QString::number(ms)));
    // The stream goes after a short silence.
    QVERIFY(WaitStreamClosed(int(kStreamLinger.count()) + 3000));
}

void TestSoundPulse::announcementClipsJoinWithoutGap_data() {
    QTest::addColumn<bool>("asOneSaying");
    QTest::newRow("each clip on its own") << false;
    QTest::newRow("the clips as one saying") << true;
}

void TestSoundPulse::announcementClipsJoinWithoutGap() {
    QFETCH(bool, asOneSaying);
    // Clips as the voice's: 8-bit mono at 11,025 Hz, each played synchronously after the other.
    const QList<QByteArray> clips = {SineWave(440, 0.3, 11025, 8, 1), SineWave(660, 0.3, 11025, 8, 1),
                                     SineWave(880, 0.3, 11025, 8, 1)};
    QVERIFY(WaitStreamClosed(int(kStreamLinger.count()) + 3000)); // the row before's
    const int openings = sound_->StreamOpenings();
    QElapsedTimer took;
    const QByteArray heard = Capture([&] {
        took.start();
        if (asOneSaying) {
            sound_->PlayMemorySequence(clips);
        } else {
            for (const QByteArray& clip : clips)
                QVERIFY(sound_->PlayMemory(clip, SND_SYNC | SND_MEMORY));
        }
        QVERIFY2(took.elapsed() >= 850, qPrintable(QString::number(took.elapsed()))); // until heard
    });
    QCOMPARE(sound_->StreamOpenings(), openings + 1); // one stream for the announcement
    const qsizetype first = test::FirstSound(heard), last = LastSound(heard);
    QVERIFY(first >= 0);
    const double lengthMs = (last - first) / kFramesPerMs;
    const double gapMs = LongestQuiet(heard, first, last) / kFramesPerMs;
    qInfo("three 0.3 s clips: heard over %.1f ms, longest quiet %.1f ms", lengthMs, gapMs);
    QVERIFY2(gapMs < 10, qPrintable(QString::number(gapMs)));
    QVERIFY2(lengthMs > 885 && lengthMs < 930, qPrintable(QString::number(lengthMs)));
    for (int i = 0; i < 3; ++i) {
        const QByteArray middle =
            heard.mid((first + qsizetype((0.1 + 0.3 * i) * test::kSinkRate)) * 4, 4800 * 4);
        QVERIFY(test::ToneLevel(middle, test::kSinkRate, 440 + 220 * i) > 0.4);
    }
}

// The voice's clips are 8-bit at 11,025 Hz and their "s" lies at 4 to 5.5 kHz: a tone up there is
// heard as loud as one at 1 kHz, with no image above 5.5 kHz.
void TestSoundPulse::aVoiceClipKeepsTheTopOfItsBand() {
    const auto levelOf = [&](double hz, double at) {
        const QByteArray wave = SineWave(hz, 0.5, 11025, 8, 1, 0.7);
        const QByteArray heard = Capture([&] { QVERIFY(sound_->PlayMemory(wave, SND_SYNC | SND_MEMORY)); });
        const qsizetype first = test::FirstSound(heard);
        return first < 0 ? 0.0
                         : test::ToneLevel(heard.mid((first + 4800) * 4, 14400 * 4), test::kSinkRate, at);
    };
    const double low = levelOf(1000, 1000), high = levelOf(5000, 5000), image = levelOf(5000, 11025 - 5000);
    qInfo("1 kHz heard at %.3f, 5 kHz at %.3f, its image at 6,025 Hz at %.5f", low, high, image);
    QVERIFY(low > 0.6);
    QVERIFY2(std::abs(20 * std::log10(high / low)) < 0.5, "the top of the band is not heard whole");
    QVERIFY2(20 * std::log10(image / low + 1e-9) < -50, "an image above the band");
}

void TestSoundPulse::newSoundCutsTheOld() {
    const QByteArray longOne = NoiseWave(0.5, 2);
    const QByteArray shortOne = NoiseWave(0.1, 3);
    const QByteArray heard = Capture([&] {
        QVERIFY(sound_->PlayMemory(longOne, SND_ASYNC | SND_MEMORY));
        QVERIFY(sound_->Playing());
        QThread::msleep(150);
        QVERIFY(sound_->PlayMemory(shortOne, SND_ASYNC | SND_MEMORY));
    });
    const Hearing cut = Heard(heard, Samples(longOne));
    QVERIFY(cut.heard);
    QVERIFY2(cut.lostTail > 0.3 * test::kSinkRate, qPrintable(QString::number(cut.lostTail)));
    QVERIFY(Heard(heard, Samples(shortOne)).Whole());
    // An empty request stops what plays.
    const QByteArray stopped = Capture([&] {
        QVERIFY(sound_->PlayMemory(longOne, SND_ASYNC | SND_MEMORY));
        QThread::msleep(100);
        QVERIFY(!sound_->PlayFile(QString(), SND_ASYNC));
        QVERIFY(!sound_->Playing());
    });
    QVERIFY(!stopped.contains(Samples(longOne).mid(Samples(longOne).size() - 4800 * 4)));
}

void TestSoundPulse::noStopIsDroppedWhilePlaying() {
    const QByteArray tone = NoiseWave(0.3, 4);
    const QByteArray other = NoiseWave(0.1, 5);
    const QByteArray heard = Capture([&] {
        QVERIFY(sound_->PlayMemory(tone, SND_ASYNC | SND_MEMORY));
        QThread::msleep(50);
        QVERIFY(!sound_->PlayMemory(other, SND_ASYNC | SND_MEMORY | SND_NOSTOP));
    });
    QVERIFY2(Heard(heard, Samples(tone)).Whole(), Heard(heard, Samples(tone)).Text());
    QVERIFY(!Heard(heard, Samples(other)).heard);
    // Once quiet, the same request plays.
    QVERIFY(sound_->PlayMemory(other, SND_SYNC | SND_MEMORY | SND_NOSTOP));
}

void TestSoundPulse::aLoopPlaysUntilStopped() {
    const QByteArray piece = NoiseWave(0.1, 8);
    const QByteArray heard = Capture([&] {
        QVERIFY(sound_->PlayMemory(piece, SND_ASYNC | SND_LOOP | SND_MEMORY));
        QThread::msleep(int(kStreamLinger.count()) + 300);
        QVERIFY(sound_->Playing());
        QVERIFY(sound_->StreamOpen());
        sound_->Stop();
        QVERIFY(!sound_->Playing());
    });
    // Back to back, piece after piece.
    const QByteArray frames = Samples(piece);
    const Hearing h = Heard(heard, frames);
    QVERIFY2(h.heard, h.Text());
    int whole = 0;
    for (qsizetype at = h.at + frames.size() / 4; at + frames.size() / 4 <= heard.size() / 4;
         at += frames.size() / 4)
        whole += heard.mid(at * 4, frames.size()) == frames ? 1 : 0;
    QVERIFY2(whole >= 5, qPrintable(QString::number(whole)));
    QVERIFY(WaitStreamClosed(int(kStreamLinger.count()) + 3000));
}

void TestSoundPulse::unplayableGivesTheDefaultUnlessNoDefault() {
    qint64 ms = 0;
    const QByteArray heard = Capture([&] {
        QElapsedTimer t;
        t.start();
        QVERIFY(sound_->PlayFile(QStringLiteral("/nowhere.wav"), SND_SYNC));
        ms = t.elapsed();
    });
    // The chime: 0.48 s.
    const qsizetype first = test::FirstSound(heard), last = LastSound(heard);
    QVERIFY(first >= 0);
    QVERIFY2((last - first) / kFramesPerMs > 400, qPrintable(QString::number((last - first) / kFramesPerMs)));
    QVERIFY2(ms >= 460, qPrintable(QString::number(ms)));
    const QByteArray silent = Capture([&] {
        QElapsedTimer t;
        t.start();
        QVERIFY(!sound_->PlayFile(QStringLiteral("/nowhere.wav"), SND_SYNC | SND_NODEFAULT));
        QVERIFY(t.elapsed() < 30);
    });
    QCOMPARE(test::FirstSound(silent), -1);
}

void TestSoundPulse::musicAndVoiceAtOnceTheMusicUnbroken() {
    const QByteArray voice = SineWave(440, 0.25, 22050, 16, 1, 0.6);
    QVERIFY(sound_->StartMusic());
    const qsizetype from = recorder_->Size();
    const QByteArray music = test::SineFrames(1323, 1.5, kMusicRate, 0.25);
    std::future<bool> fed = std::async(std::launch::async, [&] {
        constexpr qsizetype chunk = kMusicRate / 10 * 4;
        for (qsizetype at = 0; at < music.size(); at += chunk)
            if (!sound_->QueueMusic(music.mid(at, chunk)))
                return false;
        return true;
    });
    QThread::msleep(400);
    QVERIFY(sound_->PlayMemory(voice, SND_SYNC | SND_MEMORY));
    QVERIFY(!sound_->PlayFile(QString(), SND_ASYNC)); // stops sounds, not the music
    QVERIFY(fed.get());
    QElapsedTimer waited;
    waited.start();
    while (sound_->MusicQueuedFrames() > 0 && waited.elapsed() < 3000)
        QThread::msleep(10);
    QCOMPARE(sound_->MusicQueuedFrames(), 0);
    QVERIFY(sound_->MusicPlayedFrames() >= kMusicRate * 3 / 2 - 10);
    QThread::msleep(150);
    sound_->StopMusic();
    const QByteArray heard = recorder_->Bytes().mid(from);
    const qsizetype first = test::FirstSound(heard);
    QVERIFY(first >= 0);
    // Twentieths of a second: the music in every one, the voice over it in some.
    const qsizetype window = test::kSinkRate / 20 * 4;
    int withVoice = 0;
    for (int w = 0; w < 29; ++w) {
        const QByteArray part = heard.mid(first * 4 + w * window, window);
        const double level = test::ToneLevel(part, test::kSinkRate, 1323);
        QVERIFY2(level > 0.2 && level < 0.3, qPrintable(QStringLiteral("window %1: %2").arg(w).arg(level)));
        if (test::ToneLevel(part, test::kSinkRate, 440) > 0.5)
            ++withVoice;
    }
    QVERIFY2(withVoice >= 4 && withVoice <= 6, qPrintable(QString::number(withVoice)));
}

void TestSoundPulse::theMixerShowsEachStreamByName() {
    sound_->SetMusicTitle(QStringLiteral("Test Tones"));
    QVERIFY(sound_->StartMusic());
    QVERIFY(sound_->QueueMusic(test::SineFrames(1323, 0.3, kMusicRate)));
    QVERIFY(sound_->PlayMemory(SineWave(440, 0.5, 11025, 8, 1), SND_ASYNC | SND_MEMORY));
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("--server=") + server_->Address(),
                                          QStringLiteral("list"), QStringLiteral("sink-inputs")});
    QVERIFY(pactl.waitForFinished(5000));
    const QString listed = QString::fromUtf8(pactl.readAllStandardOutput());
    sound_->StopMusic();
    sound_->Stop();
    // One entry per stream, each with its name and role, both under the program's name and icon.
    const QStringList inputs = listed.split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts);
    QCOMPARE(inputs.size(), 2);
    QStringList seen;
    for (const QString& input : inputs) {
        QVERIFY2(input.contains(QStringLiteral("application.name = \"Mivora\"")), qPrintable(input));
        QVERIFY2(input.contains(QStringLiteral("application.icon_name = \"mivora\"")), qPrintable(input));
        const auto value = [&](const QString& key) {
            const qsizetype at = input.indexOf(key + QStringLiteral(" = \""));
            return at < 0 ? QString() : input.mid(at + key.size() + 4).section(QLatin1Char('"'), 0, 0);
        };
        seen << value(QStringLiteral("media.role")) + QLatin1Char(':') + value(QStringLiteral("media.name"));
    }
    seen.sort();
    QCOMPARE(seen,
             (QStringList{QStringLiteral("event:Voice and chimes"), QStringLiteral("music:Test Tones")}));
}

void TestSoundPulse::serverKilledAndRestartedBetweenTwoSounds() {
    const QByteArray tone = NoiseWave(0.2, 6);
    QVERIFY(sound_->PlayMemory(tone, SND_SYNC | SND_MEMORY));
    const int connections = sound_->Connections();
    recorder_.reset();
    server_->Kill();
    QVERIFY2(server_->Start(), qPrintable(server_->Log()));
    recorder_ = std::make_unique<test::PulseRecorder>(*server_,
                                                      server_->Folder() + QStringLiteral("/heard-again.raw"));
    QVERIFY(recorder_->Ok());
    QElapsedTimer t;
    const QByteArray heard = Capture([&] {
        t.start();
        QVERIFY(sound_->PlayMemory(tone, SND_SYNC | SND_MEMORY));
    });
    QVERIFY2(Heard(heard, Samples(tone)).Whole(), Heard(heard, Samples(tone)).Text());
    QCOMPARE(sound_->Connections(), connections + 1);
    qInfo("a sound after the server's restart: %lld ms", t.elapsed());
}

void TestSoundPulse::musicGoesOnAcrossTheServersRestart() {
    QVERIFY(sound_->StartMusic());
    const QByteArray music = test::SineFrames(1323, 3.0, kMusicRate, 0.25);
    std::future<bool> fed = std::async(std::launch::async, [&] {
        constexpr qsizetype chunk = kMusicRate / 10 * 4;
        for (qsizetype at = 0; at < music.size(); at += chunk)
            if (!sound_->QueueMusic(music.mid(at, chunk)))
                return false;
        return true;
    });
    QThread::msleep(500);
    recorder_.reset();
    server_->Kill();
    QThread::msleep(400);
    // Unheard, the music still runs at the pace of the ear.
    const qint64 played = sound_->MusicPlayedFrames();
    QThread::msleep(300);
    const qint64 later = sound_->MusicPlayedFrames();
    QVERIFY2(later - played > kMusicRate / 10, qPrintable(QStringLiteral("%1 %2").arg(played).arg(later)));
    QVERIFY2(server_->Start(), qPrintable(server_->Log()));
    recorder_ = std::make_unique<test::PulseRecorder>(*server_,
                                                      server_->Folder() + QStringLiteral("/heard-music.raw"));
    QVERIFY(recorder_->Ok());
    QVERIFY(fed.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
    QVERIFY(fed.get());
    QThread::msleep(200);
    sound_->StopMusic();
    QCOMPARE(sound_->MusicPlayedFrames(), 0);
    // The rest of it was heard from the new server.
    const QByteArray heard = recorder_->Bytes();
    const qsizetype first = test::FirstSound(heard);
    QVERIFY2(first >= 0, "no music after the restart");
    const double level =
        test::ToneLevel(heard.mid(first * 4, test::kSinkRate / 5 * 4), test::kSinkRate, 1323);
    QVERIFY2(level > 0.2 && level < 0.3, qPrintable(QString::number(level)));
}

void TestSoundPulse::aServerThatDoesNotAnswerIsNotWaitedForAtEverySound() {
    const QByteArray tone = NoiseWave(0.2, 7);
    recorder_.reset();
    server_->Kill();
    // A socket that takes connections and never says a word, as a stopped server's does.
    const QString socket = server_->Folder() + QStringLiteral("/native");
    QFile::remove(socket);
    const int mute = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(mute >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket);
    QVERIFY(size_t(path.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QVERIFY(bind(mute, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(listen(mute, 8) == 0);
    const auto closeMute = qScopeGuard([&] { close(mute); });
    QElapsedTimer t;
    t.start();
    QVERIFY(!sound_->PlayMemory(tone, SND_SYNC | SND_MEMORY));
    const qint64 first = t.elapsed();
    QVERIFY2(first >= kConnectPatience.count() - 50 && first < kConnectPatience.count() + 1000,
             qPrintable(QString::number(first)));
    t.restart();
    QVERIFY(!sound_->PlayMemory(tone, SND_SYNC | SND_MEMORY));
    QVERIFY(!sound_->PlayFile(QStringLiteral("/nowhere.wav"), SND_ASYNC));
    QVERIFY2(t.elapsed() < 100, qPrintable(QString::number(t.elapsed())));
}

QTEST_GUILESS_MAIN(TestSoundPulse)
#include "tst_sound_pulse.moc"
