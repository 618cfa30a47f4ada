// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of the sound back end: PulseAudio where a server answers, SDL otherwise, made at the
// first sound and said once on stderr when it falls back.
#include "platform/sound_auto.h"
#include "pulse_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace mivora;

// Checks which sound back end AutoSound picks for a given environment, and what it prints while
// doing so. One PulseAudio server is started for all rows; each row sets three environment
// variables and then makes a fresh AutoSound. Meanwhile stderr goes to a file, and the choice and
// the text are compared after it has been put back.
class TestSoundAuto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void choosesAtTheFirstSound_data();
    void choosesAtTheFirstSound();

private:
    std::unique_ptr<test::PulseServer> server_;
};

void TestSoundAuto::initTestCase() {
    server_ = std::make_unique<test::PulseServer>();
    QVERIFY2(server_->Start(), qPrintable(server_->Log()));
}

void TestSoundAuto::choosesAtTheFirstSound_data() {
    QTest::addColumn<bool>("serverAnswers");
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<QByteArray>("sdlDriver");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("a server answers")
        << true << QByteArray() << QByteArray() << QByteArray("pulse") << QByteArray();
    QTest::newRow("no server: SDL, said once") << false << QByteArray() << QByteArray() << QByteArray("sdl")
                                               << QByteArray("mivora: no PulseAudio server");
    // The server answers here too, so the SDL driver setting alone must turn the choice, and
    // without a notice, since nothing was missing.
    QTest::newRow("an SDL driver set")
        << true << QByteArray() << QByteArray("dummy") << QByteArray("sdl") << QByteArray();
    QTest::newRow("SDL forced") << true << QByteArray("sdl") << QByteArray() << QByteArray("sdl")
                                << QByteArray();
    QTest::newRow("PulseAudio forced over an SDL driver")
        << true << QByteArray("pulse") << QByteArray("dummy") << QByteArray("pulse") << QByteArray();
}

void TestSoundAuto::choosesAtTheFirstSound() {
    QFETCH(bool, serverAnswers);
    QFETCH(QByteArray, forced);
    QFETCH(QByteArray, sdlDriver);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, said);
    const QByteArray address = server_->Address().toLocal8Bit();
    // All three variables are written in every row, so no setting carries over from the row
    // before.
    qputenv("PULSE_SERVER", serverAnswers ? address : QByteArray("unix:/nonexistent/native"));
    qputenv("MIVORA_SOUND", forced);
    qputenv("SDL_AUDIODRIVER", sdlDriver);

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("stderr.txt"));
    std::fflush(stderr);
    // Keeps the real stderr open under another number, since freopen closes the one it replaces.
    const int saved = dup(STDERR_FILENO);
    QVERIFY(std::freopen(log.toLocal8Bit().constData(), "w", stderr));
    QByteArray picked;
    {
        // The inner scope destroys the sound while stderr is still redirected, so anything said on
        // shutdown is caught as well.
        AutoSound sound;
        const QByteArray before = sound.Chosen();
        QVERIFY(before.isEmpty()); // nothing is chosen, nor connected, before the first sound
        // Asking for the music position is no sound: the choice must still be open afterwards.
        QCOMPARE(sound.MusicPlayedFrames(), 0);
        QVERIFY(sound.Chosen()[0] == '\0');
        sound.Beep();
        // A copy, as it is compared after `sound` is gone.
        picked = sound.Chosen();
        // A second sound, which must not bring a second notice.
        sound.PlayFile(QStringLiteral("/nowhere.wav"), SND_SYNC);
    }
    // Buffered text has to reach the file before dup2 points the descriptor back at the real
    // stderr.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();

    QCOMPARE(picked, chosen);
    if (said.isEmpty()) {
        QVERIFY2(text.isEmpty(), text.constData());
    } else {
        // Once, however many sounds follow; SDL may add its own line when it finds no device.
        QVERIFY2(text.startsWith(said), text.constData());
        QCOMPARE(text.count(said), 1);
    }
}

QTEST_GUILESS_MAIN(TestSoundAuto)
#include "tst_sound_auto.moc"
