// Reading RIFF WAVE images and converting them to the device's frames.
#include "base/wave.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <cstring>

using namespace mivora;

namespace {

QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(FIXTURE_DIR "/wave/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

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
    void parsesFormats_data();
    void parsesFormats();
    void refusesDamaged_data();
    void refusesDamaged();
    void neverReadsPastABuffer();
    void convertsToDevice_data();
    void convertsToDevice();
    void scalesVolume_data();
    void scalesVolume();
};

void TestWave::parsesFormats_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");
    QTest::newRow("8-bit mono, the clips' format")
        << "mono8_11025.wav" << int(SampleType::Unsigned8) << 1 << 11025 << 1103;
    QTest::newRow("16-bit stereo") << "stereo16_22050.wav" << int(SampleType::Signed16) << 2 << 22050 << 2205;
    QTest::newRow("24-bit, extensible header")
        << "mono24_48000.wav" << int(SampleType::Signed24) << 1 << 48000 << 4800;
    QTest::newRow("32-bit float, extensible header")
        << "float32_44100.wav" << int(SampleType::Float32) << 1 << 44100 << 4410;
    QTest::newRow("odd-sized chunk skipped before data")
        << "extra_chunk.wav" << int(SampleType::Unsigned8) << 1 << 11025 << 1103;
}

void TestWave::parsesFormats() {
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, frames);
    const QByteArray bytes = Fixture(file.toLatin1().constData());
    const WaveResult r = ParseWave(bytes);
    QVERIFY2(r.image, qPrintable(r.error));
    QCOMPARE(int(r.image->format.type), type);
    QCOMPARE(r.image->format.channels, channels);
    QCOMPARE(r.image->format.sampleRate, rate);
    QCOMPARE(r.image->Frames(), frames);
    // The samples are a view into the bytes given, not a copy.
    QVERIFY(r.image->samples.data() > bytes.constData());
    QVERIFY(r.image->samples.data() + r.image->samples.size() <= bytes.constData() + bytes.size());
}

void TestWave::refusesDamaged_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("text file") << "not_a_wave.wav"
                               << "not a RIFF file";
    QTest::newRow("RIFF header alone") << "header_only.wav"
                                       << "no format chunk";
    QTest::newRow("data cut short") << "truncated_data.wav"
                                    << "data chunk truncated";
    QTest::newRow("format chunk too short") << "damaged_header.wav"
                                            << "format chunk too short";
    QTest::newRow("chunk size past the end") << "huge_chunk.wav"
                                             << "chunk runs past the end of the file";
    QTest::newRow("compressed, not PCM") << "adpcm.wav"
                                         << "not PCM, or an unsupported sample size";
}

void TestWave::refusesDamaged() {
    QFETCH(QString, file);
    QFETCH(QString, error);
    const WaveResult r = ParseWave(Fixture(file.toLatin1().constData()));
    QVERIFY(!r.image);
    QCOMPARE(r.error, error);
}

// Every prefix of a good file is parsed from a buffer of exactly that size (so a read past it would
// show under a sanitizer), and none of them yields samples beyond what it holds.
void TestWave::neverReadsPastABuffer() {
    const QByteArray good = Fixture("extra_chunk.wav");
    // The last byte is the pad after the odd-sized data chunk: the samples are whole without it.
    for (qsizetype n = 0; n + 1 < good.size(); ++n) {
        const QByteArray prefix(good.constData(), n);
        const WaveResult r = ParseWave(prefix);
        QVERIFY2(!r.image, qPrintable(QString::number(n)));
    }
    QVERIFY(ParseWave(good).image);
}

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
    const QByteArray bytes = Fixture(file.toLatin1().constData());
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
    const QByteArray bytes = Fixture(file.toLatin1().constData());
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
#include "tst_wave.moc"
