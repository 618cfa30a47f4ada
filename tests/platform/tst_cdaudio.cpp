// SPDX-License-Identifier: GPL-3.0-or-later
// The CD device on the generated test disc (tools/make-cd-image), heard through the real sound
// service on SDL's disk driver. Track n is a tone of 441·n Hz; the tracks last 2, 3, 2 and 1 s.
#include "cdplayer/cdnames.h"
#include "platform/cdaudio_cdio.h"
#include "platform/sound_sdl.h"
#include "sound_tap.h"
#include "tones.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mivora;

namespace {

const QString kImage = QStringLiteral(CD_IMAGE_DIR "/disc.cue");
const QString kTocImage = QStringLiteral(CD_IMAGE_DIR "/disc.toc");       // the same disc in cdrdao's words
const QString kTextImage = QStringLiteral(CD_IMAGE_DIR "/disc-text.cue"); // the same, with CD-Text

constexpr quint32 Seconds(int s) {
    return quint32(s) << 8;
} // a packed length of whole seconds
double Tone(int track) {
    return 441.0 * track;
}

// The test disc as a Nero image: the same sectors, then its chunks and the footer that points at
// them (track-at-once, one ETN2 entry a track), as the burning program leaves such an image.
bool WriteNrg(const QString& path) {
    QFile bin(QStringLiteral(CD_IMAGE_DIR "/disc.bin"));
    QFile nrg(path);
    if (!bin.open(QIODevice::ReadOnly) || !nrg.open(QIODevice::WriteOnly))
        return false;
    const QByteArray sectors = bin.readAll();
    const auto be = [](quint64 v, int bytes) {
        QByteArray b(bytes, '\0');
        for (int i = bytes - 1; i >= 0; --i, v >>= 8)
            b[i] = char(v & 0xff);
        return b;
    };
    QByteArray tracks;
    quint64 at = 0;
    for (const quint64 n : {150, 225, 150, 75}) {
        tracks += be(at * 2352, 8) + be(n * 2352, 8) + be(7, 4) + be(at, 4) + be(0, 8); // 7: audio
        at += n;
    }
    const QByteArray chunks =
        "ETN2" + be(quint64(tracks.size()), 4) + tracks + "SINF" + be(4, 4) + be(4, 4) + "END!" + be(0, 4);
    return nrg.write(sectors + chunks + "NER5" + be(quint64(sectors.size()), 8)) > 0;
}

} // namespace

class TestCdAudio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void imageOpensWithItsTracks_data();
    void imageOpensWithItsTracks();
    void badDevicesAreRefused_data();
    void badDevicesAreRefused();
    void closedDeviceRefusesCommands();
    void discWithoutAudioIsNotReady();
    void playFromToIsHeard_data();
    void playFromToIsHeard();
    void positionRunsAndPauseKeepsIt();
    void seekStopAndNotifications();
    void closingLeavesTheDiscPlaying();
    void ejectOpensTheDoor();
    void aChangedDiscIsSeen();
    void nrgImagePlays();
    void cdTextNamesANewRecord();
    void anExistingRecordKeepsItsNames();

private:
    // Waits until the disc has stopped playing (10 s at most).
    bool WaitStopped() const;
    // What reached the pipe from `from` on, once the device has pushed it out.
    [[nodiscard]] QByteArray HeardSince(qsizetype from) const;
    // Twentieths of a second in `heard` in which track `track`'s tone sounds.
    [[nodiscard]] int TwentiethsOf(const QByteArray& heard, int track) const;

    QTemporaryDir dir_;
    std::unique_ptr<test::SoundTap> tap_;
    std::unique_ptr<SdlSound> sound_;
    std::unique_ptr<CdAudio> cd_;
    QList<CdNotify> notified_;
};

void TestCdAudio::initTestCase() {
    QVERIFY2(QFile::exists(kImage), "the cd_image fixture makes it");
    QVERIFY(dir_.isValid());
    tap_ = std::make_unique<test::SoundTap>(dir_.filePath(QStringLiteral("heard.pipe")));
    QVERIFY(tap_->Ok());
    tap_->RouteThisProcess();
    sound_ = std::make_unique<SdlSound>();
    SetSound(sound_.get());
    QVERIFY(sound_->Available());
}

void TestCdAudio::cleanupTestCase() {
    cd_.reset();
    SetSound(nullptr);
    sound_.reset();
    tap_.reset();
}

