// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken time: which clips play, in which order, with the user's wave file around them.
#include "engine/announcer.h"
#include "recording_sound.h"

#include <QTest>

using namespace mivora;
using test::RecordingSound;

namespace {

// The tick's split of the minute, as it hands it over.
std::pair<int, int> Split(int minute) {
    // Up to 20 the whole minute goes into the second number, since one clip can say it: 20 gives 0
    // and 20. Above that it is split, so 21 gives 20 and 1, and 40 gives 40 and 0.
    return minute <= 20 ? std::pair{0, minute} : std::pair{minute / 10 * 10, minute % 10};
}

} // namespace

// Runs the announcement against a recorder instead of a sound device and compares what was
// requested, in order. The data rows cover the wording and the place of the wave file; the other
// two tests cover the flags and a clip that does not exist.
class TestAnnouncer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clipSequence_data();
    void clipSequence();
    void everyRequestIsSynchronous();
    void missingClipIsSilentAndTheSequenceGoesOn();
};

void TestAnnouncer::clipSequence_data() {
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("voice");
    QTest::addColumn<bool>("wave");
    QTest::addColumn<int>("beforeAfter");
    QTest::addColumn<QStringList>("heard");
    // The recorder marks a request by file name with "file:", which tells it apart from the clips
    // played from memory.
    const QString w = QStringLiteral("file:/home/u/chime.wav");
    QTest::newRow("12:00 twelve o'clock")
        << 12 << 0 << true << false << 1 << QStringList{"WAVEFILE_12", "WAVEFILE_OCLOCK"};
    // Minutes 1 to 9 need the zero clip in front, or 1:05 would sound like one five.
    QTest::newRow("1:05 one oh five")
        << 1 << 5 << true << false << 1 << QStringList{"WAVEFILE_1", "WAVEFILE_0", "WAVEFILE_5"};
    QTest::newRow("3:15 three fifteen")
        << 3 << 15 << true << false << 1 << QStringList{"WAVEFILE_3", "WAVEFILE_15"};
    // 20 has a clip of its own and arrives as 0 and 20, yet no zero clip may come before it.
    QTest::newRow("7:20 seven twenty, no units")
        << 7 << 20 << true << false << 1 << QStringList{"WAVEFILE_7", "WAVEFILE_20"};
    QTest::newRow("7:30 seven thirty")
        << 7 << 30 << true << false << 1 << QStringList{"WAVEFILE_7", "WAVEFILE_30"};
    QTest::newRow("11:59 eleven fifty nine")
        << 11 << 59 << true << false << 1 << QStringList{"WAVEFILE_11", "WAVEFILE_50", "WAVEFILE_9"};
    QTest::newRow("10:10 ten ten") << 10 << 10 << true << false << 1
                                   << QStringList{"WAVEFILE_10", "WAVEFILE_10"};
    QTest::newRow("10:20 ten twenty")
        << 10 << 20 << true << false << 1 << QStringList{"WAVEFILE_10", "WAVEFILE_20"};
    QTest::newRow("9:40 no units clip")
        << 9 << 40 << true << false << 1 << QStringList{"WAVEFILE_9", "WAVEFILE_40"};
    QTest::newRow("4:21 twenty one") << 4 << 21 << true << false << 1
                                     << QStringList{"WAVEFILE_4", "WAVEFILE_20", "WAVEFILE_1"};
    QTest::newRow("wave before") << 3 << 15 << true << true << 1
                                 << QStringList{w, "WAVEFILE_3", "WAVEFILE_15"};
    QTest::newRow("wave after") << 3 << 15 << true << true << 2
                                << QStringList{"WAVEFILE_3", "WAVEFILE_15", w};
    // BeforeAfter places the wave at 1 or 2. With any other value tried here it is dropped, even
    // though PlayWave is on.
    QTest::newRow("wave on, BeforeAfter 0: voice alone")
        << 3 << 15 << true << true << 0 << QStringList{"WAVEFILE_3", "WAVEFILE_15"};
    QTest::newRow("wave on, BeforeAfter 3: voice alone")
        << 3 << 15 << true << true << 3 << QStringList{"WAVEFILE_3", "WAVEFILE_15"};
    // Without the voice there is nothing to be before or after, so 1 and 2 both give the wave
    // once.
    QTest::newRow("voice off, wave before: the wave once") << 3 << 15 << false << true << 1 << QStringList{w};
    QTest::newRow("voice off, wave after: the wave once") << 12 << 0 << false << true << 2 << QStringList{w};
    QTest::newRow("voice and wave off: nothing") << 3 << 15 << false << false << 1 << QStringList{};
    QTest::newRow("voice off, wave set but off: nothing") << 3 << 15 << false << false << 2 << QStringList{};
}

void TestAnnouncer::clipSequence() {
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(bool, voice);
    QFETCH(bool, wave);
    QFETCH(int, beforeAfter);
    QFETCH(QStringList, heard);
    ClockSettings s;
    s.PlayVoice = voice;
    s.PlayWave = wave;
    s.BeforeAfter = std::int16_t(beforeAfter);
    s.WaveFile = QStringLiteral("/home/u/chime.wav");
    // AnnounceTime is not handed the recorder, so it has to exist before the call. A new one for
    // each row keeps requests from carrying over.
    RecordingSound sound;
    const auto [tens, ones] = Split(minute);
    AnnounceTime(s, hour, minute, tens, ones);
    QCOMPARE(sound.Heard(), heard);
}

// The announcement is over when AnnounceTime returns: every request is synchronous, clips from
// memory and the wave file by name with flags 0 (so an unplayable file gives the default sound),
// and an empty file name is passed on unchanged.
void TestAnnouncer::everyRequestIsSynchronous() {
    ClockSettings s;
    s.PlayWave = true;
    s.BeforeAfter = 2;
    s.WaveFile.clear();
    RecordingSound sound;
    AnnounceTime(s, 1, 5, 0, 5);
    // The extra parentheses keep the commas of the list from being read as separate macro
    // arguments.
    QCOMPARE(sound.Heard(), (QStringList{"WAVEFILE_1", "WAVEFILE_0", "WAVEFILE_5", "file:"}));
    // The flags are compared for equality, so an added flag such as one for asynchronous play
    // fails the test.
    for (const RecordingSound::Request& r : sound.Requests())
        QCOMPARE(r.flags, r.kind == RecordingSound::Kind::Memory ? unsigned(SND_MEMORY) : 0u);
}

void TestAnnouncer::missingClipIsSilentAndTheSequenceGoesOn() {
    RecordingSound sound;
    // A missing clip still counts as a request, recorded as "(none)", so the test can see its
    // place in the sequence.
    PlayResourceWave(QStringLiteral("WAVEFILE_99"), QStringLiteral("WAVEFILE"));
    QCOMPARE(sound.Heard(), QStringList{"(none)"});
    // An hour the clips do not cover (the tick never gives one): silence for it, then the minute.
    sound.Clear();
    // The default settings are enough here because they have the voice on and the wave off, as the
    // expected list shows.
    AnnounceTime(ClockSettings{}, 21, 5, 0, 5);
    QCOMPARE(sound.Heard(), (QStringList{"(none)", "WAVEFILE_0", "WAVEFILE_5"}));
}

QTEST_GUILESS_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
