// SPDX-License-Identifier: GPL-3.0-or-later
// The real sound service on SDL's disk driver: what a user would hear ends up in a pipe, at the
// pace of a real device, while the device is open.
#include "base/resources.h"
#include "platform/sound_sdl.h"
#include "platform/wave_convert.h"
#include "sound_tap.h"
#include "tones.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <future>
#include <memory>

using namespace mivora;

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(FIXTURE_DIR "/wave/") + QLatin1String(name);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Silent(const QByteArray& frames) {
    return frames.count('\0') == frames.size();
}

} // namespace

class TestSoundSdl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void syncPlayLastsTheSound();
    void asyncReturnsAtOnce();
    void newSoundCutsTheOld();
    void noStopIsDroppedWhilePlaying();
    void emptyNameStops();
    void unplayableGivesTheDefault_data();
    void unplayableGivesTheDefault();
    void noDefaultIsSilent();
    void memoryImagePlays();
    void beepIsTheChime();
    void deviceClosesAfterSilence();
    void soundAfterIdlePauseIsHeardWhole();
    void soundsAtTheCloseAreNotLost();
    void musicIsHeard();
    void soundsPlayOverTheMusic();
    void stoppingTheMusicEndsTheFeederAndClosesTheDevice();

private:
    // The device frames of a fixture, as the service must hand them over.
    [[nodiscard]] QByteArray Frames(const QByteArray& wave) const;
    // What reached the file while `action` ran and the sound it started finished.
    template <typename F> QByteArray Capture(F action, int settleMs = 150);
    [[nodiscard]] double Seconds(const QByteArray& frames) const {
        return double(frames.size()) / (2 * sound_->DeviceChannels()) / sound_->DeviceRate();
    }

    // Plays a fixture synchronously: how long the call took, -1 when it played nothing.
    [[nodiscard]] qint64 SyncMs(const char* fixture) const;
    // Waits until the device has closed; false when it has not within `ms`.
    [[nodiscard]] bool WaitClosed(int ms) const;
    // Feeds `frames` of music from a thread of its own, a tenth of a second at a time, as a disc
    // reader does; the result is QueueMusic's last answer.
    [[nodiscard]] std::future<bool> Feed(QByteArray frames) const;
    // Waits until the queued music has been played out and has reached the pipe.
    void Drain() const;
    QTemporaryDir dir_;
    std::unique_ptr<test::SoundTap> tap_;
    std::unique_ptr<SdlSound> sound_;
    QByteArray tone_;  // 0.25 s
    QByteArray short_; // 0.1 s
    QByteArray chime_;
};

void TestSoundSdl::initTestCase() {
    QVERIFY(dir_.isValid());
    tap_ = std::make_unique<test::SoundTap>(dir_.filePath(QStringLiteral("heard.pipe")));
    QVERIFY(tap_->Ok());
    tap_->RouteThisProcess();
    sound_ = std::make_unique<SdlSound>();
    QVERIFY(sound_->Available());
    QCOMPARE(sound_->DeviceChannels(), 2);
    tone_ = Frames(Read(Fixture("tone_250ms.wav")));
    short_ = Frames(Read(Fixture("mono8_11025.wav")));
    chime_ = Frames(FindResource(QStringLiteral("Sound"), QStringLiteral("Chime")));
    QVERIFY(!tone_.isEmpty() && !short_.isEmpty() && !chime_.isEmpty());
}

void TestSoundSdl::cleanupTestCase() {
    sound_.reset();
    tap_.reset();
}

QByteArray TestSoundSdl::Frames(const QByteArray& wave) const {
    const WaveResult r = ParseWave(wave);
    return r.image ? ConvertToDevice(*r.image, sound_->DeviceRate(), sound_->DeviceChannels()) : QByteArray();
}

template <typename F> QByteArray TestSoundSdl::Capture(F action, int settleMs) {
    QThread::msleep(50); // let what came before reach the pipe
    const qsizetype from = tap_->Size();
    action();
    QElapsedTimer waited;
    waited.start();
    while (sound_->Playing() && waited.elapsed() < 3000)
        QThread::msleep(5);
    // The driver writes through a stdio buffer: a little silence afterwards pushes the end out.
    QThread::msleep(settleMs);
    return tap_->Bytes().mid(from);
}

qint64 TestSoundSdl::SyncMs(const char* fixture) const {
    QElapsedTimer t;
    t.start();
    return sound_->PlayFile(Fixture(fixture), SND_SYNC) ? t.elapsed() : -1;
}

