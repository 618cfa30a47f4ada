// SPDX-License-Identifier: GPL-3.0-or-later
// The CD player without its window: the poll, the disc it recognises, the buttons and what the
// controls show, on a recording CD device and a names file of the test's own.
#include "base/errors.h"
#include "cdplayer/playercore.h"
#include "recording_cd.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {

// Draws 0,1,1,1 swap the first two places 25 times: the order 2, 1, 3, 4 …
const QList<int> kSwapFirstTwo{0, 1, 1, 1};

// A player core together with what it works on: its lasting state, a recording drive, the names
// file and the alarm's request flags. A test drives it through Run and then compares the commands
// the drive received and the text from Shown. No timer runs; time passes only when a script says
// tick.
struct Player {
    // The core sees the flags, the state and the drive through the members here, so changes made
    // by a script reach it, and flags it clears can be read back. The lambda holds this, so a
    // Player must stay where it was built. Draws are used in a circle and reduced modulo n, which
    // keeps them below n for a disc of one track too. The default's 25 swaps are an odd number, so
    // the first two places end up exchanged.
    explicit Player(int tracks, const QString& dir, QList<int> draws = kSwapFirstTwo)
        : cd(tracks), names(CdNamesFilePath(dir + QLatin1Char('/'))), draws_(std::move(draws)),
          core(state, cd, QStringLiteral("disc.cue"), names, {start, stop, alarmMode},
               [this](int n) { return draws_[drawn_++ % draws_.size()] % n; }) {}

    // The controls as one line: CDName|CDTrack|TrackPos|SongPos|Panel2|interval.
    [[nodiscard]] QString Shown() const {
        const CdView& v = core.View();
        return QStringList{v.CDName,  v.CDTrack,  v.TrackPos,
                           v.SongPos, v.ModeText, QString::number(v.Interval)}
            .join(QLatin1Char('|'));
    }

    // Script words: tick, play, pause, stop, next, prev, mode, notify, eject; "at T:M:S": the disc
    // plays in track T at M:S; "ends": the disc has stopped; "nodisc": the drive is empty;
    // "alarm M": an alarm's start in mode M; "alarmstop": an alarm's stop.
    void Run(const QString& script) {
        // Steps run strictly from left to right. Changes to the drive or to the alarm flags show
        // no effect until a later tick, button or notify makes the core look.
        for (const QString& step : script.split(QLatin1Char('|'))) {
            const QStringList w = step.split(QLatin1Char(' '));
            if (w[0] == QLatin1String("tick"))
                last = core.Poll();
            else if (w[0] == QLatin1String("play"))
                (void)core.Click(kPlayBtn);
            else if (w[0] == QLatin1String("pause"))
                (void)core.Click(kPauseBtn);
            else if (w[0] == QLatin1String("stop"))
                (void)core.Click(kStopBtn);
            else if (w[0] == QLatin1String("next"))
                (void)core.Click(kNextBtn);
            else if (w[0] == QLatin1String("prev"))
                (void)core.Click(kPrevBtn);
            else if (w[0] == QLatin1String("mode"))
                core.ModeBtnClick();
            else if (w[0] == QLatin1String("notify"))
                core.Notified();
            else if (w[0] == QLatin1String("at")) {
                // "at 2:0:9" becomes track 2, minute 0, second 9. The mode is set to Playing as
                // well, so this step also starts a disc that was stopped.
                const QStringList t = w[1].split(QLatin1Char(':'));
                cd.SetMode(CdMode::Playing);
                cd.SetPosition(Tmsf(t[0].toInt(), t[1].toInt(), t[2].toInt()));
            } else if (w[0] == QLatin1String("ends"))
                cd.SetMode(CdMode::Stopped);
            else if (w[0] == QLatin1String("nodisc"))
                cd.SetMode(CdMode::NotReady);
            else if (w[0] == QLatin1String("alarm")) {
                // Only raises the request, as the alarm would; the next tick carries it out. Two
                // requests before one tick are therefore seen together.
                start = true;
                alarmMode = std::int16_t(w[1].toInt());
            } else if (w[0] == QLatin1String("alarmstop"))
                stop = true;
            else
                QTest::qFail(qPrintable(step), __FILE__, __LINE__);
        }
    }

