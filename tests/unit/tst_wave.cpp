// SPDX-License-Identifier: GPL-3.0-or-later
// Reading RIFF WAVE images.
#include "base/wave.h"

#include "pcmwave.h"
#include "wavefixture.h"

#include <QTest>

using namespace mivora;
using test::WaveFixture;

// Feeds ParseWave with sound files of several formats, with damaged ones and with prefixes of a
// good one, and checks that it yields either an image or an error text. JoinWaves is then tested
// through the same parser: its output is parsed again, and the format and samples are compared
// with what went in. The samples of a parsed image point into the bytes it was parsed from, so
// those bytes must outlive each use of the image.
class TestWave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesFormats_data();
    void parsesFormats();
    void refusesDamaged_data();
    void refusesDamaged();
    void neverReadsPastABuffer();
    void joinsARunOfOneFormat_data();
    void joinsARunOfOneFormat();
};

void TestWave::parsesFormats_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");
    // The frame counts come to about a tenth of a second at each rate: 11025 / 10 is 1102.5, here
    // 1103, and 22050 / 10 is 2205. A frame holds one sample for each channel, so the stereo row
    // is not doubled.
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
    // The bytes are kept in a named variable because the image refers to them until the end of the
    // test.
    const QByteArray bytes = WaveFixture(file.toLatin1().constData());
    const WaveResult r = ParseWave(bytes);
    QVERIFY2(r.image, qPrintable(r.error));
    QCOMPARE(int(r.image->format.type), type);
    QCOMPARE(r.image->format.channels, channels);
    QCOMPARE(r.image->format.sampleRate, rate);
    QCOMPARE(r.image->Frames(), frames);
    // The samples are a view into the bytes given, not a copy.
    QVERIFY(r.image->samples.data() > bytes.constData());
    // The end may coincide with the end of the bytes, as it does when the data chunk comes last
    // and has no pad.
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
    // The file's bytes are a temporary that is gone after this statement. That is enough here, as
    // only the absence of an image and the error text are looked at.
    const WaveResult r = ParseWave(WaveFixture(file.toLatin1().constData()));
    QVERIFY(!r.image);
    QCOMPARE(r.error, error);
}

// Every prefix of a good file is parsed from a buffer of exactly that size (so a read past it would
// show under a sanitizer), and none of them yields samples beyond what it holds.
void TestWave::neverReadsPastABuffer() {
    const QByteArray good = WaveFixture("extra_chunk.wav");
    // The last byte is the pad after the odd-sized data chunk: the samples are whole without it.
    for (qsizetype n = 0; n + 1 < good.size(); ++n) {
        const QByteArray prefix(good.constData(), n);
        const WaveResult r = ParseWave(prefix);
        QVERIFY2(!r.image, qPrintable(QString::number(n)));
    }
    // The complete file must parse, or the refusals above would prove nothing about the
    // truncation.
    QVERIFY(ParseWave(good).image);
}

// A saying's clips are handed over as one sound only when that sounds exactly as the clips one by one.
void TestWave::joinsARunOfOneFormat_data() {
    QTest::addColumn<QList<QByteArray>>("images");
    QTest::addColumn<QByteArray>("samples"); // empty: not joined
    // These two clips share one format and hold 3 and 2 bytes, so joined they make 5, an odd size
    // that needs a pad byte.
    const QByteArray a = test::PcmWave("\x80\x90\xa0", 11025, 8, 1);
    const QByteArray b = test::PcmWave("\x70\x60", 11025, 8, 1);
    QTest::newRow("two clips") << QList<QByteArray>{a, b} << QByteArray("\x80\x90\xa0\x70\x60");
    const QByteArray chunked = WaveFixture("extra_chunk.wav"); // a chunk before the data, an odd data size
    // The expected samples are copied out of the parsed image. The chunk before the data and the
    // pad after it must not end up in the joined sound.
    QTest::newRow("behind headers with another chunk")
        << QList<QByteArray>{chunked, a} << ParseWave(chunked).image->samples.toByteArray() + "\x80\x90\xa0";
    QTest::newRow("an odd total, padded") << QList<QByteArray>{a} << QByteArray("\x80\x90\xa0");
    QTest::newRow("a missing clip adds nothing")
        << QList<QByteArray>{a, {}, b} << QByteArray("\x80\x90\xa0\x70\x60");
    QTest::newRow("one clip") << QList<QByteArray>{b} << QByteArray("\x70\x60");
    QTest::newRow("another rate") << QList<QByteArray>{a, test::PcmWave("\x70\x60", 22050, 8, 1)}
                                  << QByteArray();
    // The same two bytes are one 16-bit sample here, and playing them as two 8-bit ones would give
    // a different sound, so the run is refused.
    QTest::newRow("another width") << QList<QByteArray>{a, test::PcmWave("\x70\x60", 11025, 16, 1)}
                                   << QByteArray();
    // An image that has bytes but does not parse refuses the whole run, unlike an empty one, which
    // is skipped.
    QTest::newRow("no wave among them") << QList<QByteArray>{a, QByteArray("RIFF junk")} << QByteArray();
    QTest::newRow("nothing but missing clips") << QList<QByteArray>{{}, {}} << QByteArray();
}

void TestWave::joinsARunOfOneFormat() {
    QFETCH(QList<QByteArray>, images);
    QFETCH(QByteArray, samples);
    const std::optional<QByteArray> joined = JoinWaves(images);
    QCOMPARE(joined.has_value(), !samples.isEmpty());
    if (!joined)
        return;
    // RIFF chunks are aligned to two bytes, so the 3 bytes of the row with an odd total need one
    // more after them.
    QCOMPARE(joined->size() % 2, 0);
    // The RIFF size field sits at offset 4, in little-endian order, and leaves out the 8 bytes of
    // the tag and the field itself: an image of 50 bytes stores 42.
    QCOMPARE(qFromLittleEndian<quint32>(joined->constData() + 4), quint32(joined->size() - 8));
    const WaveResult parsed = ParseWave(*joined);
    QVERIFY2(parsed.image, qPrintable(parsed.error));
    // An empty image has no format to compare with, so the last image stands in when the first is
    // missing.
    QCOMPARE(parsed.image->format,
             ParseWave(images.first().isEmpty() ? images.last() : images.first()).image->format);
    // The pad byte must not count as a sample: the size in the data chunk gives the true length,
    // odd or not.
    QCOMPARE(parsed.image->samples.toByteArray(), samples);
}

QTEST_GUILESS_MAIN(TestWave)
#include "tst_wave.moc"