bool TestSoundSdl::WaitClosed(int ms) const {
    QElapsedTimer waited;
    waited.start();
    while (sound_->DeviceOpen() && waited.elapsed() < ms)
        QThread::msleep(5);
    return !sound_->DeviceOpen();
}

std::future<bool> TestSoundSdl::Feed(QByteArray frames) const {
    return std::async(std::launch::async, [this, frames = std::move(frames)] {
        constexpr qsizetype chunk = kMusicRate / 10 * 4;
        for (qsizetype at = 0; at < frames.size(); at += chunk)
            if (!sound_->QueueMusic(frames.mid(at, chunk)))
                return false;
        return true;
    });
}

void TestSoundSdl::Drain() const {
    QElapsedTimer waited;
    waited.start();
    while (sound_->MusicQueuedFrames() > 0 && waited.elapsed() < 3000)
        QThread::msleep(5);
    QThread::msleep(150);
}

void TestSoundSdl::syncPlayLastsTheSound() {
    qint64 ms = 0;
    const QByteArray heard = Capture([&] {
        ms = SyncMs("tone_250ms.wav");
        QVERIFY(!sound_->Playing());
    });
    // Not before its last sample has been heard, and soon after (a device buffer is 20 ms; a busy machine
    // adds some).
    qInfo("0.25 s sound played synchronously in %lld ms", ms);
    QVERIFY2(ms >= 250 && ms < 400, qPrintable(QString::number(ms)));
    QVERIFY(heard.contains(tone_));
}

void TestSoundSdl::asyncReturnsAtOnce() {
    QElapsedTimer t;
    const QByteArray heard = Capture([&] {
        t.start();
        QVERIFY(sound_->PlayFile(Fixture("tone_250ms.wav"), SND_ASYNC));
        QVERIFY2(t.elapsed() < 30, qPrintable(QString::number(t.elapsed())));
        QVERIFY(sound_->Playing());
    });
    QVERIFY(heard.contains(tone_));
}

void TestSoundSdl::newSoundCutsTheOld() {
    const QByteArray heard = Capture([&] {
        QVERIFY(sound_->PlayFile(Fixture("tone_250ms.wav"), SND_ASYNC));
        QThread::msleep(80);
        QVERIFY(sound_->PlayFile(Fixture("mono8_11025.wav"), SND_ASYNC));
    });
    QVERIFY(heard.contains(tone_.first(tone_.size() / 8)));
    QVERIFY(!heard.contains(tone_));
    QVERIFY(heard.contains(short_));
}

void TestSoundSdl::noStopIsDroppedWhilePlaying() {
    const QByteArray heard = Capture([&] {
        QVERIFY(sound_->PlayFile(Fixture("tone_250ms.wav"), SND_ASYNC));
        QThread::msleep(50);
        QVERIFY(!sound_->PlayFile(Fixture("mono8_11025.wav"), SND_ASYNC | SND_NOSTOP));
        QVERIFY(!sound_->PlayMemory(Read(Fixture("mono8_11025.wav")), SND_ASYNC | SND_NOSTOP | SND_MEMORY));
    });
    QVERIFY(heard.contains(tone_));
    QVERIFY(!heard.contains(short_.first(short_.size() / 4)));
    // Once the device is quiet again the same request plays.
    QVERIFY(sound_->PlayFile(Fixture("mono8_11025.wav"), SND_SYNC | SND_NOSTOP));
}

void TestSoundSdl::emptyNameStops() {
    const QByteArray heard = Capture([&] {
        QVERIFY(sound_->PlayFile(Fixture("tone_250ms.wav"), SND_ASYNC));
        QThread::msleep(50);
        QVERIFY(!sound_->PlayFile(QString(), SND_ASYNC));
        QVERIFY(!sound_->Playing());
    });
    QVERIFY(!heard.contains(tone_));
    QVERIFY(!heard.contains(chime_.first(chime_.size() / 8)));
}

void TestSoundSdl::unplayableGivesTheDefault_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << dir_.filePath(QStringLiteral("nowhere.wav"));
    QTest::newRow("a folder") << dir_.path();
    QTest::newRow("not a wave") << Fixture("not_a_wave.wav");
    QTest::newRow("damaged header") << Fixture("damaged_header.wav");
    QTest::newRow("truncated data") << Fixture("truncated_data.wav");
    QTest::newRow("not PCM") << Fixture("adpcm.wav");
}

