// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded voice: every clip is there under its name, whatever the case asked for, and in the
// format the announcer's timing rests on.
#include "base/resources.h"
#include "base/wave.h"
#include "engine/phrases.h"

#include <QTest>

#include <cmath>

using namespace mivora;

// Looks clips up in the embedded voice and measures the sound in them. The lookup test runs once
// for each row of type, name and expected result, while the clip test first compares the embedded
// names with the full list a voice needs, then parses each clip in turn. Format and length are
// checked per clip, but loudness is gathered over the whole loop and judged at the end, since it
// is a comparison between clips.
class TestVoiceClips : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foundWithoutRegardToCase_data();
    void foundWithoutRegardToCase();
    void everyClipIsShortMonoAndEven();
};

void TestVoiceClips::foundWithoutRegardToCase_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("o'clock as the announcer asks") << "Wavefile"
                                                   << "Wavefile_oclock" << true;
    QTest::newRow("zero as the announcer asks") << "Wavefile"
                                                << "WaveFile_0" << true;
    QTest::newRow("a number, upper case") << "WAVEFILE"
                                          << "WAVEFILE_12" << true;
    QTest::newRow("the chime") << "sound"
                               << "chime" << true;
    QTest::newRow("no such number") << "Wavefile"
                                    << "WAVEFILE_21" << false;
    // WAVEFILE_1 under the type Sound must not be found: the type is part of the key, so a name
    // alone is not enough.
    QTest::newRow("name of another type") << "Sound"
                                          << "WAVEFILE_1" << false;
    QTest::newRow("empty name") << "Wavefile"
                                << "" << false;
}

void TestVoiceClips::foundWithoutRegardToCase() {
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QCOMPARE(!FindResource(type, name).isEmpty(), found);
}

void TestVoiceClips::everyClipIsShortMonoAndEven() {
    // The built-in voice has every clip a pack can carry.
    QStringList expected = AllClipNames();
    QStringList names = ResourceNames(QStringLiteral("wavefile"));
    std::sort(expected.begin(), expected.end());
    // Only the expected list was sorted, so this also requires ResourceNames to return its names
    // in sorted order.
    QCOMPARE(names, expected);

    double quietest = 1e9, loudest = -1e9;
    for (const QString& name : names) {
        const WaveResult r = ParseWave(FindResource(QStringLiteral("Wavefile"), name));
        // A failed check leaves the function here, before the empty image would be dereferenced on
        // the next line.
        QVERIFY2(r.image, qPrintable(name + u' ' + r.error));
        const WaveImage& w = *r.image;
        QCOMPARE(w.format.type, SampleType::Unsigned8);
        QCOMPARE(w.format.channels, 1);
        QCOMPARE(w.format.sampleRate, 11025);
        QVERIFY2(w.Seconds() >= 0.3 && w.Seconds() <= 0.7, qPrintable(name));
        double sum = 0;
        for (char c : w.samples) {
            // Unsigned 8-bit sound rests at 128, so byte 0 becomes -1.0 and byte 192 becomes 0.5.
            // The cast matters where char is signed: byte 192 would otherwise read as -64.
            const double v = (static_cast<unsigned char>(c) - 128) / 128.0;
            sum += v * v;
        }
        // Mean power in decibels: samples all at 0.5 or -0.5 average 0.25 when squared, which
        // gives about -6 dB.
        const double db = 10 * std::log10(sum / double(w.samples.size()));
        quietest = std::min(quietest, db);
        loudest = std::max(loudest, db);
    }
    // No word stands out from the others by more than a few decibels.
    QVERIFY2(loudest - quietest < 3, qPrintable(QStringLiteral("%1 .. %2 dB").arg(quietest).arg(loudest)));
}

QTEST_GUILESS_MAIN(TestVoiceClips)
#include "tst_voiceclips.moc"
