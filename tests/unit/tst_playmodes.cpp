// SPDX-License-Identifier: GPL-3.0-or-later
// The play modes and their sequences on a recording CD device: each row presses buttons and lets
// the poll see tracks end, and lists the device commands that follow.
#include "cdplayer/playmodes.h"
#include "recording_cd.h"

#include <QTest>

using namespace mivora;

// Each row of the sequence test builds a recording device, a disc record and a play state, lets
// CdSequence act on them, and then compares the device's command list and the shown track. The
// other tests check the mode and button tables and the shuffle order.
class TestPlayModes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modeNamesAndSteps();
    void buttonStates_data();
    void buttonStates();
    void sequences_data();
    void sequences();
    void shuffleOrderIsAPermutationOfTheFirst20();
};

void TestPlayModes::modeNamesAndSteps() {
    const QStringList names{QString(), QStringLiteral("Loop"), QStringLiteral("Shuffle"),
                            QStringLiteral("Single"), QStringLiteral("PlayList")};
    // Indexed by the current mode. Modes 1 to 4 go round in a ring and 4 leads back to 1, while 0
    // stays 0, so stepping never enters or leaves it.
    const std::int16_t next[] = {0, 2, 3, 4, 1};
    for (int m = 0; m <= 4; ++m) {
        QCOMPARE(ModeName(m), names[m]);
        QCOMPARE(NextMode(m), next[m]);
    }
}

// The mask is compared as a whole, so a button enabled in excess fails a row just as a missing one
// does.
void TestPlayModes::buttonStates_data() {
    QTest::addColumn<ButtonState>("state");
    QTest::addColumn<unsigned>("enabled");
    QTest::addColumn<bool>("modeButton");
    QTest::newRow("Play") << ButtonState::Play
                          << unsigned(kPauseBtn | kStopBtn | kNextBtn | kPrevBtn | kEjectBtn) << false;
    QTest::newRow("Pause") << ButtonState::Pause << unsigned(kPlayBtn | kEjectBtn) << false;
    QTest::newRow("Resume") << ButtonState::Resume
                            << unsigned(kPauseBtn | kStopBtn | kNextBtn | kPrevBtn | kEjectBtn | kRecordBtn)
                            << false;
    // Of the four states only this one lets the mode be changed.
    QTest::newRow("Stop") << ButtonState::Stop << unsigned(kPlayBtn | kNextBtn | kPrevBtn | kEjectBtn)
                          << true;
}

void TestPlayModes::buttonStates() {
    QFETCH(ButtonState, state);
    QFETCH(unsigned, enabled);
    QFETCH(bool, modeButton);
    QCOMPARE(ButtonsFor(state).enabled, enabled);
    QCOMPARE(ButtonsFor(state).modeButton, modeButton);
}

