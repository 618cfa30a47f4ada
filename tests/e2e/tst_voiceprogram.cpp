// SPDX-License-Identifier: GPL-3.0-or-later
// The built clock's voice as it reaches the sound device, and the clock on a machine without one.
#include "base/resources.h"
#include "base/wave.h"
#include "e2e_harness.h"
#include "pcmwave.h"
#include "platform/wave_convert.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace mivora::test;

namespace {

// A clip exactly as the device is handed it.
QByteArray DeviceClip(const QString& name) {
    const mivora::WaveResult parsed =
        mivora::ParseWave(mivora::FindResource(QStringLiteral("Wavefile"), name));
    return parsed.image ? mivora::ConvertToDevice(*parsed.image, CapturedSound::kRate, 2) : QByteArray();
}

// A RIFF image of a sine tone, 16-bit mono at 22050 Hz: a clip no voice has.
QByteArray ToneClip(double hz, double seconds) {
    const int rate = 22050;
    const int frames = int(rate * seconds);
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(12000 * std::sin(2 * M_PI * hz * i / rate));
        data.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    return mivora::test::PcmWave(data, rate, 16, 1);
}

QByteArray DeviceImage(const QByteArray& riff) {
    const mivora::WaveResult parsed = mivora::ParseWave(riff);
    return parsed.image ? mivora::ConvertToDevice(*parsed.image, CapturedSound::kRate, 2) : QByteArray();
}

// One burst of sound has been heard and 0.4 s of silence has followed it: the announcement is whole.
bool OneBurstEnded(const ClockProgram& clock) {
    const CapturedSound sound = clock.Sound(); // one read of the capture
    return sound.Bursts().size() == 1 &&
           CapturedSound::Seconds(sound.Size() - sound.Bursts().first().end) > 0.4;
}

} // namespace

