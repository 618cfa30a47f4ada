// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the running clock as a user changes them: the dialog opened from the speed bar,
// worked with the keyboard, and what OK leaves in "mivora.ini" and on the desktop.
#include "e2e_harness.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <X11/keysym.h>

using namespace mivora::test;

namespace {

constexpr quint16 kControlMask = 4, kAltMask = 8; // Mod1 is Alt on Xvfb's keyboard

} // namespace

class TestOptionsProgram : public QObject {
    Q_OBJECT
public:
    explicit TestOptionsProgram(const XServer& server) : server_(server), desktop_(server) {}

private:
    // Starts the clock at `fakeTime` and opens "Program Options" from the speed bar's first button;
    // the dialog is active when this returns.
    XWindow OpenOptions(ClockProgram& clock, const char* fakeTime, XWindow* main) {
        clock.SetFakeTime(QLatin1String(fakeTime));
        QString error;
        if (!clock.Start(&error)) {
            qWarning("%s", qPrintable(error));
            return 0;
        }
        *main = clock.WaitForWindow();
        if (!*main ||
            !Xdotool(server_, {"mousemove", "--window", QString::number(*main), "14", "14", "click", "1"}))
            return 0;
        XWindow dialog = 0;
        WaitFor(
            [&] {
                const QList<XWindow> found =
                    desktop_.ClientsTitled(clock.Pid(), QStringLiteral("Program Options"));
                dialog = found.isEmpty() ? 0 : found.first();
                return dialog && desktop_.Viewable(dialog) && desktop_.WmState(dialog) == 1;
            },
            15000);
        if (!dialog) {
            qWarning("no options dialog: %s", qPrintable(desktop_.Titles()));
            return 0;
        }
        if (desktop_.ActiveWindow() != dialog)
            Xdotool(server_, {"windowactivate", "--sync", QString::number(dialog)});
        return WaitFor([&] { return desktop_.ActiveWindow() == dialog; }, 10000) ? dialog : 0;
    }
    // Keys the program handles as they come. A mnemonic of a check box is not among them: it clicks a
    // tenth of a second after its press, and a key that moves the focus meanwhile undoes the click.
    bool Keys(const QStringList& keys) {
        for (const QString& k : keys)
            if (!Xdotool(server_, {"key", "--delay", "60", k}))
                return false;
        return true;
    }
    // The main window once it is mapped again: a change of "Stay on Top" makes Qt create it anew.
    XWindow MainWindow(const ClockProgram& clock) {
        XWindow main = 0;
        WaitFor(
            [&] {
                const QList<XWindow> found = desktop_.ClientsTitled(clock.Pid(), QStringLiteral("Mivora"));
                main = found.size() == 1 && desktop_.Viewable(found.first()) ? found.first() : 0;
                return main != 0;
            },
            10000);
        return main;
    }
    bool DialogGone(const ClockProgram& clock) {
        return WaitFor(
            [&] { return desktop_.ClientsTitled(clock.Pid(), QStringLiteral("Program Options")).isEmpty(); },
            10000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    // One setting on each page, by the keyboard: "Play Voice" off (Alt+M goes to the minute list, the
    // box is the one before it), the analog face (turning the page focuses its first control, the
    // digital/analog pair), "Stay on Top" and "Show Seconds" on.
    void eachPageByTheKeyboard() {
        ClockProgram clock(server_);
        XWindow main = 0;
        QVERIFY(OpenOptions(clock, "1996-01-15 08:59:30", &main));
        QVERIFY(Keys({"alt+m", "shift+Tab", "space", "ctrl+Tab", "Right", "ctrl+Tab", "space", "Tab", "Tab",
                      "space"}));
        QVERIFY(!Screenshot(server_, QStringLiteral("e2e_options_control.png")).isNull());
        QVERIFY(Keys({"Return"}));
        QVERIFY2(DialogGone(clock), qPrintable(desktop_.Titles()));

        const QString ini = clock.SettingsFilePath();
        QTRY_VERIFY_WITH_TIMEOUT(ReadFileText(ini).contains(QLatin1String("Show Sec=True")), 10000);
        const QString text = ReadFileText(ini);
        for (const char* line : {"Play Voice=False", "Digital=False", "Show Sec=True", "Stay On Top=True",
                                 "HotKey=852", "HowOften=1"})
            QVERIFY2(text.contains(QLatin1String(line)), qPrintable(line + (u'\n' + text)));

        // On the desktop: kept above the other windows, and the seconds in the active title.
        main = MainWindow(clock);
        QVERIFY2(main, qPrintable(desktop_.Titles()));
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.HasState(main, "_NET_WM_STATE_ABOVE"), 10000);
        const QRegularExpression withSeconds(QStringLiteral(" - \\d{1,2}:\\d\\d:\\d\\d [AP]M \\(\\d+%\\)$"));
        QTRY_VERIFY_WITH_TIMEOUT(withSeconds.match(desktop_.Title(desktop_.ActiveWindow())).hasMatch(),
                                 10000);
        QVERIFY(!Screenshot(server_, QStringLiteral("e2e_options_applied.png")).isNull());

        desktop_.Close(main);
        QVERIFY(clock.WaitForExit());
    }

    // A key another program holds: the box says so, the previous key goes on working, and the
    // other setting of the same OK is applied and saved.
    void keyHeldByAnotherProgram() {
        ClockProgram clock(server_);
        // Spoken at start, then not before 9:00: any later speech comes from the hot key.
        XWindow main = 0;
        QVERIFY(OpenOptions(clock, "1996-01-15 08:57:10", &main));
        // Alt+M goes to the minute list, Down picks 5; past "Enabled" the chooser takes the
        // combination pressed.
        QVERIFY(Keys({"alt+m", "Down", "Tab", "Tab", "ctrl+alt+y"}));
        // Only once the clock has taken the combination may the other program hold it.
        QTest::qWait(500);
        QVERIFY(desktop_.GrabKey(XK_y, kControlMask | kAltMask));
        QVERIFY(Keys({"Return"}));
        QVERIFY2(DialogGone(clock), qPrintable(desktop_.Titles()));

        QTRY_VERIFY_WITH_TIMEOUT(clock.Stderr().contains("Error allocating macro"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(clock.Pid(), QStringLiteral("Mivora")).size(), 2,
                                  10000);
        const QString ini = clock.SettingsFilePath();
        QTRY_VERIFY_WITH_TIMEOUT(ReadFileText(ini).contains(QLatin1String("HowOften=5")), 10000);
        QVERIFY(ReadFileText(ini).contains(QLatin1String("HotKey=852")));
        QVERIFY(ReadFileText(ini).contains(QLatin1String("UseHotkey=True")));
        QVERIFY(!Screenshot(server_, QStringLiteral("e2e_options_keyheld.png")).isNull());
        for (const XWindow w : desktop_.ClientsTitled(clock.Pid(), QStringLiteral("Mivora")))
            if (w != main)
                desktop_.Close(w);

        // The start's announcement is over: Ctrl+Alt+T still makes the clock speak.
        QTRY_VERIFY_WITH_TIMEOUT(
            clock.Sound().Bursts().size() == 1 &&
                CapturedSound::Seconds(clock.Sound().Size() - clock.Sound().Bursts().first().end) > 0.4,
            15000);
        QVERIFY(Xdotool(server_, {"key", "ctrl+alt+t"}));
        QTRY_VERIFY_WITH_TIMEOUT(clock.Sound().Bursts().size() == 2, 15000);

        desktop_.Close(main);
        QVERIFY(clock.WaitForExit());
    }

private:
    static QString ReadFileText(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestOptionsProgram)
#include "tst_optionsprogram.moc"
