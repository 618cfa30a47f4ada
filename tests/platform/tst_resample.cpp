// SPDX-License-Identifier: GPL-3.0-or-later
// The sound back end's own rate conversion: what it keeps, what it leaves out, and where.
#include "platform/resample.h"

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <numbers>

using namespace mivora;

namespace {

std::vector<float> Sine(double hz, double seconds, int rate, int channels = 1, double amplitude = 0.5) {
    const auto frames = size_t(seconds * rate);
    std::vector<float> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] =
                float(amplitude * std::sin(2 * std::numbers::pi * hz * (c + 1) * double(i) / rate));
    return out;
}

// The amplitude of `hz` in channel `ch` over the middle half of `x` (away from the edges, where
// the filter meets the silence around the sound).
double Level(const std::vector<float>& x, int channels, int ch, int rate, double hz) {
    const size_t n = x.size() / size_t(channels), from = n / 4, to = 3 * n / 4;
    double re = 0, im = 0;
    for (size_t i = from; i < to; ++i) {
        const double w = 2 * std::numbers::pi * hz * double(i) / rate;
        re += x[i * size_t(channels) + size_t(ch)] * std::cos(w);
        im += x[i * size_t(channels) + size_t(ch)] * std::sin(w);
    }
    return 2 * std::sqrt(re * re + im * im) / double(to - from);
}

double Db(double amplitude, double reference) {
    return 20 * std::log10(amplitude / reference + 1e-12);
}

} // namespace

class TestResample : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsLengthLevelAndChannels_data();
    void keepsLengthLevelAndChannels();
    void keepsTheTopOfALowRateBandWithoutImages_data();
    void keepsTheTopOfALowRateBandWithoutImages();
    void loweringTheRateFoldsNothingBack();
    void anOffsetStaysConstant_data();
    void anOffsetStaysConstant();
    void nothingIsDelayed();
    void refusesWhatItCannotConvert();
    void samplesAsFloat_data();
    void samplesAsFloat();
};

void TestResample::keepsLengthLevelAndChannels_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("channels");
    QTest::newRow("11025 to 48000 (interpolated phases)") << 11025 << 48000 << 1;
    QTest::newRow("11025 to 44100 (four phases)") << 11025 << 44100 << 1;
    QTest::newRow("22050 to 48000 stereo") << 22050 << 48000 << 2;
    QTest::newRow("48000 to 44100 stereo") << 48000 << 44100 << 2;
    QTest::newRow("44100 to 44100") << 44100 << 44100 << 1;
}

// A 0.3 s tone keeps its length to the frame, its level to a hundredth of a decibel, and each
// channel its own tone (the right channel's is twice the left's).
void TestResample::keepsLengthLevelAndChannels() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, channels);
    const std::vector<float> in = Sine(1000, 0.3, from, channels);
    const std::vector<float> out = Resample(in, channels, from, to);
    const auto inFrames = qint64(in.size()) / channels;
    QCOMPARE(qint64(out.size()) / channels, (inFrames * to + from - 1) / from);
    QCOMPARE(out.size() % size_t(channels), size_t(0));
    for (int c = 0; c < channels; ++c) {
        const double hz = 1000.0 * (c + 1);
        QVERIFY2(std::abs(Db(Level(out, channels, c, to, hz), 0.5)) < 0.01, qPrintable(QString::number(c)));
        if (channels == 2)
            QVERIFY(Db(Level(out, channels, c, to, 3000 - hz), 0.5) < -90); // the other channel's tone
    }
}

void TestResample::keepsTheTopOfALowRateBandWithoutImages_data() {
    QTest::addColumn<int>("to");
    QTest::newRow("to 48000") << 48000;
    QTest::newRow("to 44100") << 44100;
}

// A voice clip at 11,025 Hz: its band is whole up to 5.2 kHz, and what lies below 5 kHz leaves no
// image above the Nyquist frequency (a plain interpolation puts one at 11,025 Hz less the tone).
void TestResample::keepsTheTopOfALowRateBandWithoutImages() {
    QFETCH(int, to);
    const struct {
        double hz, minDb, maxImageDb;
    } cases[] = {{1000, -0.01, -90}, {4000, -0.01, -70}, {5000, -0.01, -60}, {5200, -0.2, 0}, {5500, -6, 0}};
    for (const auto& c : cases) {
        const std::vector<float> out = Resample(Sine(c.hz, 1, 11025), 1, 11025, to);
        const double db = Db(Level(out, 1, 0, to, c.hz), 0.5);
        const double image = Db(Level(out, 1, 0, to, 11025 - c.hz), 0.5);
        QVERIFY2(db > c.minDb && db < 0.01, qPrintable(QStringLiteral("%1 Hz: %2 dB").arg(c.hz).arg(db)));
        if (c.maxImageDb < 0)
            QVERIFY2(image < c.maxImageDb,
                     qPrintable(QStringLiteral("%1 Hz: image %2 dB").arg(c.hz).arg(image)));
    }
}