    // Kept outside the core, so a second core can be built on it and carry on where the first left
    // off.
    CdPlayState state;
    test::RecordingCd cd;
    CdNamesFile names;
    // Requests from the alarm. The core clears each one once it has dealt with it.
    bool start = false, stop = false;
    std::int16_t alarmMode = 0;
    QList<int> draws_;
    int drawn_ = 0;
    // Declared after the members it refers to, because members are built in the order of
    // declaration and destroyed in reverse.
    CdPlayerCore core;
    // The result of the latest tick only; an earlier one is overwritten.
    CdPlayerCore::Tick last = CdPlayerCore::Tick::Done;
};

} // namespace

// The folder dir_ lasts as long as the test object, so a names file in it outlives a single test.
// Tests that depend on names therefore use a subfolder of their own, and poll deletes the file
// before each row.
class TestPlayerCore : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void poll_data();
    void poll();
    void discsThatAreNotReady_data();
    void discsThatAreNotReady();
    void namesComeFromTheDiscsRecord();
    void aNewDiscTakesTheNamesItCarries();
    void seeksWithinTheTrack();
    void takesARunningPlayOver();
    void reopenedOnAStoppedOrPausedDisc_data();
    void reopenedOnAStoppedOrPausedDisc();
    void buttonsFollowTheState();
    void losingTheDisc();
    void alarmStopBeforeStart();
    void alarmStopThenALaterStart();
    void alarmStartOnADeviceThatWillNotOpen();
    void alarmStopWithNoDiscIsDropped();
    void ejectIsTheDevicesOwn();
};