// Script words: play, pause, stop, next, prev; "head N": the poll finds the disc playing in track
// N; "ends": the poll finds the disc stopped; "at N:S": the disc is S seconds into track N;
// "alarm M": an alarm's start in mode M.
void TestPlayModes::sequences_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("playList"); // entries: track - 1
    QTest::addColumn<QList<int>>("draws");    // the random source's answers, repeated
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("commands");
    QTest::addColumn<int>("shown");
    const QList<int> none;
    // Draws 0,1,1,1 swap the first two places 25 times: the order 2, 1, 3, 4.
    const QList<int> swapFirstTwo{0, 1, 1, 1};
    // Running on into tracks 3 and 4 sends nothing. Only the stop at the disc's end brings a new
    // command, and it starts at track 1, not at the selected 2. The shown track stays 2.
    QTest::newRow("Loop from track 2 restarts at 1")
        << 1 << 4 << 2 << none << none << "play|head 3|head 4|ends"
        << "seek 2|play here-end|play 1-end" << 2;
    // A play range ends where its second track begins, so "play 2-3" plays track 2 alone. Nothing
    // follows when it ends.
    QTest::newRow("Single in the middle") << 3 << 4 << 2 << none << none << "play|ends"
                                          << "seek 2|play 2-3" << 2;
    // Track 4 has no following track to stop at, so the range runs to the disc's end.
    QTest::newRow("Single on the last track") << 3 << 4 << 4 << none << none << "play|ends"
                                              << "seek 4|play 4-end" << 4;
    QTest::newRow("one-track Shuffle") << 2 << 1 << 1 << none << QList<int>{0} << "play|ends"
                                       << "play 1-end|seek start" << 1;
    // The order is 2, 1, 3, 4. The first play is open-ended, so the poll finds the head in track 3
    // and the sequence turns to track 1. From then on each range stops at the next track, and the
    // poll sees a stopped disc instead. After the fourth place the head goes back to the start.
    QTest::newRow("Shuffle through its order")
        << 2 << 4 << 1 << none << swapFirstTwo << "play|head 3|ends|ends|ends"
        << "play 2-end|play 1-2|play 3-4|play 4-end|seek start" << 4;
    // The selected position is a place in the order, and place 3 holds track 3. The head has
    // already run into track 4, yet the sequence still sends its own play command for it.
    QTest::newRow("Shuffle from position 3") << 2 << 4 << 3 << none << swapFirstTwo << "play|head 4|ends"
                                             << "play 3-end|play 4-end|seek start" << 4;
    QTest::newRow("Stop in Shuffle shows the track, not the place")
        << 2 << 4 << 1 << none << swapFirstTwo << "play|stop"
        << "play 2-end|stop" << 2;
    // Entries 2, 0, 2 are tracks 3, 1, 3. The sequence has to go by place, not by track, or the
    // second 3 would be taken for the first.
    QTest::newRow("PlayList with a track twice")
        << 4 << 4 << 1 << QList<int>{2, 0, 2} << none << "play|head 4|ends|ends"
        << "play 3-end|play 1-2|play 3-4|seek start" << 3;
    // Entry 9 would be track 10 of a 3-track disc. It ends the list, so the valid entry 0 behind
    // it is not played.
    QTest::newRow("PlayList entry off the disc ends it")
        << 4 << 3 << 1 << QList<int>{1, 9, 0} << none << "play|head 3"
        << "play 2-end|seek start" << 2;
    // Entry 7 would be track 8, so Play sends no command at all and the shown track is 0.
    QTest::newRow("PlayList of another disc plays nothing") << 4 << 3 << 1 << QList<int>{7} << none << "play"
                                                            << "" << 0;
    QTest::newRow("Next on the last track, stopped") << 1 << 4 << 4 << none << none << "next"
                                                     << "" << 4;
    QTest::newRow("Prev on the first track, stopped") << 1 << 4 << 1 << none << none << "prev"
                                                      << "" << 1;
    // A position left at 40 is brought back within the 3 tracks, and a further press stays there.
    QTest::newRow("Next past a shorter disc, stopped") << 1 << 3 << 40 << none << none << "next|next"
                                                       << "" << 3;
    QTest::newRow("Next past the play list, stopped")
        << 4 << 4 << 1 << QList<int>{3, 1} << none << "next|next|next"
        << "" << 2;
    // With no later track to go to, Next starts track 4 again.
    QTest::newRow("Next on the last track, playing") << 1 << 4 << 4 << none << none << "play|next"
                                                     << "seek 4|play here-end|play 4-end" << 4;
    // In second 0 of track 3, Prev goes to track 2. Five seconds into track 2 it restarts that
    // track, hence the same command twice.
    QTest::newRow("Prev in a track's first second, playing")
        << 1 << 4 << 3 << none << none << "play|at 3:0|prev|at 2:5|prev"
        << "seek 3|play here-end|play 2-end|play 2-end" << 3;
    // Next moves to place 2, track 1, and Prev back to place 1, track 2. Unlike the first play,
    // the stepped ones stop at the next track.
    QTest::newRow("Next and Prev in Shuffle step the order")
        << 2 << 4 << 1 << none << swapFirstTwo << "play|next|prev"
        << "play 2-end|play 1-2|play 2-3" << 2;
    // Resuming goes on from the head's place but keeps the end at track 3, so Single still stops
    // after track 2.
    QTest::newRow("Pause and resume in Single") << 3 << 4 << 2 << none << none << "play|pause|play"
                                                << "seek 2|play 2-3|pause|play here-3" << 2;
    QTest::newRow("alarm with no mode plays to the end") << 0 << 4 << 0 << none << none << "alarm 0|ends"
                                                         << "play here-end" << 0;
    // The alarm's mode counts here, not the state's 0. Selected place 2 holds entry 3, which is
    // track 4.
    QTest::newRow("alarm in PlayList") << 0 << 4 << 2 << QList<int>{0, 3} << none << "alarm 4|ends"
                                       << "play 4-end|seek start" << 4;
}