class TestVoiceProgram : public QObject {
    Q_OBJECT
public:
    explicit TestVoiceProgram(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    // At 3:15 the first tick says "three fifteen": those two clips, in that order, back to back.
    void firstTickAtQuarterPast() {
        const QByteArray three = DeviceClip(QStringLiteral("WAVEFILE_3"));
        const QByteArray fifteen = DeviceClip(QStringLiteral("WAVEFILE_15"));
        QVERIFY(!three.isEmpty() && !fifteen.isEmpty());

        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 15:15:20"));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        QTRY_VERIFY_WITH_TIMEOUT(OneBurstEnded(clock), 10000);
        const CapturedSound sound = clock.Sound();
        const CapturedSound::Burst said = sound.Bursts().first();
        const qsizetype at3 = sound.Bytes().indexOf(three);
        QVERIFY(at3 >= 0);
        const qsizetype at15 = sound.Bytes().indexOf(fifteen, at3 + three.size());
        QVERIFY(at15 >= 0);
        QVERIFY(at3 <= said.begin + CapturedSound::kBytesPerSecond / 100);
        QVERIFY(at15 + fifteen.size() >= said.end);
        // Nothing between the clips but the device's own step from one sound to the next.
        QVERIFY2(CapturedSound::Seconds(at15 - at3 - three.size()) < 0.05,
                 qPrintable(QString::number(CapturedSound::Seconds(at15 - at3 - three.size()))));
        const double clips = CapturedSound::Seconds(three.size() + fifteen.size());
        QVERIFY2(qAbs(said.Seconds() - clips) < 0.06,
                 qPrintable(QStringLiteral("%1 s for %2 s of clips").arg(said.Seconds()).arg(clips)));
        QVERIFY(clock.Running());
    }

    // A folder pack with two tones for "three" and "fifteen": the device is handed the tones; the
    // clips the pack lacks come from the built-in voice.
    void folderPackIsHeard() {
        const QByteArray low = ToneClip(440, 0.4);
        const QByteArray high = ToneClip(880, 0.3);
        ClockProgram clock(server_);
        const QString pack = clock.DataDir() + QStringLiteral("/pack");
        QVERIFY(QDir().mkpath(pack));
        for (const auto& [name, bytes] :
             {std::pair{"WAVEFILE_3.wav", low}, std::pair{"wavefile_15.WAV", high}}) {
            QFile f(pack + u'/' + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        clock.WriteSettings("[Voice]\nSource=folder\nFolder=" + pack.toUtf8() + "\n");
        clock.SetFakeTime(QStringLiteral("1996-01-15 15:15:20"));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        QTRY_VERIFY_WITH_TIMEOUT(OneBurstEnded(clock), 10000);
        const QByteArray heard = clock.Sound().Bytes();
        const qsizetype at3 = heard.indexOf(DeviceImage(low));
        QVERIFY(at3 >= 0);
        QVERIFY(heard.indexOf(DeviceImage(high), at3) > at3);
        QVERIFY(heard.indexOf(DeviceClip(QStringLiteral("WAVEFILE_3"))) < 0);
        // The hot key at 3:15 with a pack lacking nothing it needs: the tones again.
        QVERIFY(Xdotool(server_, {"key", "ctrl+alt+t"}));
        QTRY_VERIFY_WITH_TIMEOUT(clock.Sound().Bytes().lastIndexOf(DeviceImage(high)) > at3 + 1000, 10000);
        QVERIFY(clock.Running());
    }

    // Settings that cannot be used: each is said once on stderr, and the clock speaks on with the
    // built-in voice at full level.
    void unusableVoiceSettingsAreSaidOnce() {
        ClockProgram clock(server_);
        clock.WriteSettings("[Voice]\nSource=folder\nFolder=/no/such/pack\nVolume=loud\nQuiet From=25:00\n");
        clock.SetFakeTime(QStringLiteral("1996-01-15 15:15:20"));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        QTRY_VERIFY_WITH_TIMEOUT(OneBurstEnded(clock), 10000);
        QVERIFY(clock.Sound().Bytes().indexOf(DeviceClip(QStringLiteral("WAVEFILE_3"))) >= 0);
        const QByteArray err = clock.Stderr();
        QCOMPARE(err.count("Volume=loud"), 1);
        QCOMPARE(err.count("Quiet From=25:00"), 1);
        QCOMPARE(err.count("/no/such/pack"), 1);
        QVERIFY(clock.Running());
    }

    // Without a device the clock keeps time and answers the hot key and a second start in
    // silence, says why once on stderr, and shows no error box.
    void noAudioDevice_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("soundFileInMissingFolder");
        QTest::newRow("no such audio driver") << "no-such-driver" << false;
        QTest::newRow("device cannot be opened") << "disk" << true;
    }
    void noAudioDevice() {
        QFETCH(QString, driver);
        QFETCH(bool, soundFileInMissingFolder);
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 15:15:20"));
        clock.SetAudioDriver(driver);
        if (soundFileInMissingFolder)
            clock.SetSoundFile(clock.DataDir() + QStringLiteral("/missing/sound.raw"));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow w = clock.WaitForWindow();
        QVERIFY(w);
        QTest::qWait(1500); // the first tick would speak
        QVERIFY(Xdotool(server_, {"key", "ctrl+alt+t"}));
        QCOMPARE(clock.RunAgain(5000), std::optional<int>(0));
        // Still ticking: the title keeps the faked time.
        QTRY_VERIFY2(QRegularExpression(QStringLiteral("^Mivora - 3:1[56] PM \\(\\d{1,3}%\\)$"))
                         .match(desktop_.Title(w))
                         .hasMatch(),
                     qPrintable(desktop_.Title(w)));
        QTest::qWait(1200); // the announce request's tick
        QVERIFY(clock.Running());
        QCOMPARE(desktop_.ClientsOf(clock.Pid()).size(), 1);
        QCOMPARE(clock.Stderr().count("no audio device"), 1);
        clock.Terminate(); // closing beeps too, into nothing
        QCOMPARE(clock.WaitForExit(5000), std::optional<int>(0));
        QCOMPARE(clock.Stderr().count("no audio device"), 1);
        QVERIFY(clock.Sound().Bytes().isEmpty());
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestVoiceProgram)

#include "tst_voiceprogram.moc"