void TestPlayerCore::poll_data() {
    QTest::addColumn<int>("tracks");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("shown");
    QTest::newRow("new disc, stopped") << 4 << "tick"
                                       << ""
                                       << "Unknown|Untitled 1|01|00:00|Loop|1000";
    // In Loop the Play button first seeks to the chosen track and then plays from there to the end
    // of the disc. When the disc runs on into track 3, the display follows without another
    // command.
    QTest::newRow("Loop play on the LEDs as the disc moves") << 4 << "play|at 1:0:4|tick|at 3:1:5|tick"
                                                             << "seek 1|play here-end"
                                                             << "Unknown|Untitled 3|03|01:05|Loop|1000";
    // Two presses of Next lead from track 1 to 3. Stop sets the time back to 00:00 but keeps
    // showing the track.
    QTest::newRow("stopped display after Stop") << 4 << "next|next|play|at 3:0:9|tick|stop|tick"
                                                << "seek 3|play here-end|stop"
                                                << "Unknown|Untitled 3|03|00:00|Loop|1000";
    // The order is 2, 1, 3, 4: place 1 plays track 2, and track 2 is what is shown and named.
    QTest::newRow("Shuffle shows the track, not the place") << 4 << "tick|mode|play"
                                                            << "play 2-end"
                                                            << "Unknown|Untitled 2|02|00:00|Suffle|2000";
    // Starting a shuffled track sets the interval to 2000, and the next tick brings it back to
    // 1000.
    QTest::newRow("the long wait lasts one tick") << 4 << "tick|mode|play|at 2:0:1|tick"
                                                  << "play 2-end"
                                                  << "Unknown|Untitled 2|02|00:01|Shuffle|1000";
    // The disc runs on from track 2 into track 3, but place 2 of the order holds track 1. The tick
    // sees this and sends "play 1-2", from track 1 up to the start of track 2, again with the long
    // wait.
    QTest::newRow("a shuffle step waits two seconds") << 4 << "tick|mode|play|at 2:0:1|tick|at 3:0:0|tick"
                                                      << "play 2-end|play 1-2"
                                                      << "Unknown|Untitled 1|01|00:00|Shuffle|2000";
    // Place 3 of the order 2, 1, 3, 4 holds track 3, so here place and track happen to agree.
    QTest::newRow("Shuffle from place 3 names track 3") << 4 << "tick|mode|next|next|play"
                                                        << "play 3-end"
                                                        << "Unknown|Untitled 3|03|00:00|Suffle|2000";
    // The order is not drawn until Play. Until then a place holds no track, which shows as 00 and
    // Unknown, and the drive gets no command.
    QTest::newRow("Next in Shuffle before any order") << 4 << "tick|mode|next"
                                                      << ""
                                                      << "Unknown|Unknown|00|00:00|Suffle|1000";
    QTest::newRow("Stop in Shuffle shows the track played") << 4 << "tick|mode|play|at 2:0:3|tick|stop|tick"
                                                            << "play 2-end|stop"
                                                            << "Unknown|Untitled 2|02|00:00|Shuffle|1000";
    // With a single track the order is used up when the disc ends. The next tick sends the head
    // back to the start once, and the tick after that sends nothing more.
    QTest::newRow("end of a one-track shuffle") << 1 << "tick|mode|play|tick|ends|tick|tick"
                                                << "play 1-end|seek start"
                                                << "Unknown|Untitled 1|01|00:00|Shuffle|1000";
    QTest::newRow("mode button steps round to Loop") << 4 << "tick|mode|mode|mode|mode"
                                                     << ""
                                                     << "Unknown|Untitled 1|01|00:00|Loop|1000";
    // No tick follows the change of position, so it is the notification itself that brings the
    // display up to date.
    QTest::newRow("completion shows where the disc is") << 4 << "tick|at 2:3:7|notify"
                                                        << ""
                                                        << "Unknown|Untitled 2|02|03:07|Loop|1000";
    // An alarm plays from where the head stands, without the seek that the Play button sends.
    QTest::newRow("alarm in Loop") << 4 << "tick|alarm 1|tick|at 1:0:2|tick"
                                   << "play here-end"
                                   << "Unknown|Untitled 1|01|00:02|Loop|1000";
    // No mode word, no mode yet: the disc plays on from the head, and the panel keeps its text.
    QTest::newRow("alarm with no mode") << 4 << "tick|alarm 0|tick|at 2:0:2|tick"
                                        << "play here-end"
                                        << "Unknown|Untitled 2|02|00:02|Loop|1000";
    // The disc had been recognised before it went, so the mode text stays while names and figures
    // are cleared.
    QTest::newRow("disc taken out") << 4 << "nodisc|tick|tick"
                                    << ""
                                    << "||00|00:00|Loop|1000";
}

void TestPlayerCore::poll() {
    QFETCH(int, tracks);
    QFETCH(QString, script);
    QFETCH(QString, commands);
    QFETCH(QString, shown);
    // The rows share dir_. A record left by an earlier row would make the disc a known one, and
    // the row would no longer start from the default names.
    QFile::remove(CdNamesFilePath(dir_.path() + QLatin1Char('/')));
    Player p(tracks, dir_.path());
    // Gives the core the disc's record before the first step, so that scripts may press buttons
    // without a tick in front.
    p.core.Recognise();
    p.Run(script);
    QCOMPARE(p.cd.Commands().join(QLatin1Char('|')), commands);
    QCOMPARE(p.Shown(), shown);
}

// Two discs the drive reports as present but which cannot be used: one without audio tracks, one
// whose length figures are all zero.
void TestPlayerCore::discsThatAreNotReady_data() {
    QTest::addColumn<int>("tracks");
    QTest::addColumn<bool>("zeroFigures");
    QTest::newRow("no audio tracks") << 0 << false;
    QTest::newRow("all-zero figures") << 3 << true;
}

