// SPDX-License-Identifier: GPL-3.0-or-later
// Every help topic the program asks for has its page in the book: each form is opened, F1 is
// pressed on each of its controls and its Help buttons are clicked, the dialogs it opens included,
// and the help window must show that topic's anchor rather than falling back to the contents.
#include "alarms/alarmst.h"
#include "cdplayer/cdplay.h"
#include "cdplayer/playl.h"
#include "fakes.h"
#include "help/help.h"
#include "help/helpbook.h"
#include "options/options.h"
#include "recording_cd.h"
#include "recording_sound.h"
#include "shell/newclock.h"
#include "timers/timedown.h"
#include "timers/timeup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace mivora;

namespace {

// The units whose forms ask for help, each walked below. A new form that asks for help joins
// the walk here and in walkedUnitsAreAllThatAskForHelp.
const QStringList kWalkedUnits = {
    QStringLiteral("options/options.cpp"),  QStringLiteral("alarms/alarmst.cpp"),
    QStringLiteral("timers/timerlook.cpp"), QStringLiteral("timers/timeup.cpp"),
    QStringLiteral("timers/timedown.cpp"),  QStringLiteral("shell/newclock.cpp"),
    QStringLiteral("cdplayer/playl.cpp"),   QStringLiteral("cdplayer/editname.cpp"),
    QStringLiteral("cdplayer/cdplay.cpp"),
};

// The topic number the help window shows; 0 for a page without a topic anchor.
int ShownTopic() {
    static const QRegularExpression topic(QStringLiteral("^topic-(\\d+)$"));
    const auto m = topic.match(ShownHelpPage().fragment());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool IsHelpButton(const QAbstractButton* b) {
    return b->text().remove(QLatin1Char('&')) == QLatin1String("Help") ||
           b->toolTip() == QLatin1String("Help");
}

} // namespace

class TestHelpTopics : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QSet<int> topics_;

