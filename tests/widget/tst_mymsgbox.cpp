// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/mymsgbox.h"
#include "recording_sound.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace mivora;

// AlarmWav and AlarmTime are hidden labels that hold the window's state as text: the wave to play
// and the tick counter. The tests set the first and read the second.
class TestMsgAlrm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void form() {
        TMsgAlrm w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Message Alarm!"));
        QCOMPARE(w.size(), QSize(253, 109));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Centred on the whole screen, not on the part that panels leave free.
        QCOMPARE(w.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
        QVERIFY(w.Memo1->isReadOnly());
        QCOMPARE(w.Memo1->geometry(), QRect(8, 6, 239, 73));
        QCOMPARE(w.Memo1->palette().color(QPalette::Base), w.palette().color(QPalette::Button));
        // OK, Snooze and its minutes share the bottom row.
        QCOMPARE(w.OKBtn->geometry(), QRect(14, 81, 69, 27));
        QVERIFY(!w.OKBtn->geometry().intersects(w.SnoozeBtn->geometry()));
        QVERIFY(!w.SnoozeBtn->geometry().intersects(w.SnoozeMinutes->geometry()));
        QVERIFY(w.rect().contains(w.SnoozeMinutes->geometry()));
        QCOMPARE(w.SnoozeMinutes->value(), 5);
        // The window has not been shown, so isVisible() would be false for every child; isHidden()
        // is true only for those hidden on purpose.
        QVERIFY(w.AlarmWav->isHidden());
        QVERIFY(w.AlarmTime->isHidden());
        QCOMPARE(w.AlarmTime->text(), QStringLiteral("AlarmTime"));
        // The timer already runs once the window is constructed, before it is shown.
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(w.Timer1->interval(), 1000);
    }

    // The counter runs 60 .. 1: the wave starts on the first five ticks of every sixty.
    void ringsTheFirstFiveSecondsOfEveryMinute_data() {
        QTest::addColumn<QString>("wav");
        QTest::addColumn<int>("rings");
        QTest::newRow("a wave") << "/w/ring.wav" << 10;
        QTest::newRow("a missing file is still asked for: the default sound plays") << "/nowhere.wav" << 10;
        QTest::newRow("NONE never plays") << "NONE" << 0;
        QTest::newRow("none is not NONE") << "none" << 10;
    }
    // Calls the timer's handler directly, 120 times for two minutes. No event loop runs meanwhile,
    // so the real timer adds no ticks of its own. A tick counts as ringing when the list of sound
    // requests grows during it: 1 to 5 and 61 to 65, ten in all.
    void ringsTheFirstFiveSecondsOfEveryMinute() {
        QFETCH(QString, wav);
        QFETCH(int, rings);
        test::RecordingSound sound;
        TMsgAlrm w;
        w.AlarmWav->setText(wav);
        QList<int> ringing;
        for (int tick = 1; tick <= 120; ++tick) {
            const int before = int(sound.Requests().size());
            w.Timer1Timer();
            if (sound.Requests().size() > before)
                ringing << tick;
        }
        QCOMPARE(int(ringing.size()), rings);
        // With NONE there are no requests, and front() must not be called on an empty list.
        if (rings) {
            QCOMPARE(ringing, QList<int>({1, 2, 3, 4, 5, 61, 62, 63, 64, 65}));
            QCOMPARE(sound.Requests().front().name, wav);
            // The sound plays in the background and does not cut off one that is still playing.
            QCOMPARE(sound.Requests().front().flags, unsigned(SND_ASYNC | SND_NOSTOP));
        }
        QCOMPARE(w.AlarmTime->text(), QStringLiteral("0")); // two whole rounds
    }

    void okBeepsAndReleasesTheWindow() {
        test::RecordingSound sound;
        // The window deletes itself after closing, so it must be on the heap and the test must not
        // delete it. QPointer turns null when that happens, and QTRY_VERIFY keeps events running
        // until then.
        QPointer<TMsgAlrm> w = new TMsgAlrm;
        w->show();
        QTest::mouseClick(w->OKBtn, Qt::LeftButton);
        QCOMPARE(sound.Heard(), QStringList({"beep"}));
        QTRY_VERIFY(w.isNull());
    }

    void snoozeAsksForTheMessageAgainAndCloses() {
        test::RecordingSound sound;
        QPointer<TMsgAlrm> w = new TMsgAlrm;
        w->show();
        w->AlarmWav->setText(QStringLiteral("/w/ring.wav"));
        w->Memo1->setPlainText(QStringLiteral("Tea"));
        // Differs from the default of 5, so the 12 in the signal can only come from this field.
        w->SnoozeMinutes->setValue(12);
        // Both spies are connected before the click, since the signals are emitted while it is
        // handled. They keep copies of the arguments.
        QSignalSpy snoozed(w.data(), &TMsgAlrm::Snoozed);
        QSignalSpy closing(w.data(), &TMsgAlrm::Closing);
        QTest::mouseClick(w->SnoozeBtn, Qt::LeftButton);
        QCOMPARE(snoozed.size(), 1);
        QCOMPARE(snoozed.first().at(0).toString(), QStringLiteral("/w/ring.wav"));
        QCOMPARE(snoozed.first().at(1).toString(), QStringLiteral("Tea"));
        QCOMPARE(snoozed.first().at(2).toInt(), 12);
        QCOMPARE(closing.size(), 1);
        // Unlike OK, Snooze closes without a beep.
        QVERIFY(sound.Heard().isEmpty());
        QTRY_VERIFY(w.isNull());
    }

    void closingOtherwiseReleasesWithoutBeep() {
        test::RecordingSound sound;
        QPointer<TMsgAlrm> first = new TMsgAlrm;
        QPointer<TMsgAlrm> second = new TMsgAlrm;
        first->show();
        second->show();
        QVERIFY(second->close());
        QTRY_VERIFY(second.isNull());
        QVERIFY(!first.isNull() && first->isVisible()); // each window lives on its own
        QVERIFY(sound.Heard().isEmpty());
        // This one was never closed, so it has not released itself and the test deletes it.
        delete first;
    }
};

QTEST_MAIN(TestMsgAlrm)
#include "tst_mymsgbox.moc"
