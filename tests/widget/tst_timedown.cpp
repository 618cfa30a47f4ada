// SPDX-License-Identifier: GPL-3.0-or-later
// The count-down window on the offscreen platform, with a fake clock and a recording sound
// service: counting down on a monotonic reading, ringing, the fields' keys and spin button, the
// sound chosen, closing.
#include "alarms/fieldedit.h"
#include "alarms/spinbutton.h"
#include "boxes.h"
#include "controls/panel.h"
#include "fakes.h"
#include "help/help.h"
#include "recording_sound.h"
#include "timers/timedown.h"

#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace mivora;

class TestTimeDown : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FakeClock> clock_;
    std::unique_ptr<test::RecordingSound> sound_;
    // A closed window deletes itself, which turns its QPointer null; cleanup() can then delete
    // every entry without deleting a window twice.
    QList<QPointer<TTimerDown>> windows_;

    // `duration` needs three parts separated by colons, since all three are indexed without a
    // check. Without it the fields keep the 00:00:00 the window opens with, which rings at the
    // first tick.
    TTimerDown* Open(const char* duration = nullptr) {
        auto* w = new TTimerDown();
        windows_ << w;
        w->show();
        if (duration) {
            const QStringList parts = QString::fromLatin1(duration).split(':');
            w->EditHour->setText(parts[0]);
            w->EditMin->setText(parts[1]);
            w->EditSec->setText(parts[2]);
        }
        return w;
    }
    // The clock moves before the handler runs, because the handler works from the clock's reading.
    // However many seconds are given, it is one tick: Tick(w, 5) moves the count by five with a
    // single call.
    void Tick(TTimerDown* w, int seconds = 1) {
        clock_->AddSecs(seconds);
        w->Timer1Timer();
    }
    static QString Fields(const TTimerDown* w) {
        return w->EditHour->text() + ':' + w->EditMin->text() + ':' + w->EditSec->text();
    }
    // Counts the default sound only; a window with a chosen wave file is heard under that file's
    // path instead.
    int Rings() const { return sound_->Heard().count("file:AlarmWav"); }

