// SPDX-License-Identifier: GPL-3.0-or-later
// The CD Player window on a recording CD device: its controls, the buttons the play state
// enables, the LEDs following the disc, a play that outlives the window, and a device that will
// not open.
#include "boxes.h"
#include "cdplayer/cdplay.h"
#include "cdplayer/mediaplayer.h"
#include "controls/ledgadgt.h"
#include "controls/panel.h"
#include "fakes.h"
#include "help/help.h"
#include "recording_cd.h"
#include "recording_sound.h"
#include "shell/newclock.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace mivora;

namespace {

// Hands the window the same Newclock state the tests read back, such as CDPlayerOpen. The values
// are matched by position, so their order must follow the fields of CdPlayerLinks.
CdPlayerLinks Links() {
    using namespace Newclock;
    return {CdPlay, CdDevice, MakeCdDevice, CDPlayerOpen, {CdAlarmStart, CdAlarmStop, CdAlarmPlayMode}};
}

} // namespace

// Each test opens the window on a RecordingCd, changes the device's mode or position through cd_
// as a disc would, and calls Tick() to let the window notice. What the window did is then read
// from its labels and buttons and from the device's command list.
class TestCdPlay : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test::RecordingCd* cd_ = nullptr; // the device the last factory call made
    int tracks_ = 4;
    // Unset lets the device open; an empty string still makes it fail, just without a text.
    std::optional<QString> openFailure_;
    CdMode startMode_ = CdMode::Stopped;

    // Gives null when the device fails to open and drops the error text; with a window already up
    // it gives that one back.
    TCDPlayer* Open() {
        QString error;
        if (!OpenCdPlayer(Links(), &error))
            return nullptr;
        return Cdplay::CDPlayer;
    }
    void Tick() { Cdplay::CDPlayer->Timer2Timer(); }
    // Goes through the real button, and Qt ignores click() on a disabled one, so a wrongly
    // disabled button shows up as a missing command.
    void Click(CdButton b) { Cdplay::CDPlayer->MediaPlayer1->Button(b)->click(); }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        // Copies the fields into the device at the moment it is made. Later changes to startMode_
        // do nothing to an existing device; use cd_->SetMode() for that.
        Newclock::MakeCdDevice = [this] {
            auto cd = std::make_unique<test::RecordingCd>(tracks_);
            cd->FailOpen(openFailure_);
            cd->SetMode(startMode_);
            cd_ = cd.get();
            return cd;
        };
    }
    void init() {
        QDir().mkpath(dir_.filePath(QStringLiteral("data")));
        Cdplay::CdNames.SetPath(CdNamesFilePath(dir_.filePath(QStringLiteral("data/"))));
        // The play state outlives the window, so without this a Shuffle chosen in one test would
        // be the next one's mode.
        Newclock::CdPlay = CdPlayState();
        tracks_ = 4;
        openFailure_.reset();
        startMode_ = CdMode::Stopped;
    }
    // The window goes before the device it works with. Deleting a null CDPlayer is harmless, which
    // covers tests that closed the window or never got one. The last check fails a test that left
    // an error box it did not expect.
    void cleanup() {
        delete Cdplay::CDPlayer;
        Newclock::CdDevice.reset();
        Newclock::CDPlayerOpen = false;
        QCOMPARE(test::TakeErrorBox(), QString());
    }

    void controls_data();
    void controls();
    void captionAndLook();
    void buttonsFollowThePlayState();
    void loopPlayOnTheLeds();
    void closingDuringPlayLeavesTheDiscPlaying();
    void atMostOneWindow();
    void deviceThatWillNotOpen_data();
    void deviceThatWillNotOpen();
};