void TestPlayerCore::discsThatAreNotReady() {
    QFETCH(int, tracks);
    QFETCH(bool, zeroFigures);
    Player p(tracks, dir_.path());
    if (zeroFigures)
        p.cd.SetLengths(0, 0);
    p.core.Recognise();
    p.Run(QStringLiteral("tick|tick"));
    QVERIFY(!p.core.DiscReady());
    QVERIFY(!p.core.View().PlayListEnabled);
    // The mode text is empty, unlike after a disc that was lost: no usable disc was ever there to
    // set it.
    QCOMPARE(p.Shown(), QStringLiteral("||00|00:00||1000"));
    // It takes no record of the names file.
    QCOMPARE(p.names.DiscRecordNo(), -1);
}

void TestPlayerCore::namesComeFromTheDiscsRecord() {
    const QString dir = dir_.filePath(QStringLiteral("named"));
    QDir().mkpath(dir);
    {
        // The block ends this player before the second one is built, so the names can reach the
        // second one only through the saved file.
        Player earlier(3, dir);
        earlier.core.Recognise();
        // Place 0 holds the name of the disc, and track n is found at place n.
        earlier.names.Current().Names[0] = QStringLiteral("Blue Train");
        earlier.names.Current().Names[2] = QStringLiteral("Moment's Notice");
        earlier.names.Save();
    }
    Player p(3, dir);
    p.core.Recognise();
    p.Run(QStringLiteral("tick|next|play|at 2:0:1|tick"));
    QCOMPARE(p.Shown(), QStringLiteral("Blue Train|Moment's Notice|02|00:01|Loop|1000"));
    // Renamed in the play list window: the labels take the new names as it closes.
    p.core.PlayListClick();
    p.names.Current().Names[0] = QStringLiteral("Giant Steps");
    p.names.Current().Names[2] = QStringLiteral("Cousin Mary");
    p.core.PlayListClosed();
    QCOMPARE(p.Shown(), QStringLiteral("Giant Steps|Cousin Mary|02|00:01|Loop|1000"));
}

void TestPlayerCore::aNewDiscTakesTheNamesItCarries() {
    const QString dir = dir_.filePath(QStringLiteral("cdtext"));
    QDir().mkpath(dir);
    Player p(3, dir);
    // Track 2 has no text of its own on the disc. It must get the default Untitled 2 and not an
    // empty name.
    p.cd.SetText(
        {QStringLiteral("Kind of Blue"), {QStringLiteral("So What"), QString(), QStringLiteral("Blue")}});
    p.core.Recognise();
    p.Run(QStringLiteral("tick"));
    QVERIFY2(p.Shown().startsWith(QStringLiteral("Kind of Blue|So What|01|")), qPrintable(p.Shown()));
    QCOMPARE(p.names.Current().TrackName(2), QStringLiteral("Untitled 2"));
    QCOMPARE(p.names.Current().TrackName(3), QStringLiteral("Blue"));
}

