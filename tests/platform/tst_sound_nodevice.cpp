// SPDX-License-Identifier: GPL-3.0-or-later
// A machine without any audio device: the clock stays silent, says so once, and never waits.
#include "platform/sound_sdl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace mivora;

class TestSoundNoDevice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void silentAtOnceAndSaysSoOnce();
};

void TestSoundNoDevice::silentAtOnceAndSaysSoOnce() {
    qputenv("SDL_AUDIODRIVER", "nonexistent");
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("stderr.txt"));
    // Catch what goes to stderr while the service tries to open a device.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    QVERIFY(std::freopen(log.toLocal8Bit().constData(), "w", stderr));

    QElapsedTimer t;
    t.start();
    bool any = false;
    {
        SdlSound first;
        any |= first.Available();
        any |= first.PlayFile(QStringLiteral(FIXTURE_DIR "/wave/tone_250ms.wav"), SND_SYNC);
        any |= first.PlayFile(QStringLiteral("/nowhere.wav"), SND_SYNC); // would be the default sound
        any |= first.PlayMemory(QByteArray("RIFF"), SND_SYNC | SND_MEMORY);
        first.Beep();
        SdlSound second; // another try in the same run says nothing more
        any |= second.PlayFile(QStringLiteral(FIXTURE_DIR "/wave/tone_250ms.wav"), SND_ASYNC);
        QVERIFY(!second.Playing());
    }
    const qint64 ms = t.elapsed();

    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');

    QVERIFY(!any);
    QVERIFY2(ms < 200, qPrintable(QString::number(ms)));
    QCOMPARE(lines.size(), 2); // one line and its newline
    QVERIFY2(lines[0].startsWith("mivora: no audio device"), lines[0].constData());
}

QTEST_GUILESS_MAIN(TestSoundNoDevice)
#include "tst_sound_nodevice.moc"