void TestCdAudio::init() {
    cd_ = NewCdioAudio();
    connect(cd_.get(), &CdAudio::Notify, this, [this](CdNotify how) { notified_ << how; });
    notified_.clear();
}

bool TestCdAudio::WaitStopped() const {
    return QTest::qWaitFor([&] { return cd_->Mode() != CdMode::Playing; }, 10000);
}

QByteArray TestCdAudio::HeardSince(qsizetype from) const {
    QTest::qWait(150); // the driver writes through a stdio buffer
    return tap_->Bytes().mid(from);
}

int TestCdAudio::TwentiethsOf(const QByteArray& heard, int track) const {
    const int rate = sound_->DeviceRate();
    const qsizetype window = rate / 20 * 4;
    int n = 0;
    for (qsizetype at = 0; at + window <= heard.size(); at += window)
        if (test::ToneLevel(heard.mid(at, window), rate, Tone(track)) > 0.25)
            ++n;
    return n;
}

void TestCdAudio::imageOpensWithItsTracks_data() {
    QTest::addColumn<QString>("image");
    QTest::newRow("cue") << kImage;
    QTest::newRow("toc") << kTocImage;
}

void TestCdAudio::imageOpensWithItsTracks() {
    QFETCH(QString, image);
    QVERIFY2(cd_->Open(image), qPrintable(cd_->ErrorText()));
    QVERIFY(cd_->IsOpen());
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    QCOMPARE(cd_->TrackCount(), 4);
    QCOMPARE(cd_->Position(), Tmsf(1));
    const quint32 lengths[] = {Seconds(2), Seconds(3), Seconds(2), Seconds(1)};
    for (int t = 1; t <= 4; ++t) {
        QCOMPARE(cd_->TrackStart(t), Tmsf(t));
        QCOMPARE(cd_->TrackLength(t), lengths[t - 1]);
    }
    QCOMPARE(cd_->DiscLength(), Seconds(8));
    QVERIFY(cd_->DiscLength() != cd_->TrackLength(1));
}

void TestCdAudio::badDevicesAreRefused_data() {
    QTest::addColumn<QString>("device");
    QTest::newRow("missing image") << QStringLiteral("/nowhere/disc.cue");
    QTest::newRow("not an image") << QStringLiteral(FIXTURE_DIR "/wave/not_a_wave.wav");
}

void TestCdAudio::badDevicesAreRefused() {
    QFETCH(QString, device);
    QVERIFY(!cd_->Open(device));
    QVERIFY(!cd_->IsOpen());
    QVERIFY2(cd_->ErrorText().contains(device), qPrintable(cd_->ErrorText()));
}

void TestCdAudio::closedDeviceRefusesCommands() {
    const auto refused = [&](bool ok) {
        return !ok && cd_->ErrorText() == QStringLiteral("No MCI device open");
    };
    QVERIFY(refused(cd_->Play(Tmsf(1))));
    QVERIFY(refused(cd_->Stop()));
    QVERIFY(refused(cd_->Pause()));
    QVERIFY(refused(cd_->Seek()));
    QVERIFY(refused(cd_->Eject()));
    QCOMPARE(cd_->TrackCount(), 0);
    QCOMPARE(cd_->DiscLength(), 0u);
    cd_->Close();
    QCOMPARE(cd_->Mode(), CdMode::NotReady);
    QTest::qWait(20);
    QVERIFY(notified_.isEmpty());
}

void TestCdAudio::discWithoutAudioIsNotReady() {
    // The same sectors, called data (the image's reader takes the sectors from the .bin named
    // like the .cue).
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("data")));
    const QString cue = dir_.filePath(QStringLiteral("data/disc.cue"));
    QFile f(cue);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    f.close();
    QVERIFY(QFile::link(QStringLiteral(CD_IMAGE_DIR "/disc.bin"),
                        dir_.filePath(QStringLiteral("data/disc.bin"))));
    QVERIFY2(cd_->Open(cue), qPrintable(cd_->ErrorText()));
    QCOMPARE(cd_->Mode(), CdMode::NotReady);
    QCOMPARE(cd_->TrackCount(), 0);
    QCOMPARE(cd_->DiscLength(), 0u);
    QVERIFY(!cd_->Play(Tmsf(1)));
}