// The row's label is for the test log; the first column is the object name looked up, so "Done"
// finds Button1. The text column counts for push buttons alone.
void TestCdPlay::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // in its parent
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Panel4") << "Panel4" << QRect(6, 5, 229, 28) << ""
                            << "";
    QTest::newRow("CDName") << "CDName" << QRect(1, 1, 225, 13) << ""
                            << "";
    QTest::newRow("CDTrack") << "CDTrack" << QRect(1, 14, 225, 13) << ""
                             << "";
    QTest::newRow("Image1") << "Image1" << QRect(240, 5, 57, 30) << ""
                            << "";
    QTest::newRow("MediaPlayer1") << "MediaPlayer1" << QRect(6, 37, 169, 25) << ""
                                  << "CD Navigator";
    QTest::newRow("Panel2") << "Panel2" << QRect(180, 37, 54, 25) << ""
                            << "";
    QTest::newRow("Panel1") << "Panel1" << QRect(240, 37, 58, 52) << ""
                            << "";
    QTest::newRow("TrackPos") << "TrackPos" << QRect(11, 3, 34, 30) << ""
                              << "";
    QTest::newRow("SongPos") << "SongPos" << QRect(7, 30, 45, 20) << ""
                             << "";
    QTest::newRow("Done") << "Button1" << QRect(6, 66, 57, 23) << "&Done"
                          << "Close CD Player";
    QTest::newRow("Play list") << "Button2" << QRect(64, 66, 57, 23) << "&Play list"
                               << "Edit play list";
    QTest::newRow("Mode") << "ModeBtn" << QRect(122, 66, 56, 23) << "&Mode"
                          << "Change CD mode";
    QTest::newRow("Help") << "Button3" << QRect(179, 66, 56, 23) << "&Help"
                          << "";
}

void TestCdPlay::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    TCDPlayer* w = Open();
    QVERIFY(w);
    auto* c = w->findChild<QWidget*>(name);
    QVERIFY(c);
    QCOMPARE(c->geometry(), place);
    QCOMPARE(c->toolTip(), hint);
    // Labels and panels skip the text check, so their empty text column says nothing about what
    // they show.
    if (auto* b = qobject_cast<QPushButton*>(c))
        QCOMPARE(b->text(), text);
    // The second condition brings in Button3, a push button with no hint, which must still lead to
    // help context 47.
    if (!hint.isEmpty() || qobject_cast<QPushButton*>(c))
        QCOMPARE(HelpContextOf(c, 0), 47);
}

void TestCdPlay::captionAndLook() {
    TCDPlayer* w = Open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("CD Player"));
    QCOMPARE(w->size(), QSize(301, 97));
    QVERIFY(w->font().bold());
    QVERIFY(!w->CDTrack->font().bold());
    QCOMPARE(w->ModePanel->Color(), QColor(Qt::black));
    QCOMPARE(w->ModePanel->FontColor(), QColor(0, 255, 0));
    // The disc is drawn for the screen's pixels at the picture's size, never stretched.
    const QPixmap disc = w->DiscPicture->pixmap();
    // The size is compared in logical units: on a screen with ratio 2 the pixmap holds 114 x 60
    // pixels and still measures 57 x 30.
    QVERIFY(!disc.isNull());
    QCOMPARE(disc.devicePixelRatio(), w->devicePixelRatioF());
    QCOMPARE(disc.deviceIndependentSize(), QSizeF(57, 30));
    QCOMPARE(w->FramePanel->geometry(), w->rect());
    QCOMPARE(w->FramePanel->BevelWidth(), 3);
    const QStringList visible{"Play", "Pause", "Stop", "Next", "Prev", "Eject"};
    // Checks both ways: a button on the list must show and one off it must be hidden. isVisibleTo
    // leaves the window's own visibility out of it.
    for (QToolButton* b : w->MediaPlayer1->findChildren<QToolButton*>())
        QCOMPARE(b->isVisibleTo(w), visible.contains(b->objectName()));
    // The loop above passes over a button that does not exist, so the hidden Record button is
    // looked up by name.
    QVERIFY(w->MediaPlayer1->findChild<QToolButton*>(QStringLiteral("Record")));
    QVERIFY(Newclock::CDPlayerOpen);
    QVERIFY(w->Timer2->isActive());
    QCOMPARE(w->Timer2->interval(), 1000);
    QCOMPARE(cd_->Opened(), QStringList{QString()}); // no [CDPlayer] Device: the default drive
}