void TestSoundSdl::unplayableGivesTheDefault() {
    QFETCH(QString, name);
    QElapsedTimer t;
    qint64 ms = 0;
    const QByteArray heard = Capture([&] {
        t.start();
        QVERIFY(sound_->PlayFile(name, SND_SYNC));
        ms = t.elapsed();
    });
    QVERIFY(heard.contains(chime_));
    QVERIFY2(ms >= Seconds(chime_) * 1000, qPrintable(QString::number(ms)));
}

void TestSoundSdl::noDefaultIsSilent() {
    const QByteArray heard = Capture([&] {
        QVERIFY(sound_->PlayFile(Fixture("tone_250ms.wav"), SND_ASYNC));
        QThread::msleep(50);
        QElapsedTimer t;
        t.start();
        QVERIFY(!sound_->PlayFile(Fixture("truncated_data.wav"), SND_SYNC | SND_NODEFAULT));
        QVERIFY(t.elapsed() < 30);
        QVERIFY(
            !sound_->PlayMemory(QByteArray("RIFF\0\0\0\0WAVE", 12), SND_SYNC | SND_MEMORY | SND_NODEFAULT));
    });
    // The request also cut off the sound that was playing.
    QVERIFY(!heard.contains(tone_));
    QVERIFY(!heard.contains(chime_.first(chime_.size() / 8)));
    QVERIFY(Silent(heard.right(heard.size() / 2)));
}

void TestSoundSdl::memoryImagePlays() {
    const QByteArray clip = FindResource(QStringLiteral("Wavefile"), QStringLiteral("WaveFile_15"));
    const QByteArray frames = Frames(clip);
    QElapsedTimer t;
    qint64 ms = 0;
    const QByteArray heard = Capture([&] {
        t.start();
        QVERIFY(sound_->PlayMemory(clip, SND_SYNC | SND_MEMORY));
        ms = t.elapsed();
    });
    QVERIFY(heard.contains(frames));
    const double length = Seconds(frames) * 1000;
    QVERIFY2(ms >= length && ms < length + 150, qPrintable(QString::number(ms)));
}

void TestSoundSdl::beepIsTheChime() {
    const QByteArray heard = Capture([&] {
        QElapsedTimer t;
        t.start();
        sound_->Beep();
        QVERIFY(t.elapsed() < 30);
    });
    QVERIFY(heard.contains(chime_));
}

void TestSoundSdl::deviceClosesAfterSilence() {
    QVERIFY(sound_->PlayFile(Fixture("mono8_11025.wav"), SND_SYNC));
    QElapsedTimer quiet;
    quiet.start();
    QVERIFY(sound_->DeviceOpen());
    QVERIFY(WaitClosed(int(kDeviceLinger.count()) + 2000));
    // Not before the linger is over, and not long after (the closer thread wakes for it; a busy
    // machine may keep it waiting).
    QVERIFY2(quiet.elapsed() >= kDeviceLinger.count() - 5, qPrintable(QString::number(quiet.elapsed())));
    QVERIFY2(quiet.elapsed() < kDeviceLinger.count() + 1500, qPrintable(QString::number(quiet.elapsed())));
    // An endless loop keeps it open until it is stopped.
    QVERIFY(sound_->PlayFile(Fixture("mono8_11025.wav"), SND_ASYNC | SND_LOOP));
    QThread::msleep(int(kDeviceLinger.count()) + 300);
    QVERIFY(sound_->DeviceOpen());
    sound_->Stop();
    QVERIFY(WaitClosed(int(kDeviceLinger.count()) + 2000));
}

void TestSoundSdl::soundAfterIdlePauseIsHeardWhole() {
    QVERIFY(WaitClosed(int(kDeviceLinger.count()) + 2000));
    const int openings = sound_->DeviceOpenings();
    qint64 ms = 0;
    const QByteArray heard = Capture([&] { ms = SyncMs("tone_250ms.wav"); });
    QCOMPARE(sound_->DeviceOpenings(), openings + 1);
    QVERIFY(heard.contains(tone_));
    // From its first frame on: nothing but the new device's silence comes before it.
    QVERIFY(Silent(heard.first(heard.indexOf(tone_))));
    QVERIFY2(ms >= 250 && ms < 400, qPrintable(QString::number(ms)));
}

