// SPDX-License-Identifier: GPL-3.0-or-later
// Each window used from the keyboard alone: Tab visits its controls as they stand, top to bottom
// and left to right, round and round (the alarm setup and the count-down timer keep the orders they
// have always had); Enter, pressed in a field, is the default button; Escape is Cancel or Done.
#include "about/about.h"
#include "alarms/alarmst.h"
#include "alarms/missedwin.h"
#include "alarms/mymsgbox.h"
#include "cdplayer/cdnames.h"
#include "cdplayer/cdplay.h"
#include "cdplayer/editname.h"
#include "cdplayer/playl.h"
#include "controls/buttonkeys.h"
#include "engine/clocksettings.h"
#include "fakes.h"
#include "options/options.h"
#include "recording_cd.h"
#include "shell/newclock.h"
#include "timers/timedown.h"
#include "timers/timeup.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace mivora;

namespace {

// What Enter or Escape does to the window.
enum class Ends { Accepted, Rejected, Closed, Stays };

// A control's own name, or that of the control it is part of (a list's viewport, a notebook's
// tabs, an editable list's field).
QString NameOf(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QStringLiteral("(none)");
}

// The controls Tab visits from the one focused, once round.
QStringList TabWalk() {
    QStringList walk;
    QWidget* first = QApplication::focusWidget();
    if (!first)
        return {QStringLiteral("(no focus)")};
    walk << NameOf(first);
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first)
            return walk;
        walk << NameOf(QApplication::focusWidget());
    }
    return walk << QStringLiteral("(never back)");
}

// `cycle` begun where `walk` begins, so that a window's first focus may be anywhere in it.
QStringList Rotated(QStringList cycle, const QStringList& walk) {
    const qsizetype at = walk.isEmpty() ? -1 : cycle.indexOf(walk.first());
    if (at > 0)
        cycle = cycle.mid(at) + cycle.first(at);
    return cycle;
}

using Maker = std::function<QWidget*()>;

} // namespace