void TestCdPlay::buttonsFollowThePlayState() {
    startMode_ = CdMode::NotReady;
    TCDPlayer* w = Open();
    QVERIFY(w);
    // No disc: every device button as the window was made, the play list off, the labels empty.
    QCOMPARE(w->MediaPlayer1->EnabledButtons(), kDeviceButtons);
    QVERIFY(!w->PlayListButton->isEnabled());
    QCOMPARE(w->CDName->text(), QString());
    QCOMPARE(w->TrackPos->Caption(), QStringLiteral("00"));
    QCOMPARE(w->SongPos->Caption(), QStringLiteral("00:00"));
    // Stands for the user putting a disc in; the window learns of it at its next ticks, not from
    // this call.
    cd_->SetMode(CdMode::Stopped);
    Tick(); // recognises the disc
    Tick(); // shows it stopped
    QVERIFY(w->PlayListButton->isEnabled());
    QCOMPARE(w->CDName->text(), QStringLiteral("Unknown"));
    QCOMPARE(w->CDTrack->text(), QStringLiteral("Untitled 1"));
    QCOMPARE(w->ModePanel->Caption(), QStringLiteral("Loop"));
    // The or-ed flags are cast because QCOMPARE wants the same type on both sides.
    QCOMPARE(w->MediaPlayer1->EnabledButtons(), unsigned(kPlayBtn | kNextBtn | kPrevBtn | kEjectBtn));
    QVERIFY(w->ModeBtn->isEnabled());
    w->ModeBtn->click();
    QCOMPARE(w->ModePanel->Caption(), QStringLiteral("Suffle"));
    Click(kPlayBtn);
    QCOMPARE(w->MediaPlayer1->EnabledButtons(),
             unsigned(kPauseBtn | kStopBtn | kNextBtn | kPrevBtn | kEjectBtn));
    QVERIFY(!w->ModeBtn->isEnabled());
    // The timer slows from 1000 to 2000 ms once the disc plays.
    QCOMPARE(w->Timer2->interval(), 2000);
    Click(kPauseBtn);
    QCOMPARE(w->MediaPlayer1->EnabledButtons(), unsigned(kPlayBtn | kEjectBtn));
    Click(kEjectBtn); // the device's own action
    QCOMPARE(cd_->Commands().last(), QStringLiteral("eject"));
    // The ejected disc is noticed by the tick, which then turns the play list off.
    Tick();
    QVERIFY(!w->PlayListButton->isEnabled());
}

void TestCdPlay::loopPlayOnTheLeds() {
    TCDPlayer* w = Open();
    QVERIFY(w);
    // Next on a stopped disc seeks and updates the labels at once, with no tick; Play then starts
    // from that place, hence "here" in the command.
    Click(kNextBtn);
    QCOMPARE(w->TrackPos->Caption(), QStringLiteral("02"));
    QCOMPARE(w->CDTrack->text(), QStringLiteral("Untitled 2"));
    Click(kPlayBtn);
    QCOMPARE(cd_->Commands(), QStringList({"seek 2", "play here-end"}));
    // Tmsf takes track, minute and second: Tmsf(4, 10, 7) must show "04" and "10:07", and the name
    // must change with the track.
    const struct {
        quint32 at;
        const char* track;
        const char* time;
        const char* name;
    } moves[] = {{Tmsf(2, 0, 1), "02", "00:01", "Untitled 2"},
                 {Tmsf(2, 2, 59), "02", "02:59", "Untitled 2"},
                 {Tmsf(3, 0, 0), "03", "00:00", "Untitled 3"},
                 {Tmsf(4, 10, 7), "04", "10:07", "Untitled 4"}};
    for (const auto& m : moves) {
        cd_->SetPosition(m.at);
        Tick();
        QCOMPARE(w->TrackPos->Caption(), QLatin1String(m.track));
        QCOMPARE(w->SongPos->Caption(), QLatin1String(m.time));
        QCOMPARE(w->CDTrack->text(), QLatin1String(m.name));
        QCOMPARE(w->ModePanel->Caption(), QStringLiteral("Loop"));
    }
    // The position is still in track 4, so a restart from "here" would be wrong; the command has
    // to name track 1.
    cd_->SetMode(CdMode::Stopped); // the disc's end: Loop starts again at track 1
    Tick();
    QCOMPARE(cd_->Commands().last(), QStringLiteral("play 1-end"));
    // The device's completion notice shows where the disc is.
    cd_->SetPosition(Tmsf(1, 0, 3));
    // No tick comes between the new position and the check, so the label can only have changed
    // through the notice.
    cd_->EmitNotify();
    QCOMPARE(w->SongPos->Caption(), QStringLiteral("00:03"));
    QCOMPARE(cd_->NoNotifies(), 1);
}