void TestCdAudio::playFromToIsHeard_data() {
    QTest::addColumn<QString>("image");
    QTest::addColumn<quint32>("from");
    QTest::addColumn<quint32>("to");
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("twentieths");
    QTest::addColumn<quint32>("endsAt");
    QTest::newRow("track 2 to track 3") << kImage << Tmsf(2) << Tmsf(3) << 2 << 60 << Tmsf(3);
    QTest::newRow("last track to the end")
        << kImage << Tmsf(4) << quint32(0xffffffff) << 4 << 20 << Tmsf(4, 0, 1, 0);
    QTest::newRow("inside track 3") << kImage << Tmsf(3, 0, 1, 0) << Tmsf(3, 0, 1, 45) << 3 << 12
                                    << Tmsf(3, 0, 1, 45);
    QTest::newRow("toc: track 3 to track 4") << kTocImage << Tmsf(3) << Tmsf(4) << 3 << 40 << Tmsf(4);
}

void TestCdAudio::playFromToIsHeard() {
    QFETCH(QString, image);
    QFETCH(quint32, from);
    QFETCH(quint32, to);
    QFETCH(int, track);
    QFETCH(int, twentieths);
    QFETCH(quint32, endsAt);
    QVERIFY(cd_->Open(image));
    const qsizetype mark = tap_->Size();
    QVERIFY(to == 0xffffffff ? cd_->Play(from) : cd_->Play(from, to));
    QCOMPARE(cd_->Mode(), CdMode::Playing);
    QVERIFY(WaitStopped());
    const QByteArray heard = HeardSince(mark);
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    QCOMPARE(cd_->Position(), endsAt);
    // That stretch of that track, and no other.
    QVERIFY2(qAbs(TwentiethsOf(heard, track) - twentieths) <= 2,
             qPrintable(QString::number(TwentiethsOf(heard, track))));
    for (int other = 1; other <= 4; ++other)
        if (other != track)
            QCOMPARE(TwentiethsOf(heard, other), 0);
    QVERIFY(QTest::qWaitFor([&] { return !notified_.isEmpty(); }, 500));
    QCOMPARE(notified_, QList<CdNotify>{CdNotify::Successful});
}

void TestCdAudio::positionRunsAndPauseKeepsIt() {
    QVERIFY(cd_->Open(kImage));
    const qsizetype mark = tap_->Size();
    QVERIFY(cd_->Play(Tmsf(2), Tmsf(3)));
    QTest::qWait(1250);
    const quint32 p = cd_->Position();
    QCOMPARE(TmsfTrack(p), 2);
    QCOMPARE(TmsfSeconds(p), 1);
    QVERIFY(cd_->Pause());
    QCOMPARE(cd_->Mode(), CdMode::Paused);
    const quint32 kept = cd_->Position();
    QTest::qWait(300);
    QCOMPARE(cd_->Position(), kept);
    // Play without a start goes on from there, to the disc's end this time.
    QVERIFY(cd_->Play());
    QCOMPARE(cd_->Mode(), CdMode::Playing);
    QTest::qWait(300);
    QCOMPARE(TmsfTrack(cd_->Position()), 2);
    QVERIFY(cd_->Play(cd_->Position(), Tmsf(3)));
    QVERIFY(WaitStopped());
    const QByteArray heard = HeardSince(mark);
    // The whole track once: nothing lost at the pause, nothing played twice.
    QVERIFY2(qAbs(TwentiethsOf(heard, 2) - 60) <= 4, qPrintable(QString::number(TwentiethsOf(heard, 2))));
    QCOMPARE(TwentiethsOf(heard, 3), 0);
    QVERIFY(QTest::qWaitFor([&] { return notified_.size() == 4; }, 500));
    QCOMPARE(notified_, (QList<CdNotify>{CdNotify::Aborted, CdNotify::Successful, CdNotify::Superseded,
                                         CdNotify::Successful}));
}

