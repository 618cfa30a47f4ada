// SPDX-License-Identifier: GPL-3.0-or-later
// A timer window's "Say Time": the key S and the right-click menu ask for what the window shows,
// and the clock says it.
#include "controls/panel.h"
#include "fakes.h"
#include "recording_sound.h"
#include "shell/newclock.h"
#include "timers/timedown.h"
#include "timers/timeup.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mivora;

class TestTimerSayTime : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }

    void keyAndMenuAskForTheTimeShown() {
        test::FakeClock clock;
        TTimerUp up(dir_.path() + u'/');
        up.show();
        QVERIFY(QTest::qWaitForWindowExposed(&up));
        up.activateWindow();
        QSignalSpy asked(&up, &TTimerUp::SayTimeRequested);
        up.RunPauseBtn->click();
        clock.AddSecs(4805);
        up.Timer1Timer();
        up.RunPauseBtn->setFocus();
        QTest::keyClick(&up, Qt::Key_S);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toLongLong(), 4805);
        // Typed into the note, S is a letter.
        up.DescriptionEdit->setFocus();
        QTest::keyClick(up.DescriptionEdit, Qt::Key_S);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(up.DescriptionEdit->text(), QStringLiteral("s"));
        QContextMenuEvent menuAt(QContextMenuEvent::Mouse, QPoint(5, 5), up.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&up, &menuAt);
        auto* menu = up.findChild<QMenu*>(QStringLiteral("SayTimeMenu"));
        QVERIFY(menu);
        auto* item = menu->findChild<QAction*>(QStringLiteral("SayTimeItem"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("&Say Time"));
        item->trigger();
        QCOMPARE(asked.size(), 2);
        menu->close();
    }

    void countDownSaysTheTimeLeft() {
        test::FakeClock clock;
        TTimerDown down;
        down.TimeLeft->SetCaption(QStringLiteral("01:20:05"));
        QCOMPARE(down.ShownSeconds(), 4805);
        down.TimeLeft->SetCaption(QString()); // the blink of a ringing timer
        QCOMPARE(down.ShownSeconds(), 0);
    }

    // Through the main window: the reading in the voice's clips; the built-in voice has no unit
    // clips unless the tool has made them, and says none where it lacks one.
    void theClockSaysIt() {
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.Timer1Timer();
        sound.Clear();
        QContextMenuEvent at(QContextMenuEvent::Mouse, QPoint(20, 60), w.mapToGlobal(QPoint(20, 60)));
        QCoreApplication::sendEvent(&w, &at);
        QAction* open = nullptr;
        for (QAction* a : w.findChildren<QAction*>())
            if (a->text() == QLatin1String("&Up Timer"))
                open = a;
        QVERIFY(open);
        for (QMenu* m : w.findChildren<QMenu*>())
            m->close();
        open->trigger();
        QPointer<TTimerUp> up = Timeup::TimerUp;
        QVERIFY(up);
        Q_EMIT up->SayTimeRequested(3600 + 20 * 60 + 5);
        const QStringList heard = sound.Heard();
        QVERIFY(heard.size() >= 3);
        QCOMPARE(heard[0], QStringLiteral("WAVEFILE_1"));
        QVERIFY(heard.contains(QStringLiteral("WAVEFILE_20")));
        QCOMPARE(heard.count(QStringLiteral("WAVEFILE_5")), 1);
        delete up;
    }
};

QTEST_MAIN(TestTimerSayTime)
#include "tst_timersaytime.moc"
