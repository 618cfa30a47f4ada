// SPDX-License-Identifier: GPL-3.0-or-later
// "CDROM" alarms through the main window's minute pass to the CD player: a device that will not
// open, a stop that finds no disc, and a start on a later day after a stop closed the device.
#include "alarms/mymsgbox.h"
#include "boxes.h"
#include "cdplayer/cdplay.h"
#include "cdplayer/mediaplayer.h"
#include "controls/ledgadgt.h"
#include "fakes.h"
#include "recording_alarms.h"
#include "recording_cd.h"
#include "recording_sound.h"
#include "shell/newclock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace mivora;

namespace {

AlarmRecord Daily(const char* text, int hour, int minute) {
    return test::Daily(QString::fromLatin1(text), hour, minute, QStringLiteral("NONE"));
}

// Adds 1 for a visible box and 0 for a hidden one, so a box that was closed but not yet deleted
// does not count.
int ErrorBoxes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == QLatin1String("ErrorBox") && w->isVisible();
    return n;
}

} // namespace

// Each test moves a fake clock and calls the main window's Timer1Timer by hand; that minute pass
// raises CdAlarmStart or CdAlarmStop, and the player's own tick then acts on the flag. A test
// therefore needs both calls, in that order, before it looks at the device's commands.
class TestCdAlarmWiring : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Borrowed: the unique_ptr goes to the factory's caller, so this is valid just as long as that
    // owner keeps the device.
    test::RecordingCd* cd_ = nullptr;
    std::optional<QString> openFailure_;
    CdMode startMode_ = CdMode::Stopped;

    // Calls the timer's handler directly, so no test waits for real seconds. A failed check leaves
    // this helper, not the test that called it.
    void PlayerTick() {
        QVERIFY(Cdplay::CDPlayer);
        Cdplay::CDPlayer->Timer2Timer();
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "UTC");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        // Reads openFailure_ and startMode_ when the device is made, so a test must set them
        // before the pass that opens the player.
        Newclock::MakeCdDevice = [this] {
            auto cd = std::make_unique<test::RecordingCd>(4);
            cd->FailOpen(openFailure_);
            cd->SetMode(startMode_);
            cd_ = cd.get();
            return cd;
        };
    }
    // These are globals that outlive a test's TMain; an alarm or flag left over would fire in the
    // next test.
    void init() {
        Newclock::AlarmTable = AlarmSlots{};
        Newclock::AlarmPasses = PassedMoments();
        Newclock::CdPlay = CdPlayState();
        Newclock::CdAlarmStart = Newclock::CdAlarmStop = false;
        openFailure_.reset();
        startMode_ = CdMode::Stopped;
    }

    void deviceThatWillNotOpenLetsThePassGoOn();
    void stopThatFindsNoDiscIsDropped();
    void laterDayStartsTheDiscAgain();
};

// Three alarms fall due in one pass, the two CD ones first, so the message box appears only if the
// failed open did not end the loop over the slots.
void TestCdAlarmWiring::deviceThatWillNotOpenLetsThePassGoOn() {
    test::FakeClock clock;
    clock.Set(1996, 1, 15, 6, 59, 50);
    test::RecordingSound sound;
    test::FakeDesktop desktop;
    openFailure_ = QStringLiteral("/cd/gone.cue: no such drive or disc image");
    TMain w;
    Newclock::AlarmTable[0] = Daily("CDROM LOOP", 7, 0);
    Newclock::AlarmTable[1] = Daily("CDROM SHUFFLE", 7, 0);
    Newclock::AlarmTable[2] = Daily("Get up", 7, 0);
    w.Timer1Timer(); // arms
    clock.Set(1996, 1, 15, 7, 0, 1);
    w.Timer1Timer();
    QVERIFY(Mymsgbox::MsgAlrm);
    QCOMPARE(Mymsgbox::MsgAlrm->Memo1->toPlainText(), QStringLiteral("Get up"));
    // The CD alarms that failed move on to the next day as well, so they are not tried again every
    // pass.
    for (int slot : {0, 1, 2})
        QCOMPARE(Newclock::AlarmTable[size_t(slot)].NextTime, EncodeDateTime(1996, 1, 16, 7, 0));
    // Two CD alarms came due, yet the user gets one box.
    QCOMPARE(ErrorBoxes(), 1);
    QCOMPARE(test::TakeErrorBox(), *openFailure_);
    QVERIFY(!Cdplay::CDPlayer);
    QVERIFY(!Newclock::CDPlayerOpen);
    QVERIFY(!Newclock::CdAlarmStart);
}