class TestKeyboardWays : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<test::FakeClock> clock_;
    ClockSettings settings_;
    HotKeyCode hotKey_ = 852;
    bool useHotKey_ = true;
    CdNamesFile names_;
    AlarmSlots table_{};

    void Keys(const QWidget* window, const QString& focus, Qt::Key key) {
        auto* field = window->findChild<QWidget*>(focus);
        QVERIFY2(field, qPrintable(focus));
        field->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget() ? NameOf(QApplication::focusWidget()) : QString(), focus);
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    // Shows the window and gives it the keyboard.
    [[nodiscard]] bool Show(QWidget* window) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        QDir().mkpath(dir_.filePath(QStringLiteral("data")));
        clock_ = std::make_unique<test::FakeClock>(QDateTime(QDate(1996, 1, 15), QTime(8, 30)));
        InstallButtonKeys();
        Cdplay::CdNames.SetPath(CdNamesFilePath(dir_.filePath(QStringLiteral("data/"))));
        Newclock::MakeCdDevice = [] { return std::make_unique<test::RecordingCd>(4); };
    }
    void cleanup() {
        delete Cdplay::CDPlayer;
        Newclock::CdDevice.reset();
        Newclock::CDPlayerOpen = false;
    }

    void keys_data() {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QStringList>("cycle");
        QTest::addColumn<QString>("field"); // where Enter and Escape are pressed
        QTest::addColumn<int>("enter");
        QTest::addColumn<int>("escape");
        const QString programDir = dir_.path() + u'/';
        const auto options = [this, programDir](int page) {
            return Maker([this, programDir, page] {
                auto* d = new TOption(settings_, hotKey_, useHotKey_, programDir);
                d->findChild<QTabWidget*>(QStringLiteral("TabbedNotebook1"))->setCurrentIndex(page);
                return d;
            });
        };
        const QStringList closing = {QStringLiteral("OKBtn"), QStringLiteral("CancelBtn"),
                                     QStringLiteral("HelpBtn")};
        // Of a group of radio buttons Tab visits the one chosen; the arrow keys choose another.
        QTest::newRow("options, voice page")
            << options(0)
            << QStringList{"TabbedNotebook1", "PlayVoice",    "ComboBox1", "CheckBox2", "MacroKeyComboBox1",
                           "PlayWave",        "WaveFileName", "Button2",   "BeforeBtn"} +
                   closing
            << "WaveFileName" << int(Ends::Accepted) << int(Ends::Rejected);
        QTest::newRow("options, display page")
            << options(1)
            << QStringList{"TabbedNotebook1", "RadioButton1", "FontName",   "FontStyle",
                           "BevelOutside",    "BevelInside",  "BevelWidth", "BorderWidth",
                           "FontColorBtn",    "BackColorBtn", "Button1"} +
                   closing
            << "BevelWidth" << int(Ends::Accepted) << int(Ends::Rejected);
        // The check boxes down the left, then the group box beside them.
        QTest::newRow("options, control page")
            << options(2)
            << QStringList{"TabbedNotebook1", "StayOnTop", "AutoStart",  "ShowSec", "AllShowHints",
                           "CheckBox1",       "TitleRes",  "TitleClock", "AllWin"} +
                   closing
            << "StayOnTop" << int(Ends::Accepted) << int(Ends::Rejected);
        // The order this form has always had: the editing area's fields, then its check boxes and
        // spin buttons, then the buttons and the list. A new alarm leaves the stop time and the
        // recurring fields disabled, where Tab does not stop.
        QTest::newRow("alarm setup") << Maker([this] {
            return new TAlarmSet(table_);
        }) << QStringList{"AlarmText", "STimeHour", "STimeMin", "STimeAP",      "CTimeActive",
                          "OnceBtn",   "AMonth",    "ADay",     "AYear",        "TodayBtn",
                          "Active",    "STimeCtrl", "StartMin", "ADateCtrl",    "BitBtn1",
                          "BitBtn3",   "Button5",   "Button4",  "SaveAlarmBtn", "AlarmListBox"}
                                     << "AlarmText" << int(Ends::Closed) << int(Ends::Closed);
        QTest::newRow("message alarm")
            << Maker([] { return new TMsgAlrm(); }) << QStringList{"OKBtn", "SnoozeBtn", "SnoozeMinutes"}
            << "SnoozeMinutes" << int(Ends::Closed) << int(Ends::Closed);
        QTest::newRow("missed alarms")
            << Maker([] { return new TMissedAlarms(); }) << QStringList{"MissedList", "OKBtn"} << "MissedList"
            << int(Ends::Closed) << int(Ends::Closed);
        // A track's name, so that Prev and Next are there.
        QTest::newRow("edit name") << Maker([] {
            Editname::WorkTracks = 3;
            Editname::EditIndex = 1;
            return new TEdit_Nam();
        }) << QStringList{"PrevBtn", "NextBtn", "EditBox", "OKBtn", "HelpBtn"}
                                   << "EditBox" << int(Ends::Accepted) << int(Ends::Rejected);
        // The buttons above the frame, then the tracks, the buttons beside them and the play list.
        QTest::newRow("play list") << Maker([this] { return new TPlayList(names_); })
                                   << QStringList{"Button5", "Button6", "BitBtn1", "BitBtn3", "TracksListBox",
                                                  "Button1", "Button3", "Button2", "Button4", "PlayListBox"}
                                   << "TracksListBox" << int(Ends::Accepted) << int(Ends::Rejected);
        QTest::newRow("up timer") << Maker([programDir] {
            return new TTimerUp(programDir);
        }) << QStringList{"MoneyBox", "RunPauseBtn", "MoneyBtn", "SpeedButton3", "SpeedButton4", "Edit1"}
                                  << "Edit1" << int(Ends::Stays) << int(Ends::Closed);
        // Its fields and its note first, as the window has always had them, then the buttons.
        QTest::newRow("down timer") << Maker([] { return new TTimerDown(); })
                                    << QStringList{"EditHour",     "EditMin",       "EditSec",
                                                   "Edit1",        "StartPauseBtn", "SpeedButton1",
                                                   "SpeedButton3", "SpeedButton4"}
                                    << "EditMin" << int(Ends::Stays) << int(Ends::Closed);
        // The transport (stopped: Pause and Stop are disabled), then the buttons below.
        QTest::newRow("cd player") << Maker([] {
            QString error;
            return OpenCdPlayer({Newclock::CdPlay,
                                 Newclock::CdDevice,
                                 Newclock::MakeCdDevice,
                                 Newclock::CDPlayerOpen,
                                 {Newclock::CdAlarmStart, Newclock::CdAlarmStop, Newclock::CdAlarmPlayMode}},
                                &error)
                       ? static_cast<QWidget*>(Cdplay::CDPlayer)
                       : nullptr;
        }) << QStringList{"Play", "Next", "Prev", "Eject", "Button1", "Button2", "ModeBtn", "Button3"}
                                   << "Next" << int(Ends::Stays) << int(Ends::Closed);
        QTest::newRow("about") << Maker([] { return new TAboutBox(); }) << QStringList{"OKBtn"} << "OKBtn"
                               << int(Ends::Accepted) << int(Ends::Rejected);
    }
    void keys() {
        QFETCH(Maker, make);
        QFETCH(QStringList, cycle);
        QFETCH(QString, field);
        QFETCH(int, enter);
        QFETCH(int, escape);

        for (const auto& [key, ends] :
             {std::pair{Qt::Key_Return, Ends(enter)}, {Qt::Key_Escape, Ends(escape)}}) {
            QPointer<QWidget> window(make());
            QVERIFY(window);
            window->setAttribute(Qt::WA_DeleteOnClose);
            QVERIFY(Show(window));
            if (key == Qt::Key_Return) {
                const QStringList walk = TabWalk();
                QCOMPARE(walk.join(u' '), Rotated(cycle, walk).join(u' '));
            }
            auto* dialog = qobject_cast<QDialog*>(window.data());
            int result = -1;
            if (dialog)
                connect(dialog, &QDialog::finished, this, [&result](int r) { result = r; });
            Keys(window, field, key);
            if (ends == Ends::Stays) {
                QTest::qWait(300);
                QVERIFY2(window && window->isVisible(), qPrintable(QTest::currentDataTag()));
                delete window;
                continue;
            }
            QTRY_VERIFY_WITH_TIMEOUT(!window || !window->isVisible(), 2000);
            if (ends == Ends::Accepted)
                QCOMPARE(result, int(QDialog::Accepted));
            else if (ends == Ends::Rejected)
                QCOMPARE(result, int(QDialog::Rejected));
            delete window;
        }
    }
};

QTEST_MAIN(TestKeyboardWays)
#include "tst_keyboardways.moc"