void TestPlayModes::sequences() {
    QFETCH(int, mode);
    QFETCH(int, tracks);
    QFETCH(int, selected);
    QFETCH(QList<int>, playList);
    QFETCH(QList<int>, draws);
    QFETCH(QString, script);
    QFETCH(QString, commands);
    QFETCH(int, shown);
    test::RecordingCd cd(tracks);
    DiscRecord record = DiscRecord::ForNewDisc(0x10000, 0x200, tracks);
    for (int i = 0; i < playList.size(); ++i)
        record.PlayList[size_t(i)] = std::int16_t(playList[i]);
    CdPlayState state;
    state.PlayMode = std::int16_t(mode);
    state.SelectedPos = std::int16_t(selected);
    int drawn = 0;
    // The answers repeat from the front when used up, and the remainder keeps each below n. A row
    // without draws gets 0. The counter lives outside the lambda, so it runs on from call to call.
    CdSequence seq(state, cd, record, [&](int n) {
        const int v = draws.isEmpty() ? 0 : draws[drawn++ % draws.size()];
        return v % n;
    });
    for (const QString& step : script.split(QLatin1Char('|'))) {
        const QStringList w = step.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("play"))
            seq.PressPlay();
        else if (w[0] == QLatin1String("pause"))
            seq.PressPause();
        else if (w[0] == QLatin1String("stop"))
            seq.PressStop();
        else if (w[0] == QLatin1String("next"))
            seq.PressNext();
        else if (w[0] == QLatin1String("prev"))
            seq.PressPrev();
        else if (w[0] == QLatin1String("head")) {
            // The position is set before the poll, and the device's mode is left alone, so the
            // sequence sees a disc that has moved on by itself. The result is dropped because the
            // commands are what a row checks.
            cd.SetPosition(Tmsf(w[1].toInt()));
            (void)seq.EndOfTrack(w[1].toInt());
        } else if (w[0] == QLatin1String("ends")) {
            // The head stays where it was; only the mode changes, and the poll is given the track
            // of that position.
            cd.SetMode(CdMode::Stopped);
            (void)seq.EndOfTrack(TmsfTrack(cd.Position()));
        } else if (w[0] == QLatin1String("at")) {
            const QStringList ts = w[1].split(QLatin1Char(':'));
            // "3:0" becomes track 3, minute 0, second 0. No poll follows, so this only prepares
            // the next button press.
            cd.SetPosition(Tmsf(ts[0].toInt(), 0, ts[1].toInt()));
        } else if (w[0] == QLatin1String("alarm"))
            seq.AlarmStart(std::int16_t(w[1].toInt()));
        else
            QFAIL(qPrintable(step));
    }
    // The joined text fixes the order and number of commands, so one too many fails as well.
    QCOMPARE(cd.Commands().join(QLatin1Char('|')), commands);
    QCOMPARE(state.ShownTrack, shown);
}

void TestPlayModes::shuffleOrderIsAPermutationOfTheFirst20() {
    // A disc longer than the order: every place holds one of the first 20 tracks, once.
    test::RecordingCd cd(25);
    const DiscRecord record = DiscRecord::ForNewDisc(0x10000, 0x200, 25);
    CdPlayState state;
    state.PlayMode = kModeShuffle;
    state.SelectedPos = 1;
    int seed = 7;
    bool reseeded = false;
    CdSequence seq(
        state, cd, record,
        [&](int n) {
            // The mask clears the top bit, which keeps seed from going negative; a negative
            // remainder would be no valid draw. The fixed first seed gives the same order on each
            // run.
            seed = int((unsigned(seed) * 1103515245u + 12345u) & 0x7fffffffu); // wraps, as an LCG must
            return seed % n;
        },
        [&] { reseeded = true; });
    seq.PressPlay();
    QVERIFY(reseeded);
    // Places count from 1, so element 0 is left out. Sorting works on this copy and leaves the
    // state's order as it was.
    QList<int> order(state.ShuffleOrder.begin() + 1, state.ShuffleOrder.end());
    // This has to come before the sort, which would make the two lists equal. After it, equality
    // with 1 to 20 proves that no track is missing, doubled or above 20.
    QVERIFY(order != QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    std::sort(order.begin(), order.end());
    QCOMPARE(order, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

QTEST_GUILESS_MAIN(TestPlayModes)
#include "tst_playmodes.moc"