void TestPlayerCore::seeksWithinTheTrack() {
    const QString dir = dir_.filePath(QStringLiteral("seek"));
    QDir().mkpath(dir);
    Player p(3, dir);
    p.cd.SetLengths(0x0a00, 0x1403); // every track 3:20
    p.core.Recognise();
    QCOMPARE(p.core.TrackPositionMs(), 0); // stopped
    // With the disc stopped there is no position to move, yet the answer is true: false is kept
    // for a target at or past the end of the track.
    QVERIFY(p.core.SeekInTrack(1000));
    p.Run(QStringLiteral("tick|next|play|at 2:0:10|tick"));
    QCOMPARE(p.core.TrackPositionMs(), 10000);
    // 3:20 is 200 seconds, so 200000 ms.
    QCOMPARE(p.core.TrackLengthMs(), 200000);
    // Forgets the commands sent so far, so that the next comparison sees just those of the seek.
    p.cd.Clear();
    QVERIFY(p.core.SeekInTrack(61500));
    QCOMPARE(p.cd.Commands(), QStringList{QStringLiteral("play 2-end")});
    // 61500 ms is 1 minute, 1 second and 500 ms. A CD has 75 frames a second, so the rest is 37.5
    // frames, cut to 37.
    QCOMPARE(p.cd.Position(), Tmsf(2, 1, 1, 37));
    // The display changes with the seek itself, without waiting for a tick, and drops the half
    // second.
    QCOMPARE(p.core.View().SongPos, QStringLiteral("01:01"));
    QVERIFY(p.core.SeekInTrack(-5000)); // before the start is the start
    QCOMPARE(p.cd.Position(), Tmsf(2));
    p.cd.Clear();
    // The end does not belong to the track any more: a target equal to the length is refused, and
    // the drive is left alone.
    QVERIFY(!p.core.SeekInTrack(200000)); // the end: the next track, for the caller
    QVERIFY(p.cd.Commands().isEmpty());
    // Paused, it stays paused at the new place.
    p.Run(QStringLiteral("pause"));
    p.cd.Clear();
    QVERIFY(p.core.SeekInTrack(30000));
    // Moving to a place is done by playing from it, so a paused disc needs a pause sent again
    // right after.
    QCOMPARE(p.cd.Commands(), (QStringList{QStringLiteral("play 2-end"), QStringLiteral("pause")}));
    QCOMPARE(p.cd.Position(), Tmsf(2, 0, 30));
}

void TestPlayerCore::takesARunningPlayOver() {
    // A window closed during a Shuffle; the next one finds the disc playing and keeps the mode.
    Player first(4, dir_.path());
    first.core.Recognise();
    first.Run(QStringLiteral("tick|mode|play|at 2:0:5|tick"));
    QCOMPARE(first.state.PlayMode, kModeShuffle);

    // Shares state, drive, names and flags with the first core, as a newly opened window would.
    // What the second one knows comes from these alone.
    CdPlayerCore second(first.state, first.cd, QStringLiteral("disc.cue"), first.names,
                        {first.start, first.stop, first.alarmMode}, [](int) { return 0; });
    // Before Recognise the buttons have not been fitted to the drive's state, so the whole set is
    // still on.
    QCOMPARE(second.View().DeviceButtons, kDeviceButtons);
    second.Recognise();
    // Recognising a disc that is already playing must not reset the mode to Loop.
    QCOMPARE(first.state.PlayMode, kModeShuffle);
    QCOMPARE(second.View().ModeText, QStringLiteral("Shuffle"));
    QCOMPARE(second.View().DeviceButtons, unsigned(kPauseBtn | kStopBtn | kNextBtn | kPrevBtn | kEjectBtn));
    // The drive moves on by itself, and one poll of the new core must pick up track and time.
    first.cd.SetPosition(Tmsf(2, 0, 6));
    (void)second.Poll();
    QCOMPARE(second.View().TrackPos, QStringLiteral("02"));
    QCOMPARE(second.View().SongPos, QStringLiteral("00:06"));
    QCOMPARE(second.View().CDTrack, QStringLiteral("Untitled 2"));
}