void TestSoundSdl::soundsAtTheCloseAreNotLost() {
    // Requests around the moment the closer gives the device up: each is heard whole, and a
    // synchronous one still returns only once it has been heard.
    for (int offset = -20; offset <= 20; offset += 8) {
        QVERIFY(sound_->PlayFile(Fixture("tone_250ms.wav"), SND_SYNC));
        QThread::msleep(int(kDeviceLinger.count()) + offset);
        qint64 ms = 0;
        const QByteArray heard = Capture([&] { ms = SyncMs("mono8_11025.wav"); });
        QVERIFY2(heard.contains(short_), qPrintable(QStringLiteral("at linger %1 ms").arg(offset)));
        QVERIFY2(ms >= Seconds(short_) * 1000 - 1,
                 qPrintable(QStringLiteral("%1 ms at linger %2 ms").arg(ms).arg(offset)));
    }
}

void TestSoundSdl::musicIsHeard() {
    QVERIFY(WaitClosed(int(kDeviceLinger.count()) + 2000));
    const qsizetype from = tap_->Size();
    QVERIFY(sound_->StartMusic());
    QVERIFY(sound_->DeviceOpen());
    QVERIFY(Feed(test::SineFrames(1323, 1.0, kMusicRate)).get());
    Drain();
    const QByteArray heard = tap_->Bytes().mid(from);
    const qsizetype first = test::FirstSound(heard);
    QVERIFY(first >= 0);
    const QByteArray music = heard.mid(first * 4, qsizetype(sound_->DeviceRate()) * 4);
    // All of it, at its own pitch at the device's rate, and nothing after it.
    QVERIFY(!Silent(music.right(4800)));
    QVERIFY(Silent(heard.mid((first + sound_->DeviceRate() + 96) * 4)));
    const double level = test::ToneLevel(music, sound_->DeviceRate(), 1323);
    QVERIFY2(level > 0.45 && level < 0.55, qPrintable(QString::number(level)));
    QVERIFY(test::ToneLevel(music, sound_->DeviceRate(), 1000) < 0.01);
    // Started and starved, the music keeps the device open.
    QThread::msleep(int(kDeviceLinger.count()) + 300);
    QVERIFY(sound_->DeviceOpen());
    sound_->StopMusic();
}

void TestSoundSdl::soundsPlayOverTheMusic() {
    const qsizetype from = tap_->Size();
    QVERIFY(sound_->StartMusic());
    std::future<bool> fed = Feed(test::SineFrames(1323, 1.2, kMusicRate, 0.25));
    QThread::msleep(300);
    QVERIFY(sound_->PlayFile(Fixture("tone_250ms.wav"), SND_SYNC));
    // An empty request stops sounds, not the music.
    QVERIFY(!sound_->PlayFile(QString(), SND_ASYNC));
    QVERIFY(fed.get());
    Drain();
    sound_->StopMusic();
    const QByteArray heard = tap_->Bytes().mid(from);
    const qsizetype first = test::FirstSound(heard);
    QVERIFY(first >= 0);
    // Twentieths of a second of the music: the sound (440 Hz) is heard in some, over the music,
    // and the music in every one, before the sound, under it and after it.
    const int rate = sound_->DeviceRate();
    const qsizetype window = rate / 20 * 4;
    int withSound = 0, afterSound = 0;
    for (int w = 0; w < 23; ++w) {
        const QByteArray part = heard.mid(first * 4 + w * window, window);
        const double music = test::ToneLevel(part, rate, 1323);
        QVERIFY2(music > 0.2 && music < 0.3, qPrintable(QStringLiteral("window %1: %2").arg(w).arg(music)));
        if (test::ToneLevel(part, rate, 440) > 0.5)
            ++withSound;
        else if (withSound > 0)
            ++afterSound;
    }
    QVERIFY2(withSound >= 4 && withSound <= 6, qPrintable(QString::number(withSound)));
    QVERIFY2(afterSound >= 8, qPrintable(QString::number(afterSound)));
}

void TestSoundSdl::stoppingTheMusicEndsTheFeederAndClosesTheDevice() {
    QVERIFY(sound_->StartMusic());
    std::future<bool> fed = Feed(test::SineFrames(1323, 5.0, kMusicRate));
    QThread::msleep(200);
    QElapsedTimer t;
    t.start();
    sound_->StopMusic();
    QVERIFY(fed.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready);
    QVERIFY(!fed.get());
    QCOMPARE(sound_->MusicQueuedFrames(), 0);
    QVERIFY(!sound_->QueueMusic(test::SineFrames(1323, 0.1, kMusicRate)));
    QVERIFY(WaitClosed(int(kDeviceLinger.count()) + 2000));
    QVERIFY2(t.elapsed() >= kDeviceLinger.count() - 5, qPrintable(QString::number(t.elapsed())));
}

QTEST_GUILESS_MAIN(TestSoundSdl)
#include "tst_sound_sdl.moc"