private Q_SLOTS:
    void init() {
        clock_ = std::make_unique<test::FakeClock>();
        sound_ = std::make_unique<test::RecordingSound>();
    }
    void cleanup() {
        // Windows go before the sound service and the clock, since closing or ticking windows use
        // both.
        for (const QPointer<TTimerDown>& w : windows_)
            delete w;
        windows_.clear();
        sound_.reset();
        clock_.reset();
    }

    // Five seconds show 4 down to 1 and ring at the fifth tick: the sound on the first five ringing
    // ticks of every sixty, the display blinking once a second.
    void countsDownAndRings() {
        TTimerDown* w = Open("00:00:05");
        QCOMPARE(w->TimeLeft->Caption(), "00:00:00");
        QCOMPARE(w->StartPauseBtn->toolTip(), "Start timer");
        // Starts the count off a whole second of the clock, so the expected values hold only if
        // time is measured from the click.
        clock_->AddMs(300);
        w->StartPauseBtn->click();
        QCOMPARE(w->StartPauseBtn->toolTip(), "Pause timer");
        QVERIFY(w->Ticking());
        for (const char* shown : {"00:00:04", "00:00:03", "00:00:02", "00:00:01"}) {
            Tick(w);
            QCOMPARE(w->TimeLeft->Caption(), shown);
            QVERIFY(!w->Ringing());
        }
        QCOMPARE(Rings(), 0);
        Tick(w);
        QVERIFY(w->Ringing());
        QCOMPARE(w->TimeLeft->Caption(), "00:00:00");
        QVERIFY(!w->StartPauseBtn->isChecked());
        QVERIFY(!w->StartPauseBtn->isEnabled());
        QVERIFY(!w->EditPanel->isEnabled());
        QVERIFY(w->Ticking()); // on while it rings
        // SND_ASYNC returns while the sound is still playing, and SND_NOSTOP does not cut off one
        // already playing.
        QCOMPARE(sound_->Requests().first().flags, unsigned(SND_ASYNC | SND_NOSTOP));
        QStringList blink{w->TimeLeft->Caption()};
        // Starts at 2 because the tick that began the ringing was the first. The count of sounds
        // climbs to 5 at tick 5 and stays there through tick 60; tick 61 opens the next sixty and
        // brings the sixth.
        for (int tick = 2; tick <= 60; ++tick) {
            Tick(w);
            blink << w->TimeLeft->Caption();
            QCOMPARE(Rings(), std::min(tick, 5));
        }
        QCOMPARE(blink.mid(0, 4), QStringList({"00:00:00", "", "00:00:00", ""}));
        Tick(w);
        QCOMPARE(Rings(), 6);
    }

    void shortDurationsRingAtTheFirstTick_data() {
        QTest::addColumn<QString>("duration");
        QTest::newRow("00:00:00") << "00:00:00";
        QTest::newRow("00:00:01") << "00:00:01";
    }
    // With 0 there is no second to run down, and with 1 the only second is over at the first tick,
    // so both durations ring there.
    void shortDurationsRingAtTheFirstTick() {
        QFETCH(QString, duration);
        TTimerDown* w = Open(qPrintable(duration));
        w->StartPauseBtn->click();
        Tick(w);
        QVERIFY(w->Ringing());
        QCOMPARE(Rings(), 1);
    }

    // Snooze stops the ringing for its minutes and gets the window out of the way; then it rings
    // again, from the first of its five seconds, and comes back.
    void snoozeRingsAgainAfterItsMinutes() {
        TTimerDown* w = Open("00:00:01");
        QVERIFY(w->SnoozeBtn->isHidden());
        w->StartPauseBtn->click();
        Tick(w);
        QVERIFY(w->Ringing());
        QVERIFY(w->SnoozeBtn->isVisible() && w->SnoozeMinutes->isVisible());
        QVERIFY(w->EditPanel->isHidden());
        QCOMPARE(w->SnoozeMinutes->value(), 5);
        w->SnoozeMinutes->setValue(2);
        w->SnoozeBtn->click();
        QVERIFY(w->Snoozing());
        QTRY_VERIFY(w->isMinimized());
        const int before = Rings();
        for (int s = 1; s < 120; ++s)
            Tick(w);
        QCOMPARE(Rings(), before);
        QCOMPARE(w->TimeLeft->Caption(), "00:00:00");
        Tick(w);
        QCOMPARE(Rings(), before + 1);
        QVERIFY(!w->Snoozing());
        QTRY_VERIFY(!w->isMinimized());
        for (int s = 0; s < 4; ++s)
            Tick(w);
        QCOMPARE(Rings(), before + 5);
    }

    void pauseDoesNotCount() {
        TTimerDown* w = Open("00:00:10");
        w->StartPauseBtn->click();
        Tick(w, 2);
        QCOMPARE(w->TimeLeft->Caption(), "00:00:08");
        // The run stands at 2.4 s when paused, and the 60 s of the pause do not count. After the
        // restart 0.3 s makes 2.7 s, still showing 8 left, and another 0.3 s makes 3.0 s, showing
        // 7. Losing the 0.4 s at the pause would leave 2.6 s and the display at 8.
        clock_->AddMs(400);
        w->StartPauseBtn->click();
        QCOMPARE(w->StartPauseBtn->toolTip(), "Start timer");
        QVERIFY(!w->Ticking());
        clock_->AddSecs(60);
        w->StartPauseBtn->click();
        clock_->AddMs(300); // a tick within a second: the second begun counts whole
        w->Timer1Timer();
        QCOMPARE(w->TimeLeft->Caption(), "00:00:08");
        clock_->AddMs(300);
        w->Timer1Timer();
        QCOMPARE(w->TimeLeft->Caption(), "00:00:07");
    }

    // The count runs from the press, not from the program's next whole second: a two-second count
    // pressed 0.3 s into a second of the clock rings two seconds later, not 2.7.
    void ringsOnTimeFromThePress() {
        clock_.reset(); // the system's clock: what is measured is the window's own timing
        TTimerDown* w = Open("00:00:02");
        while (Clock().MonotonicMs() % 1000 < 300 || Clock().MonotonicMs() % 1000 >= 340)
            QThread::usleep(500);
        QElapsedTimer sincePress;
        sincePress.start();
        w->StartPauseBtn->click();
        while (Rings() == 0 && sincePress.elapsed() < 4000)
            QTest::qWait(2);
        const qint64 rang = sincePress.elapsed();
        QVERIFY2(rang >= 2000 && rang < 2100, qPrintable(QString::number(rang)));
    }

    // The time of day may jump past midnight or by an hour of summer time; the count goes on.
    void timeOfDayJumps_data() {
        QTest::addColumn<int>("jump");
        QTest::newRow("across midnight") << 0;
        QTest::newRow("summer time starts") << 3600;
        QTest::newRow("summer time ends") << -3600;
    }
    void timeOfDayJumps() {
        QFETCH(int, jump);
        // One second before midnight, so the first tick crosses into the next day in all three
        // rows. The second and third rows then add or take an hour, which a count based on the
        // time of day would take for elapsed time.
        clock_->Set(1996, 1, 15, 23, 59, 59);
        TTimerDown* w = Open("00:00:03");
        w->StartPauseBtn->click();
        Tick(w);
        clock_->Set(clock_->Now().addSecs(jump));
        Tick(w);
        QCOMPARE(w->TimeLeft->Caption(), "00:00:01");
        Tick(w);
        QVERIFY(w->Ringing());
    }

    // Every tick reads the fields again; one emptied while retyping counts as 0, without a message.
    void fieldsChangedWhileRunning() {
        TTimerDown* w = Open("00:01:00");
        w->StartPauseBtn->click();
        Tick(w, 5);
        QCOMPARE(w->TimeLeft->Caption(), "00:00:55");
        // Six seconds have run at the next tick, so 120 - 6 = 114 shows as 00:01:54. With the
        // seconds field empty it is 120 - 7 = 113, and with the minutes at 00 the duration of 0
        // lies below the time run and rings.
        w->EditMin->setText("02");
        Tick(w);
        QCOMPARE(w->TimeLeft->Caption(), "00:01:54");
        w->EditSec->setText("");
        w->EditSec->setText("");
        Tick(w);
        QCOMPARE(w->TimeLeft->Caption(), "00:01:53");
        QCOMPARE(test::TakeErrorBox(), QString());
        w->EditMin->setText("00");
        Tick(w);
        QVERIFY(w->Ringing()); // lowered below the time run
    }

    void twoWindowsBlinkEachOnItsOwn() {
        TTimerDown* a = Open();
        TTimerDown* b = Open();
        a->StartPauseBtn->click();
        b->StartPauseBtn->click();
        // Both windows ring from the first tick, as their duration is 0. A blink state shared
        // between them would be flipped twice a round and leave the two showing opposite phases.
        for (int i = 0; i < 4; ++i) {
            clock_->AddSecs(1);
            a->Timer1Timer();
            b->Timer1Timer();
            QCOMPARE(a->TimeLeft->Caption(), b->TimeLeft->Caption());
        }
    }

    void closingBeepsAndDiscards_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("finished");
        QTest::newRow("never started, frame's close") << false << false;
        QTest::newRow("ringing, Finished") << true << true;
    }
    void closingBeepsAndDiscards() {
        QFETCH(bool, started);
        QFETCH(bool, finished);
        QPointer<TTimerDown> w = Open();
        if (started) {
            w->StartPauseBtn->click();
            Tick(w);
            QVERIFY(w->Ringing());
        }
        // Drops the ringing heard so far, so the beep of closing has to be the one sound left.
        sound_->Clear();
        if (finished)
            w->FinishedBtn->click();
        else
            w->close();
        QCOMPARE(sound_->Heard(), QStringList{"beep"});
        // No event loop runs here to carry out the window's deferred deletion, so it is delivered
        // by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void keysAndSpinButton() {
        TTimerDown* w = Open("23:59:59");
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QPoint up(6, 3);
        QCOMPARE(w->EditHour->selectedText(), "23"); // the window opens in the hours field
        // Up in the hours field turns 23 into 00 and leaves the other fields alone. In the seconds
        // field the same click carries: 23:59:59 becomes 00:00:00, and a click on the lower half
        // takes it back.
        QTest::mouseClick(w->SpinTime, Qt::LeftButton, {}, up);
        QCOMPARE(Fields(w), "00:59:59");

        w->EditHour->setText("23");
        w->EditSec->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(w->SpinTime, Qt::LeftButton, {}, up);
        QCOMPARE(Fields(w), "00:00:00");
        QTest::mouseClick(w->SpinTime, Qt::LeftButton, {}, QPoint(6, 15));
        QCOMPARE(Fields(w), "23:59:59");
        QVERIFY(w->EditSec->hasFocus());

        // The seconds still hold 59, so the Up key carries one into the minutes: 05:09:59 becomes
        // 05:10:00.
        w->EditHour->setText("05");
        w->EditMin->setText("09");
        QTest::keyClick(w->EditSec, Qt::Key_Up);
        QCOMPARE(Fields(w), "05:10:00");
        QCOMPARE(w->EditSec->selectedText(), "00");

        w->EditMin->setFocus(Qt::TabFocusReason);
        w->EditMin->selectAll();
        QTest::keyClicks(w->EditMin, "7");
        QCOMPARE(Fields(w), "05:7:00"); // typed into: not padded yet
        QTest::keyClick(w->EditMin, Qt::Key_Tab);
        QCOMPARE(Fields(w), "05:07:00");
        QVERIFY(w->EditSec->hasFocus());

        w->EditMin->setFocus(Qt::TabFocusReason);
        w->EditMin->selectAll();
        // 75 is past the range of minutes: the field goes to 00 and one hour is carried, giving
        // 06:00:00 and not 06:15:00.
        QTest::keyClicks(w->EditMin, "75");
        QCOMPARE(Fields(w), "06:00:00");
        w->EditMin->selectAll();
        QTest::keyClicks(w->EditMin, "x-");
        QCOMPARE(Fields(w), "06:00:00"); // digits only
    }

    // A field clicked while its window is inactive (a dialog has just closed and the window manager
    // has not yet given the window back) is entered when the window is: its text selected, it
    // takes what is typed.
    void fieldClickedWhileInactiveTakesTyping() {
        TTimerDown* w = Open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w->EditMin->setFocus(Qt::MouseFocusReason);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(w->EditMin->hasFocus());
        QTRY_COMPARE(w->EditMin->selectedText(), "00");
        QTest::keyClicks(w->EditMin, "05");
        QCOMPARE(Fields(w), "00:05:00");
        // Coming back to the field that had the focus keeps what it holds, unselected.
        w->EditMin->setCursorPosition(1);
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::qWait(20);
        QCOMPARE(w->EditMin->selectedText(), "");
    }

    // A path typed into the sound dialog opens the name field's completion list; Enter chooses the
    // file and the list must go with the dialog, or it takes the next click and the field clicked
    // never gets the typing.
    void fieldsTakeTypingAfterTheSoundDialog() {
        QTemporaryDir dir;
        const QString wave = test::WriteFile(dir.filePath("bell.wav"), "RIFF");
        TTimerDown* w = Open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        bool listOpened = false;
        QTimer::singleShot(0, w, [&] {
            w->OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
            auto* name = w->OpenDialog1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            w->OpenDialog1->selectFile(wave);
            // The list as typing the path opens it.
            name->completer()->complete();
            listOpened = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
            static_cast<QDialog*>(w->OpenDialog1)->accept(); // as Enter does
        });
        w->SoundBtn->click();
        QVERIFY(listOpened);
        QCOMPARE(w->AlarmWav(), wave);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QTRY_VERIFY(w->isActiveWindow());
        const QPoint minutes = w->EditMin->mapTo(w, w->EditMin->rect().center());
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, minutes);
        QTRY_VERIFY(w->EditMin->hasFocus());
        QTRY_COMPARE(w->EditMin->selectedText(), "00");
        QTest::keyClicks(w->EditMin, "05");
        QCOMPARE(Fields(w), "00:05:00");
    }

    void chosenSoundKeepsItsFullPath() {
        QTemporaryDir dir;
        const QString wave = test::WriteFile(dir.filePath("bell.wav"), "RIFF");
        TTimerDown* w = Open();
        // Armed before the click, because SoundBtn's dialog holds the click until it is closed;
        // the zero timer fires inside the dialog's loop.
        QTimer::singleShot(0, w, [w, wave] {
            w->OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
            w->OpenDialog1->selectFile(wave);
            // QFileDialog::accept() is protected but QDialog's is public, so the call goes through
            // the base class; being virtual, it still runs the file dialog's own version.
            static_cast<QDialog*>(w->OpenDialog1)->accept(); // as the Open button does
        });
        w->SoundBtn->click();
        QCOMPARE(w->AlarmWav(), wave);
        QCOMPARE(w->OpenDialog1->nameFilters(), QStringList{"Wave files (*.wav)"});
        w->StartPauseBtn->click();
        Tick(w);
        QCOMPARE(sound_->Heard(), QStringList{"file:" + wave});

        // A cancelled dialog keeps the sound.
        QTimer::singleShot(0, w, [w] { w->OpenDialog1->reject(); });
        w->SoundBtn->click();
        QCOMPARE(w->AlarmWav(), wave);
    }

    void namesHintsAndHelp() {
        TTimerDown* w = Open();
        QCOMPARE(w->windowTitle(), "Down");
        QCOMPARE(w->size(), QSize(186, 85));
        QCOMPARE(Fields(w), "00:00:00");
        QCOMPARE(w->AlarmWav(), "AlarmWav");
        QCOMPARE(w->EditHour->toolTip(), "Set hours");
        QCOMPARE(w->EditMin->toolTip(), "Set minutes");
        QCOMPARE(w->EditSec->toolTip(), "Set seconds");
        QCOMPARE(w->SpinTime->toolTip(), "Set timer time");
        // The members' names differ from their object names here, and a lookup with findChild()
        // goes by the object name.
        QCOMPARE(w->HourColon->objectName(), "Edit3");
        QCOMPARE(w->MinuteColon->objectName(), "Edit5");
        QCOMPARE(w->SoundBtn->objectName(), "SpeedButton1");
        QVERIFY(w->SoundBtn->toolTip().isEmpty());
        QCOMPARE(w->FinishedBtn->toolTip(), "Finished");
        QCOMPARE(w->HelpBtn->toolTip(), "Help");
        QCOMPARE(w->DescriptionEdit->toolTip(), "Description");
        QCOMPARE(HelpContextOf(w->EditMin, 0), 46);
        QCOMPARE(HelpContextOf(w->SpinTime, 0), 46);
        QCOMPARE(HelpContextOf(w->HourColon, 0), 46);
        QCOMPARE(HelpContextOf(w->DescriptionEdit, 0), 44);
        QCOMPARE(HelpContextOf(w->StartPauseBtn, 0), 45);
    }
};

QTEST_MAIN(TestTimeDown)
#include "tst_timedown.moc"