// A window opened again finds the disc's record current already and the stopped display shown:
// it shows the track the next Play starts from, and the buttons the disc's state allows.
void TestPlayerCore::reopenedOnAStoppedOrPausedDisc_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<unsigned>("buttons");
    // The first window played track 3, but the reopened one starts again at track 1.
    QTest::newRow("stopped after a play")
        << "next|next|play|at 3:0:9|tick|stop|tick" << unsigned(kPlayBtn | kNextBtn | kPrevBtn | kEjectBtn);
    QTest::newRow("never played") << "tick" << unsigned(kPlayBtn | kNextBtn | kPrevBtn | kEjectBtn);
    QTest::newRow("paused") << "play|at 2:0:9|tick|pause" << unsigned(kPlayBtn | kEjectBtn);
}
void TestPlayerCore::reopenedOnAStoppedOrPausedDisc() {
    QFETCH(QString, script);
    QFETCH(unsigned, buttons);
    Player first(4, dir_.path());
    first.core.Recognise();
    first.Run(script);
    const bool paused = first.state.Paused;
    // Puts the drive into the mode that matches the state left by the script, so that the new core
    // finds the two in agreement.
    first.cd.SetMode(paused ? CdMode::Paused : CdMode::Stopped);

    CdPlayerCore second(first.state, first.cd, QStringLiteral("disc.cue"), first.names,
                        {first.start, first.stop, first.alarmMode}, [](int) { return 0; });
    second.Recognise();
    (void)second.Poll();
    QCOMPARE(second.View().DeviceButtons, buttons);
    // The mode can be changed while the disc is stopped, but not during a pause, which is a play
    // still under way.
    QCOMPARE(second.View().ModeBtnEnabled, !paused);
    if (paused) {
        // A paused disc keeps its place, track 2 at 9 seconds, while a stopped one shows the
        // start.
        QCOMPARE(second.View().TrackPos, QStringLiteral("02"));
        QCOMPARE(second.View().SongPos, QStringLiteral("00:09"));
    } else {
        QCOMPARE(second.View().TrackPos, QStringLiteral("01"));
        QCOMPARE(second.View().CDTrack, QStringLiteral("Untitled 1"));
        QCOMPARE(second.View().SongPos, QStringLiteral("00:00"));
    }
    QCOMPARE(second.View().CDName, QStringLiteral("Unknown"));
}

void TestPlayerCore::buttonsFollowTheState() {
    Player p(4, dir_.path());
    QCOMPARE(p.core.View().DeviceButtons, kDeviceButtons); // all, until the state is set
    QVERIFY(p.core.View().ModeBtnEnabled);
    p.core.Recognise();
    p.Run(QStringLiteral("tick"));
    // Stopped: there is nothing to pause or stop, so these two are off.
    QCOMPARE(p.core.View().DeviceButtons, unsigned(kPlayBtn | kNextBtn | kPrevBtn | kEjectBtn));
    p.Run(QStringLiteral("play"));
    // Playing: everything but Play. The mode button goes off as well.
    QCOMPARE(p.core.View().DeviceButtons, unsigned(kPauseBtn | kStopBtn | kNextBtn | kPrevBtn | kEjectBtn));
    QVERIFY(!p.core.View().ModeBtnEnabled);
    p.Run(QStringLiteral("pause"));
    // Paused: Play goes on from here and Eject stays on; the steps to other tracks are off.
    QCOMPARE(p.core.View().DeviceButtons, unsigned(kPlayBtn | kEjectBtn));
    p.Run(QStringLiteral("tick|stop"));
    // A Stop during the pause ends the play and frees the mode button.
    QVERIFY(p.core.View().ModeBtnEnabled);
}

void TestPlayerCore::losingTheDisc() {
    Player p(4, dir_.path());
    p.core.Recognise();
    p.Run(QStringLiteral("tick|mode|play|at 2:0:1|tick"));
    QVERIFY(p.core.View().PlayListEnabled);
    p.Run(QStringLiteral("nodisc|tick"));
    // The tick that first finds the drive empty reports the loss, so the caller can react to it a
    // single time.
    QCOMPARE(p.last, CdPlayerCore::Tick::DiscLost);
    QVERIFY(!p.core.View().PlayListEnabled);
    // The place in the shuffled order belonged to the disc that is gone, so it goes back to 0. The
    // chosen mode is kept.
    QCOMPARE(p.state.SequenceIndex, 0);
    p.Run(QStringLiteral("tick"));
    QCOMPARE(p.last, CdPlayerCore::Tick::Done); // once
    QCOMPARE(p.Shown(), QStringLiteral("||00|00:00|Shuffle|1000"));
}

