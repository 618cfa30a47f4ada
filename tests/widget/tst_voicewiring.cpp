// SPDX-License-Identifier: GPL-3.0-or-later
// The voice's settings in the main window's tick and hot-key path: quiet hours, 24-hour wording,
// the date on a second press, the level, and a folder pack.
#include "base/hotkey.h"
#include "base/resources.h"
#include "base/wave.h"
#include "fakes.h"
#include "recording_sound.h"
#include "shell/newclock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

class TestVoiceWiring : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    void WriteSettings(const QByteArray& text) {
        test::WriteFile(dir_.filePath(QStringLiteral("mivora.ini")), text);
    }
    static void Press(TMain& w) { Q_EMIT w.findChild<HotKeyService*>()->Pressed(); }

private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "UTC");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }
    void init() { QFile::remove(dir_.filePath(QStringLiteral("mivora.ini"))); }

    // Inside the span neither the voice nor the wave file plays on the interval; the hot key and a
    // second start still speak; past the span the interval speaks again.
    void quietHoursHushOnlyTheInterval() {
        WriteSettings(
            "[Voice]\nQuiet=True\nQuiet From=23:00\nQuiet To=06:30\nPlay Wave=True\nWaveFile=/none.wav\n");
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 23, 15);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.Timer1Timer();
        clock.Set(1996, 1, 16, 3, 0);
        w.Timer1Timer();
        QVERIFY(sound.Heard().isEmpty());
        Press(w);
        QCOMPARE(sound.Heard(), QStringList({"file:/none.wav", "WAVEFILE_3", "WAVEFILE_OCLOCK"}));
        sound.Clear();
        w.WMUser();
        w.Timer1Timer();
        QCOMPARE(sound.Heard().size(), 3);
        sound.Clear();
        clock.Set(1996, 1, 16, 6, 30);
        w.Timer1Timer();
        QCOMPARE(sound.Heard(), QStringList({"file:/none.wav", "WAVEFILE_6", "WAVEFILE_30"}));
    }

    void twentyFourHourWording() {
        WriteSettings("[Voice]\n24 Hour=True\n");
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 21, 30);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.Timer1Timer();
        QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_20", "WAVEFILE_1", "WAVEFILE_30"}));
    }

    // A second press within a second of the first announcement speaks the date (a voice without
    // the date's clips says the time again); a later one speaks the time; without Say Date every
    // press speaks the time.
    void secondPressSpeaksTheDate_data() {
        QTest::addColumn<bool>("sayDate");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("date");
        QTest::newRow("within a second") << true << 900 << true;
        QTest::newRow("after more than a second") << true << 1100 << false;
        QTest::newRow("Say Date off") << false << 100 << false;
    }
    void secondPressSpeaksTheDate() {
        QFETCH(bool, sayDate);
        QFETCH(int, gapMs);
        QFETCH(bool, date);
        WriteSettings(sayDate ? "[Voice]\nSay Date=True\nHowOften=7\n" : "[Voice]\nHowOften=7\n");
        // A pack with the date's clips, so that the date can be told from the time.
        QTemporaryDir pack;
        const QByteArray one = FindResource(QStringLiteral("Wavefile"), QStringLiteral("WAVEFILE_1"));
        for (const char* clip : {"WAVEFILE_MONDAY", "WAVEFILE_JANUARY", "WAVEFILE_15TH"})
            test::WriteFile(pack.filePath(QLatin1String(clip) + QStringLiteral(".wav")), one);
        WriteSettings(ReadSettingsText() + "Source=folder\nFolder=" + pack.path().toUtf8() + "\n");
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 8, 10);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.Timer1Timer();
        Press(w);
        QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_8", "WAVEFILE_10"}));
        sound.Clear();
        clock.AddMs(gapMs);
        Press(w);
        QCOMPARE(sound.Heard(), date ? QStringList(3, QStringLiteral("WAVEFILE_1"))
                                     : QStringList({"WAVEFILE_8", "WAVEFILE_10"}));
        // A third press at once starts over: the time.
        sound.Clear();
        Press(w);
        if (date)
            QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_8", "WAVEFILE_10"}));
    }

    // The level applies to the clips and the wave file heard with them, not to other sounds.
    void volumeScalesTheVoiceAndItsWave() {
        const QString wave = dir_.filePath(QStringLiteral("chime.wav"));
        const QByteArray five = FindResource(QStringLiteral("Wavefile"), QStringLiteral("WAVEFILE_5"));
        test::WriteFile(wave, five);
        WriteSettings("[Voice]\nVolume=30\nPlay Wave=True\nBeforeAfter=2\nWaveFile=" + wave.toUtf8() + "\n");
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 3, 15);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.Timer1Timer();
        // Scaled images are none of the embedded clips any more.
        QCOMPARE(sound.Heard(), QStringList({"?", "?", "?"}));
        for (const auto& r : sound.Requests())
            QCOMPARE(r.flags, unsigned(SND_MEMORY));
        w.close();
        QCOMPARE(sound.Heard().last(), QStringLiteral("beep"));
        QCOMPARE(ScaleVolume(five, 30).size(), five.size());
    }

    // A folder with one clip speaks that clip; the rest comes from the built-in voice. A folder
    // that is not there speaks with the built-in voice.
    void folderPackSpeaks() {
        QTemporaryDir pack;
        test::WriteFile(pack.filePath(QStringLiteral("WAVEFILE_15.wav")),
                        FindResource(QStringLiteral("Wavefile"), QStringLiteral("WAVEFILE_9")));
        WriteSettings("[Voice]\nSource=folder\nFolder=" + pack.path().toUtf8() + "\n");
        test::FakeClock clock;
        clock.Set(1996, 1, 15, 15, 15);
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        {
            TMain w;
            w.Timer1Timer();
            QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_3", "WAVEFILE_9"}));
        }
        sound.Clear();
        WriteSettings("[Voice]\nSource=folder\nFolder=" + pack.filePath(QStringLiteral("gone")).toUtf8() +
                      "\n");
        TMain w;
        w.Timer1Timer();
        QCOMPARE(sound.Heard(), QStringList({"WAVEFILE_3", "WAVEFILE_15"}));
    }

private:
    [[nodiscard]] QByteArray ReadSettingsText() const {
        return test::ReadFile(dir_.filePath(QStringLiteral("mivora.ini")));
    }
};

QTEST_MAIN(TestVoiceWiring)
#include "tst_voicewiring.moc"
