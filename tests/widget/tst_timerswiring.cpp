// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Timers button and menu entries: each command opens a window of its own.
#include "fakes.h"
#include "recording_sound.h"
#include "shell/newclock.h"
#include "timers/timedown.h"
#include "timers/timeup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mivora;

namespace {

// Drives the main window's Timers button and its right-click menu as a user would, then counts the
// visible timer windows to check that each command opened another one. The helpers look through
// the application's top-level widgets, because the test gets no pointer to the windows and menus
// that the main window brings up. Menus are searched only while visible, so a click or a context
// menu event has to come before a lookup.
template <typename Window> QList<Window*> Shown() {
    QList<Window*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<Window*>(w); t && t->isVisible())
            found << t;
    return found;
}

// Searches depth first and compares an entry before entering its submenu, so a submenu's own title
// can be found too. The text must match exactly, ampersands and trailing blanks included.
QAction* ActionIn(const QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = ActionIn(a->menu(), text))
                return inner;
    }
    return nullptr;
}

QAction* ShownMenuAction(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            if (QAction* a = ActionIn(m, text))
                return a;
    return nullptr;
}

} // namespace

class TestTimersWiring : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        // Set before TMain is built, so that a lookup of these paths finds the temporary directory
        // and not the user's own.
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }

    void timersButtonAndMenuOpenNewWindows() {
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.show();
        auto* timers = w.findChild<QToolButton*>(QStringLiteral("SpeedButton4"));
        QVERIFY(timers->isEnabled());
        QCOMPARE(timers->toolTip(), "Timers");

        // Two rounds, because a command that reused its window would leave one of each kind, not
        // two.
        for (int i = 0; i < 2; ++i) {
            timers->click();
            QAction* up = ShownMenuAction(QStringLiteral("Count up "));
            QVERIFY(up);
            QCOMPARE(up->objectName(), "UpMenuItem");
            up->trigger();
            timers->click();
            QAction* down = ShownMenuAction(QStringLiteral("Count Down"));
            QVERIFY(down);
            QCOMPARE(down->objectName(), "CountDown1");
            down->trigger();
        }
        QCOMPARE(Shown<TTimerUp>().size(), 2);
        QCOMPARE(Shown<TTimerDown>().size(), 2);
        QVERIFY(Timeup::TimerUp && Shown<TTimerUp>().contains(Timeup::TimerUp.data()));

        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 60), w.mapToGlobal(QPoint(20, 60)));
        QApplication::sendEvent(&w, &menu);
        QAction* timersEntry = ShownMenuAction(QStringLiteral("&Timers"));
        QVERIFY(timersEntry && timersEntry->isEnabled());
        QAction* upEntry = ShownMenuAction(QStringLiteral("&Up Timer"));
        QAction* downEntry = ShownMenuAction(QStringLiteral("&Down Timer"));
        QVERIFY(upEntry && downEntry);
        upEntry->trigger();
        downEntry->trigger();
        QCOMPARE(Shown<TTimerUp>().size(), 3);
        QCOMPARE(Shown<TTimerDown>().size(), 3);
        // Shown returns a list of its own, so deleting the windows does not disturb the loop.
        for (QWidget* t : Shown<TTimerUp>())
            delete t;
        for (QWidget* t : Shown<TTimerDown>())
            delete t;
    }
};

QTEST_MAIN(TestTimersWiring)
#include "tst_timerswiring.moc"