void TestPlayerCore::alarmStopBeforeStart() {
    Player p(4, dir_.path());
    p.core.Recognise();
    // Both alarm requests are raised before the one tick, so that tick has to choose which to
    // serve first.
    p.Run(QStringLiteral("tick|play|at 1:0:1|alarm 1|alarmstop|tick"));
    // The stop goes first, and it closes the drive too. The other way round it would end the play
    // the start had just asked for.
    QCOMPARE(p.cd.Commands().join(QLatin1Char('|')), QStringLiteral("seek 1|play here-end|stop|close"));
    QVERIFY(p.start); // waits for the next tick
    QVERIFY(!p.stop);
}

void TestPlayerCore::alarmStopThenALaterStart() {
    // The stop closes the device; the window keeps polling it; a later day's start opens it again.
    Player p(4, dir_.path());
    p.core.Recognise();
    // The last two ticks meet a closed drive. They must neither fail nor send anything.
    p.Run(QStringLiteral("tick|alarm 1|tick|at 1:0:1|tick|alarmstop|tick|tick|tick"));
    QVERIFY(!p.cd.IsOpen());
    QVERIFY(!p.core.DiscReady());
    QCOMPARE(p.cd.Commands().join(QLatin1Char('|')), QStringLiteral("play here-end|stop|close"));
    p.Run(QStringLiteral("alarm 1|tick|tick"));
    QVERIFY(p.cd.IsOpen());
    // The drive was open from the beginning, so the one entry is the reopening for the new alarm,
    // with the name the core was built with.
    QCOMPARE(p.cd.Opened(), QStringList{QStringLiteral("disc.cue")});
    // A request that has been served is cleared; left standing, it would start the disc again on
    // later ticks.
    QVERIFY(!p.start);
    QCOMPARE(p.cd.Commands().last(), QStringLiteral("play here-end"));
}

void TestPlayerCore::alarmStartOnADeviceThatWillNotOpen() {
    Player p(4, dir_.path());
    p.core.Recognise();
    // The stop closes the drive, so the next start has to open it, which is what is made to fail
    // here.
    p.Run(QStringLiteral("tick|alarmstop|tick"));
    p.cd.FailOpen(QString());
    p.Run(QStringLiteral("alarm 2|alarmstop"));
    // Called directly and not through a script, because the exception has to be caught around this
    // one poll.
    try {
        (void)p.core.Poll();
        QFAIL("no error");
    } catch (const RunError& e) {
        // The drive gave an empty error text, and the user must still get a message.
        QCOMPARE(e.Message(), QStringLiteral("Unknown error code"));
    }
    // Both requests are gone although the poll ended in an exception. If they stayed, each later
    // tick would fail with the same error.
    QVERIFY(!p.start);
    QVERIFY(!p.stop);
    (void)p.core.Poll(); // reported once: the requests are gone
}

void TestPlayerCore::alarmStopWithNoDiscIsDropped() {
    // A stop that finds no disc must not stop the disc the user puts in and plays afterwards.
    Player p(4, dir_.path());
    // The stop request is raised while the drive is empty, and the next tick drops it. After that
    // "ends" puts a stopped disc in, and the play that follows must run undisturbed.
    p.Run(QStringLiteral("nodisc|tick|alarmstop|tick|ends|tick|play|at 1:0:1|tick"));
    QVERIFY(!p.stop);
    // No stop and no close appear among the commands, so the old request had no late effect.
    QCOMPARE(p.cd.Commands().join(QLatin1Char('|')), QStringLiteral("seek 1|play here-end"));
    QVERIFY(p.cd.IsOpen());
}

void TestPlayerCore::ejectIsTheDevicesOwn() {
    Player p(4, dir_.path());
    p.core.Recognise();
    // Click answers true for Eject and false for Play. Run throws this result away, so it is
    // checked here.
    QVERIFY(p.core.Click(kEjectBtn));
    QVERIFY(!p.core.Click(kPlayBtn));
}

// The ticks come from the scripts and the interval is only compared, so the tests need neither a
// window nor a running event loop.
QTEST_GUILESS_MAIN(TestPlayerCore)
#include "tst_playercore.moc"