void TestCdAudio::seekStopAndNotifications() {
    QVERIFY(cd_->Open(kImage));
    QVERIFY(cd_->Seek(Tmsf(3)));
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    QCOMPARE(cd_->Position(), Tmsf(3));
    cd_->NoNotify();
    QVERIFY(cd_->Seek());
    QCOMPARE(cd_->Position(), Tmsf(1));
    QVERIFY(QTest::qWaitFor([&] { return !notified_.isEmpty(); }, 500));
    QTest::qWait(20);
    QCOMPARE(notified_, QList<CdNotify>{CdNotify::Successful}); // the first seek's alone
    notified_.clear();
    QVERIFY(cd_->Play(Tmsf(1)));
    QTest::qWait(300);
    QVERIFY(cd_->Stop());
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    const quint32 stopped = cd_->Position();
    QCOMPARE(TmsfTrack(stopped), 1);
    QVERIFY(TmsfFrames(stopped) > 0 || TmsfSeconds(stopped) > 0);
    const qsizetype mark = tap_->Size();
    QTest::qWait(200);
    QCOMPARE(TwentiethsOf(HeardSince(mark), 1), 0);
    QCOMPARE(cd_->Position(), stopped);
    QVERIFY(QTest::qWaitFor([&] { return notified_.size() == 2; }, 500));
    QCOMPARE(notified_, (QList<CdNotify>{CdNotify::Aborted, CdNotify::Successful}));
    // Stopped, the device lets the sound device close.
    QVERIFY(QTest::qWaitFor([&] { return !sound_->DeviceOpen(); }, int(kDeviceLinger.count()) + 2000));
}

void TestCdAudio::closingLeavesTheDiscPlaying() {
    QVERIFY(cd_->Open(kImage));
    QVERIFY(cd_->Play(Tmsf(4)));
    cd_->Close();
    QVERIFY(!cd_->IsOpen());
    QVERIFY(!cd_->Stop());
    QTest::qWait(300);
    QVERIFY(cd_->Open(kImage));
    QCOMPARE(cd_->Mode(), CdMode::Playing);
    QCOMPARE(TmsfTrack(cd_->Position()), 4);
    QVERIFY(cd_->Stop());
}

void TestCdAudio::ejectOpensTheDoor() {
    QVERIFY(cd_->Open(kImage));
    QVERIFY(cd_->Play(Tmsf(1)));
    QVERIFY(cd_->Eject());
    QCOMPARE(cd_->Mode(), CdMode::DoorOpen);
    QCOMPARE(cd_->TrackCount(), 0);
    QVERIFY(!cd_->Play(Tmsf(1)));
    QCOMPARE(cd_->Mode(), CdMode::DoorOpen);
    QVERIFY(cd_->Open(kImage));
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    QCOMPARE(cd_->TrackCount(), 4);

    // Eject again closes the tray: the image is back without opening the device anew.
    QVERIFY(cd_->Eject());
    QCOMPARE(cd_->Mode(), CdMode::DoorOpen);
    QVERIFY(cd_->Eject());
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    QCOMPARE(cd_->TrackCount(), 4);
    QCOMPARE(cd_->TrackStart(3), Tmsf(3));
    QVERIFY(cd_->Play(Tmsf(3)));
    QCOMPARE(cd_->Mode(), CdMode::Playing);
    QVERIFY(cd_->Stop());
}

// An image file put in another's place is another disc: the device is not ready for one look, as a
// drive is while its tray is out, then has the new disc. The same after an eject, which otherwise
// keeps the image out; and an image taken away is no disc.
void TestCdAudio::aChangedDiscIsSeen() {
    const QString folder = dir_.filePath(QStringLiteral("changing"));
    QVERIFY(QDir().mkpath(folder));
    const QString cue = folder + QStringLiteral("/disc.cue");
    QVERIFY(QFile::link(QStringLiteral(CD_IMAGE_DIR "/disc.bin"), folder + QStringLiteral("/disc.bin")));
    QVERIFY(QFile::copy(kImage, cue));
    QDateTime stamp = QDateTime::currentDateTime().addSecs(-100);
    const auto putDisc = [&](const QByteArray& text) {
        QFile f(cue);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // Its own time, a little later each time: the test runs within one tick of the file clock.
        QVERIFY(f.open(QIODevice::ReadOnly));
        stamp = stamp.addSecs(10);
        QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    };
    const QByteArray twoTracks = "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                 "  TRACK 02 AUDIO\n    INDEX 01 00:05:00\n";
    QVERIFY(cd_->Open(cue));
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    QCOMPARE(cd_->TrackCount(), 4);

    putDisc(twoTracks);
    QCOMPARE(cd_->Mode(), CdMode::NotReady);
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    QCOMPARE(cd_->TrackCount(), 2);
    QCOMPARE(cd_->TrackStart(2), Tmsf(2));
    QCOMPARE(cd_->Mode(), CdMode::Stopped); // the same file, looked at again, is the same disc

    QVERIFY(cd_->Eject());
    QCOMPARE(cd_->Mode(), CdMode::DoorOpen);
    QCOMPARE(cd_->Mode(), CdMode::DoorOpen);
    QFile original(kImage);
    QVERIFY(original.open(QIODevice::ReadOnly));
    putDisc(original.readAll());
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    QCOMPARE(cd_->TrackCount(), 4);

    QVERIFY(QFile::remove(cue));
    QCOMPARE(cd_->Mode(), CdMode::NotReady);
    QCOMPARE(cd_->TrackCount(), 0);
    QVERIFY(QFile::copy(kImage, cue));
    QVERIFY(QTest::qWaitFor([&] { return cd_->Mode() == CdMode::Stopped; }, 2000));
    QCOMPARE(cd_->TrackCount(), 4);
}