void TestCdAlarmWiring::stopThatFindsNoDiscIsDropped() {
    test::FakeClock clock;
    clock.Set(1996, 1, 15, 6, 59, 50);
    test::RecordingSound sound;
    test::FakeDesktop desktop;
    startMode_ = CdMode::NotReady;
    TMain w;
    Newclock::AlarmTable[0] = test::WithStop(Daily("CDROM LOOP", 7, 0), 7, 1);
    w.Timer1Timer();
    clock.Set(1996, 1, 15, 7, 0, 1);
    w.Timer1Timer();
    QVERIFY(Newclock::CDPlayerOpen);
    PlayerTick(); // no disc: the start waits
    clock.Set(1996, 1, 15, 7, 1, 1);
    w.Timer1Timer();
    // The pass only raises the flag; the next tick clears it though there is nothing to stop. Left
    // set, it would still be pending when the disc goes in.
    QVERIFY(Newclock::CdAlarmStop);
    PlayerTick();
    QVERIFY(!Newclock::CdAlarmStop);
    // The user puts a disc in: the waiting alarm start plays it, and the user stops and plays again.
    cd_->SetMode(CdMode::Stopped);
    PlayerTick();
    PlayerTick();
    QCOMPARE(cd_->Commands(), QStringList{"play here-end"});
    cd_->SetPosition(Tmsf(1, 0, 2));
    PlayerTick();
    Cdplay::CDPlayer->MediaPlayer1->Button(kStopBtn)->click();
    Cdplay::CDPlayer->MediaPlayer1->Button(kPlayBtn)->click();
    // Extra ticks give a leftover alarm stop the chance to show: the one "stop" in the list below
    // is the button's.
    for (int i = 0; i < 3; ++i)
        PlayerTick();
    QCOMPARE(cd_->Mode(), CdMode::Playing);
    QCOMPARE(cd_->Commands(), QStringList({"play here-end", "stop", "seek 1", "play here-end"}));
}

void TestCdAlarmWiring::laterDayStartsTheDiscAgain() {
    test::FakeClock clock;
    clock.Set(1996, 1, 15, 6, 59, 50);
    test::RecordingSound sound;
    test::FakeDesktop desktop;
    TMain w;
    Newclock::AlarmTable[0] = test::WithStop(Daily("CDROM LOOP", 7, 0), 7, 30);
    w.Timer1Timer();
    clock.Set(1996, 1, 15, 7, 0, 1);
    w.Timer1Timer();
    PlayerTick();
    QCOMPARE(cd_->Commands(), QStringList{"play here-end"});
    clock.Set(1996, 1, 15, 7, 30, 1);
    w.Timer1Timer();
    PlayerTick();
    // An alarm stop also closes the device, where the Stop button in the test above sent "stop"
    // and "seek 1" and left it open.
    QCOMPARE(cd_->Commands(), QStringList({"play here-end", "stop", "close"}));
    // The window stays, polling a closed device, all day.
    for (int i = 0; i < 3; ++i)
        PlayerTick();
    QVERIFY(Newclock::CDPlayerOpen);
    QCOMPARE(Cdplay::CDPlayer->TrackPos->Caption(), QStringLiteral("00"));
    clock.Set(1996, 1, 16, 7, 0, 1);
    w.Timer1Timer();
    QVERIFY(Newclock::CdAlarmStart);
    PlayerTick(); // opens the device again and finds the disc
    PlayerTick(); // plays it
    QVERIFY(cd_->IsOpen());
    // Two opens on the same object: a second factory call would have pointed cd_ at a new device
    // with one open.
    QCOMPARE(cd_->Opened().size(), 2);
    QCOMPARE(cd_->Commands().last(), QStringLiteral("play here-end"));
    QCOMPARE(cd_->Mode(), CdMode::Playing);
    QCOMPARE(test::TakeErrorBox(), QString());
}

QTEST_MAIN(TestCdAlarmWiring)
#include "tst_cdalarmwiring.moc"