// Going down, what the new rate cannot carry goes rather than coming back as another tone.
void TestResample::loweringTheRateFoldsNothingBack() {
    const std::vector<float> kept = Resample(Sine(3000, 1, 48000), 1, 48000, 11025);
    QVERIFY(std::abs(Db(Level(kept, 1, 0, 11025, 3000), 0.5)) < 0.01);
    const std::vector<float> gone = Resample(Sine(8000, 1, 48000), 1, 48000, 11025);
    QVERIFY2(Db(Level(gone, 1, 0, 11025, 11025 - 8000), 0.5) < -80, "8 kHz folds back to 3,025 Hz");
}

void TestResample::anOffsetStaysConstant_data() {
    QTest::addColumn<int>("to");
    QTest::newRow("to 48000") << 48000;
    QTest::newRow("to 44100") << 44100;
}

// An 8-bit clip a little off its centre: the offset stays an offset, with no ripple at the rate
// the filter's phases repeat.
void TestResample::anOffsetStaysConstant() {
    QFETCH(int, to);
    const std::vector<float> in(11025, 0.25f);
    const std::vector<float> out = Resample(in, 1, 11025, to);
    float worst = 0;
    for (size_t i = size_t(to) / 10; i < out.size() - size_t(to) / 10; ++i)
        worst = std::max(worst, std::abs(out[i] - 0.25f));
    QVERIFY2(worst < 1e-5f, qPrintable(QString::number(worst)));
}

// The clips of an announcement are converted one by one and joined: each must start where it
// started, or the joins would shift.
void TestResample::nothingIsDelayed() {
    std::vector<float> in(1000, 0.0f);
    in[500] = 1;
    const std::vector<float> out = Resample(in, 1, 11025, 48000);
    const auto peak = std::max_element(out.begin(), out.end()) - out.begin();
    QCOMPARE(peak, qsizetype(std::lround(500 * 48000.0 / 11025)));
}

void TestResample::refusesWhatItCannotConvert() {
    QVERIFY(CanResample(8000, 384000));
    QVERIFY(!CanResample(0, 48000));
    QVERIFY(!CanResample(11025, 999));
    QVERIFY(Resample({}, 1, 11025, 48000).empty());
    const std::vector<float> one{0.5f};
    QVERIFY(Resample(one, 2, 11025, 48000).empty()); // no whole frame
    QVERIFY(Resample(one, 1, 11025, 500000).empty());
}

void TestResample::samplesAsFloat_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<float>>("expected");
    QTest::newRow("8-bit") << int(SampleType::Unsigned8) << QByteArray("\x00\x80\xc0\xff", 4)
                           << QList<float>{-1.0f, 0.0f, 0.5f, 127 / 128.0f};
    QTest::newRow("16-bit") << int(SampleType::Signed16) << QByteArray("\x00\x80\x00\x40\xff\xff", 6)
                            << QList<float>{-1.0f, 0.5f, -1 / 32768.0f};
    QTest::newRow("24-bit") << int(SampleType::Signed24) << QByteArray("\x00\x00\x80\x00\x00\x40", 6)
                            << QList<float>{-1.0f, 0.5f};
    QTest::newRow("32-bit") << int(SampleType::Signed32) << QByteArray("\x00\x00\x00\xc0", 4)
                            << QList<float>{-0.5f};
    QByteArray f(8, '\0');
    qToLittleEndian(0.25f, f.data());
    qToLittleEndian(-0.75f, f.data() + 4);
    QTest::newRow("float") << int(SampleType::Float32) << f << QList<float>{0.25f, -0.75f};
}

void TestResample::samplesAsFloat() {
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<float>, expected);
    WaveImage image;
    image.format.type = SampleType(type);
    image.samples = bytes;
    const std::vector<float> got = SamplesAsFloat(image);
    QCOMPARE(QList<float>(got.begin(), got.end()), expected);
}

QTEST_GUILESS_MAIN(TestResample)
#include "tst_resample.moc"