void TestCdAudio::nrgImagePlays() {
    const QString nrg = dir_.filePath(QStringLiteral("disc.nrg"));
    QVERIFY(WriteNrg(nrg));
    QVERIFY2(cd_->Open(nrg), qPrintable(cd_->ErrorText()));
    QCOMPARE(cd_->Mode(), CdMode::Stopped);
    QCOMPARE(cd_->TrackCount(), 4);
    const qsizetype mark = tap_->Size();
    QVERIFY(cd_->Play(Tmsf(2), Tmsf(2, 0, 2, 0)));
    QVERIFY(WaitStopped());
    const QByteArray heard = HeardSince(mark);
    QVERIFY2(qAbs(TwentiethsOf(heard, 2) - 40) <= 2, qPrintable(QString::number(TwentiethsOf(heard, 2))));
    QCOMPARE(TwentiethsOf(heard, 1) + TwentiethsOf(heard, 3), 0);
}

void TestCdAudio::cdTextNamesANewRecord() {
    QVERIFY(cd_->Open(kTextImage));
    const CdText text = cd_->DiscText();
    QCOMPARE(text.Title, QStringLiteral("Tones of a Test"));
    QCOMPARE(text.TrackTitles.size(), 4);
    QVERIFY(text.TrackTitles[2].isEmpty());

    CdNamesFile names(dir_.filePath(QStringLiteral("text/CDNames.REc")));
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("text"))));
    names.LoadDiscRecord(cd_->DiscLength(), cd_->TrackLength(1), cd_->TrackCount(), text);
    // Cut to the record's fifty characters; a track the disc does not name keeps the plain name.
    const QStringList expected = {QStringLiteral("Tones of a Test"),
                                  QStringLiteral("The Lowest Tone Of All, Which Goes On For Longer T"),
                                  QStringLiteral("Eight Hundred Eighty-Two"), QStringLiteral("Untitled 3"),
                                  QStringLiteral("Straße")};
    for (int t = 0; t <= 4; ++t)
        QCOMPARE(names.Current().TrackName(t), expected[t]);
    // And so it is written.
    CdNamesFile again(names.Path());
    again.LoadDiscRecord(cd_->DiscLength(), cd_->TrackLength(1), cd_->TrackCount());
    QCOMPARE(again.Current().Title(), expected[0]);
    QCOMPARE(again.Current().TrackName(1), expected[1]);
}

void TestCdAudio::anExistingRecordKeepsItsNames() {
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("kept"))));
    const QString path = dir_.filePath(QStringLiteral("kept/CDNames.REc"));
    // First met without CD-Text: the plain names.
    QVERIFY(cd_->Open(kImage));
    QVERIFY(cd_->DiscText().IsEmpty());
    CdNamesFile first(path);
    first.LoadDiscRecord(cd_->DiscLength(), cd_->TrackLength(1), cd_->TrackCount(), cd_->DiscText());
    QCOMPARE(first.Current().Title(), QStringLiteral("Unknown"));
    QCOMPARE(first.Current().TrackName(1), QStringLiteral("Untitled 1"));
    first.Current().Names[2] = QStringLiteral("My own name");
    first.Save();
    // The same disc again, now with CD-Text: the record is the user's and stays as it is.
    QVERIFY(cd_->Open(kTextImage));
    CdNamesFile second(path);
    second.LoadDiscRecord(cd_->DiscLength(), cd_->TrackLength(1), cd_->TrackCount(), cd_->DiscText());
    QCOMPARE(second.DiscRecordNo(), 0);
    QCOMPARE(second.Current().Title(), QStringLiteral("Unknown"));
    QCOMPARE(second.Current().TrackName(1), QStringLiteral("Untitled 1"));
    QCOMPARE(second.Current().TrackName(2), QStringLiteral("My own name"));
}

QTEST_GUILESS_MAIN(TestCdAudio)
#include "tst_cdaudio.moc"
