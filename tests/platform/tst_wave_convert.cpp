// SPDX-License-Identifier: GPL-3.0-or-later
// Converting RIFF WAVE images to the device's frames.
#include "platform/wave_convert.h"

#include "wavefixture.h"

#include <QTest>

#include <cmath>

using namespace mivora;

namespace {

using test::WaveFixture;

// Peak of the first channel of interleaved 16-bit frames, 0..32767.
int Peak(const QByteArray& frames, int channels) {
    const auto* s = reinterpret_cast<const qint16*>(frames.constData());
    int peak = 0;
    for (qsizetype i = 0; i < frames.size() / 2; i += channels)
        peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

} // namespace

class TestWave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void convertsToDevice_data();
    void convertsToDevice();
    void scalesVolume_data();
    void scalesVolume();
};

void TestWave::convertsToDevice_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("8-bit mono 11025 to 44100 stereo") << "mono8_11025.wav" << 44100 << 2;
    QTest::newRow("16-bit stereo 22050 to 48000 stereo") << "stereo16_22050.wav" << 48000 << 2;
    QTest::newRow("24-bit mono 48000 to 44100 mono") << "mono24_48000.wav" << 44100 << 1;
    QTest::newRow("float mono 44100 to 44100 stereo") << "float32_44100.wav" << 44100 << 2;
}

// The tone keeps its length (0.1 s) and its level (sox wrote it 3 dB under full scale) whatever the
// source format.
void TestWave::convertsToDevice() {
    QFETCH(QString, file);
    QFETCH(int, rate);
    QFETCH(int, channels);
    const QByteArray bytes = WaveFixture(file.toLatin1().constData());
    const WaveResult r = ParseWave(bytes);
    QVERIFY(r.image);
    const QByteArray out = ConvertToDevice(*r.image, rate, channels);
    const double seconds = double(out.size()) / (2 * channels) / rate;
    QVERIFY2(std::abs(seconds - 0.1) < 0.003, qPrintable(QString::number(seconds)));
    const double peak = Peak(out, channels) / 32768.0;
    const double expected = std::pow(10.0, -3.0 / 20);
    QVERIFY2(std::abs(peak - expected) < 0.03, qPrintable(QString::number(peak)));
}

// The voice's level: the device's frames of a scaled image peak at that share of the original's,
// and the header stays as it was, so the image still parses the same.
void TestWave::scalesVolume_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("percent");
    QTest::newRow("8-bit at half") << "mono8_11025.wav" << 50;
    QTest::newRow("16-bit stereo at a quarter") << "stereo16_22050.wav" << 25;
    QTest::newRow("24-bit at 70") << "mono24_48000.wav" << 70;
    QTest::newRow("float at 10") << "float32_44100.wav" << 10;
    QTest::newRow("silence at 0") << "stereo16_22050.wav" << 0;
}

void TestWave::scalesVolume() {
    QFETCH(QString, file);
    QFETCH(int, percent);
    const QByteArray bytes = WaveFixture(file.toLatin1().constData());
    const QByteArray scaled = ScaleVolume(bytes, percent);
    QCOMPARE(scaled.size(), bytes.size());
    const WaveResult a = ParseWave(bytes);
    const WaveResult b = ParseWave(scaled);
    QVERIFY(a.image && b.image);
    QCOMPARE(b.image->Frames(), a.image->Frames());
    const int before = Peak(ConvertToDevice(*a.image, 44100, 2), 2);
    const int after = Peak(ConvertToDevice(*b.image, 44100, 2), 2);
    QVERIFY(before > 1000);
    QVERIFY2(std::abs(after - before * percent / 100) <= before / 50 + 300,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    QCOMPARE(ScaleVolume(bytes, 100), bytes);
    // Bytes that are no wave pass through untouched.
    QCOMPARE(ScaleVolume(QByteArray("RIFFnonsense"), 50), QByteArray("RIFFnonsense"));
}

QTEST_GUILESS_MAIN(TestWave)
#include "tst_wave_convert.moc"