    // F1 on every control that takes the focus, and every Help button: each opens a topic of the book.
    void Walk(QWidget* form) {
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        for (QWidget* w : form->findChildren<QWidget*>()) {
            const QVariant own = w->property("helpContext");
            if (own.isValid() && own.toInt() != 0) {
                QVERIFY2(!HelpTopicUrl(own.toInt()).isEmpty(), qPrintable(w->objectName()));
                topics_ << own.toInt();
            }
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(form) || !w->isEnabled() ||
                w->window() != form)
                continue;
            Press(form, w);
        }
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (IsHelpButton(b) && b->isVisibleTo(form) && b->window() == form) {
                b->click();
                const int t = ShownTopic();
                QVERIFY2(t != 0, qPrintable(form->objectName() + "/" + b->objectName()));
                topics_ << t;
            }
    }
    void Press(QWidget* form, QWidget* w) {
        w->setFocus();
        if (QApplication::focusWidget() != w)
            return;
        QTest::keyClick(w, Qt::Key_F1);
        const int t = ShownTopic();
        QVERIFY2(t != 0,
                 qPrintable(form->objectName() + "/" + w->objectName() + ": " + ShownHelpPage().toString()));
        QCOMPARE(ShownHelpPage(), HelpTopicUrl(t));
        topics_ << t;
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    // Clicks `button`; the modal dialog it opens gets F1 and is then closed.
    void WalkDialog(QWidget* form, const char* button) {
        int topic = -1;
        auto* timer = new QTimer(form);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, form, [&topic, timer] {
            // F1 is the dialog's shortcut: it works once the dialog is the active window.
            QWidget* d = QApplication::activeModalWidget();
            if (!d || QApplication::activeWindow() != d)
                return;
            timer->deleteLater();
            QTest::keyClick(d, Qt::Key_F1);
            topic = ShownTopic();
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (IsHelpButton(b)) {
                    b->click();
                    if (ShownTopic() != topic)
                        topic = 0;
                }
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        });
        timer->start();
        form->findChild<QAbstractButton*>(QLatin1String(button))->click();
        QVERIFY2(topic > 0, button);
        topics_ << topic;
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }

    void cdPlayer() {
        Newclock::MakeCdDevice = [] { return std::make_unique<test::RecordingCd>(4); };
        Cdplay::CdNames.SetPath(dir_.filePath(QStringLiteral("CDNames.REc")));
        QString error;
        QVERIFY(OpenCdPlayer({Newclock::CdPlay,
                              Newclock::CdDevice,
                              Newclock::MakeCdDevice,
                              Newclock::CDPlayerOpen,
                              {Newclock::CdAlarmStart, Newclock::CdAlarmStop, Newclock::CdAlarmPlayMode}},
                             &error));
        Walk(Cdplay::CDPlayer);
        QVERIFY(topics_.contains(47));
        delete Cdplay::CDPlayer;
        Newclock::CdDevice.reset();
    }

    void options() {
        ClockSettings settings;
        HotKeyCode key = 852;
        bool use = true;
        TOption form(settings, key, use, dir_.path() + u'/');
        Walk(&form);
        WalkDialog(&form, "Button2");
        WalkDialog(&form, "FontColorBtn");
        for (int t : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})
            QVERIFY2(topics_.contains(t), qPrintable(QString::number(t)));
    }

    void alarms() {
        test::FakeClock clock;
        AlarmSlots table;
        TAlarmSet form(table);
        Walk(&form);
        for (int t : {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 38, 39})
            QVERIFY2(topics_.contains(t), qPrintable(QString::number(t)));
    }

    void timers() {
        test::FakeClock clock;
        test::RecordingSound sound;
        TTimerUp up(dir_.path() + u'/');
        Walk(&up);
        TTimerDown down;
        Walk(&down);
        for (int t : {42, 43, 44, 45, 46})
            QVERIFY2(topics_.contains(t), qPrintable(QString::number(t)));
    }

    void playList() {
        CdNamesFile names(CdNamesFilePath(dir_.path() + u'/'));
        names.LoadDiscRecord(1000, 100, 3);
        TPlayList form(names);
        Walk(&form);
        WalkDialog(&form, "Button5"); // the name editor
        QVERIFY(topics_.contains(48));
    }

    // The clock's own Help button and F1 open the contents.
    void mainWindow() {
        test::FakeClock clock;
        test::RecordingSound sound;
        test::FakeDesktop desktop;
        TMain w;
        w.show();
        w.findChild<QAbstractButton*>(QStringLiteral("SpeedButton6"))->click();
        QCOMPARE(ShownHelpPage(), HelpContentsUrl());
        OpenHelpTopic(42);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(ShownHelpPage(), HelpContentsUrl());
    }

    // Help opened from the options dialog, or from the colour dialog over it, stays open when the
    // dialog closes, and can be used while the dialog is open.
    void helpOutlivesTheOptions_data() {
        QTest::addColumn<bool>("fromColourDialog");
        QTest::newRow("the dialog's Help button") << false;
        QTest::newRow("F1 in its colour dialog") << true;
    }
    void helpOutlivesTheOptions() {
        QFETCH(bool, fromColourDialog);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("HelpWindow"))
                delete w;
        QCOMPARE(ShownHelpPage(), QUrl());
        ClockSettings settings;
        HotKeyCode key = 852;
        bool use = true;
        auto form = std::make_unique<TOption>(settings, key, use, dir_.path() + u'/');
        form->show();
        bool usable = false;
        if (fromColourDialog) {
            WalkDialog(form.get(), "FontColorBtn");
        } else {
            QTimer::singleShot(0, form.get(), [&] {
                form->findChild<QAbstractButton*>(QStringLiteral("HelpBtn"))->click();
                QWidget* help = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("HelpWindow"))
                        help = w;
                if (help && QTest::qWaitForWindowActive(help)) {
                    // A click that a window blocked by the modal dialog would never get.
                    auto* contents = help->findChild<QWidget*>(QStringLiteral("ContentsBtn"));
                    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                                      contents->mapTo(help, contents->rect().center()));
                    usable = ShownHelpPage() == HelpContentsUrl();
                }
                form->reject();
            });
            form->exec();
            QVERIFY(usable);
        }
        QVERIFY(!ShownHelpPage().isEmpty());
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ShownHelpPage().isEmpty());
    }

    void walkedUnitsAreAllThatAskForHelp() {
        const QString root = QStringLiteral(FIXTURE_DIR "/../..");
        QStringList asking;
        QDirIterator it(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QDir(root).relativeFilePath(it.next());
            if (path.startsWith(QLatin1String("tests/")) || path.startsWith(QLatin1String("platform/")) ||
                path.startsWith(QLatin1String("help/")) || path.startsWith(QLatin1String("bench/")) ||
                path.startsWith(QLatin1String("build")))
                continue;
            QFile f(it.filePath());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains("#include \"help/help.h\""))
                asking << path;
        }
        asking.sort();
        QStringList walked = kWalkedUnits;
        walked.sort();
        QCOMPARE(asking, walked);
    }
};

QTEST_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