// Closing the window closes the device but sends no stop, and a window opened later must pick up
// the running play, its mode and its buttons from the kept state.
void TestCdPlay::closingDuringPlayLeavesTheDiscPlaying() {
    TCDPlayer* w = Open();
    QVERIFY(w);
    w->ModeBtn->click();
    Click(kPlayBtn); // Shuffle
    test::RecordingCd* cd = cd_;
    // Shuffle chooses the track, so the test reads it back from the device and sets just the time,
    // 1:02. The "%.2d" below pads it as the LED does: track 3 gives "03".
    cd->SetPosition(Tmsf(TmsfTrack(cd->Position()), 1, 2));
    const QString playing = QString::asprintf("%.2d", TmsfTrack(cd->Position()));
    Tick();
    w->DoneButton->click();
    // The window is gone only after events have run, so this waits for the pointer to clear.
    QTRY_VERIFY(!Cdplay::CDPlayer);
    QVERIFY(!Newclock::CDPlayerOpen);
    QCOMPARE(cd->Mode(), CdMode::Playing);
    QVERIFY(!cd->Commands().contains(QStringLiteral("stop")));
    QVERIFY(!cd->IsOpen());

    // Four seconds pass with no window: 1:02 becomes 1:06. Adding packed positions works here
    // because the seconds stay below 60.
    cd->SetPosition(cd->Position() + Tmsf(0, 0, 4));
    TCDPlayer* again = Open();
    QVERIFY(again);
    QCOMPARE(cd_, cd); // the same device, opened again
    QCOMPARE(cd->Opened().size(), 2);
    QCOMPARE(again->ModePanel->Caption(), QStringLiteral("Shuffle"));
    QCOMPARE(again->TrackPos->Caption(), playing);
    QCOMPARE(again->SongPos->Caption(), QStringLiteral("01:06"));
    QCOMPARE(Newclock::CdPlay.PlayMode, kModeShuffle);
    QCOMPARE(again->MediaPlayer1->EnabledButtons(),
             unsigned(kPauseBtn | kStopBtn | kNextBtn | kPrevBtn | kEjectBtn));
}

// The second Open() must return the same window, restored from minimized, and leave the device
// alone: one open in its list.
void TestCdPlay::atMostOneWindow() {
    TCDPlayer* w = Open();
    QVERIFY(w);
    w->showMinimized();
    QCOMPARE(Open(), w);
    QVERIFY(!w->isMinimized());
    QCOMPARE(cd_->Opened().size(), 1);
}

void TestCdPlay::deviceThatWillNotOpen_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    QTest::newRow("with its text") << "/cd/none.cue: no such drive or disc image"
                                   << "/cd/none.cue: no such drive or disc image";
    QTest::newRow("without one") << ""
                                 << "Unknown error code";
}

void TestCdPlay::deviceThatWillNotOpen() {
    QFETCH(QString, error);
    QFETCH(QString, shown);
    // Assigning even the empty text sets the optional, so the second row fails to open too and
    // must show the fallback wording.
    openFailure_ = error;
    test::FakeClock clock;
    test::RecordingSound sound;
    test::FakeDesktop desktop;
    TMain main;
    // Starts from the main window's button because Open() would swallow the error; here the text
    // has to reach a box.
    main.findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
    QCOMPARE(test::TakeErrorBox(), shown);
    QVERIFY(!Cdplay::CDPlayer);
    QVERIFY(!Newclock::CDPlayerOpen);
}

QTEST_MAIN(TestCdPlay)
#include "tst_cdplay.moc"
