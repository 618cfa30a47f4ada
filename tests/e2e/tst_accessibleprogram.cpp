// SPDX-License-Identifier: GPL-3.0-or-later
// The built clock as a screen reader finds it: every window of the program opened in turn and its
// tree read over a private accessibility bus. Every control a user operates has a name, and the
// clock's own window says the time it shows.
#include "atspi.h"
#include "e2e_harness.h"
#include "privatebus.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace mivora;
using namespace mivora::test;

namespace {

// Starts the real clock under a faked time, drives it with mouse and keys, and reads its
// accessibility tree from outside. The X server, desktop view, bus and tree reader are shared by
// the tests, while each test launches a clock of its own. The first test opens the windows in a
// fixed order, and Survey gathers the unnamed controls of each so that one run reports them
// together. The other two read the time from the showing label, and the last also counts the name
// changes announced over the bus.
const QString kImage = QStringLiteral(CD_IMAGE_DIR "/disc.cue");

// Voice and title-bar clock off: titles stay the windows' own, and nothing speaks over the test.
QByteArray QuietClock(bool digital = true, bool seconds = false) {
    // The clock's settings reader compares with exactly "True", so the spelling matters here.
    const auto truth = [](bool b) { return QByteArray(b ? "True" : "False"); };
    // The device entry points the CD player at the disc image, so that the player window has a
    // disc to recognise without a drive.
    return "[Voice]\r\nPlay Voice=False\r\n[Options]\r\nTitle Bar Clock=False\r\nTitle Bar Res=False\r\n"
           "Show Sec=" +
           truth(seconds) + "\r\n[Display]\r\nDigital=" + truth(digital) +
           "\r\n[CDPlayer]\r\nDevice=" + QFile::encodeName(kImage) + "\r\n";
}

// A daily record needs no date here, only its times. The first test starts the clock at 8:59:57,
// so this alarm comes due three seconds later.
AlarmRecord MessageAt9() {
    AlarmRecord r;
    r.AlarmKind = kAlarmDaily;
    r.StartTime = EncodeTime(9, 0);
    r.StopTime = EncodeTime(12, 0);
    r.AlarmText = QStringLiteral("Stand up");
    r.AlarmWav = QStringLiteral("NONE");
    r.Active = 1;
    return r;
}

QString Describe(const AccessibleNode& n) {
    return QStringLiteral("%1 '%2' (%3)").arg(n.role, n.name, n.description);
}

} // namespace

class TestAccessibleProgram : public QObject {
    Q_OBJECT
public:
    explicit TestAccessibleProgram(const XServer& server) : server_(server), desktop_(server) {}

private:
    // Time, environment and settings are put in place before the launch, since a running process
    // would not see a changed environment. Failure is returned and logged rather than checked with
    // QVERIFY, which would leave only this helper and let the test run on.
    [[nodiscard]] bool Start(ClockProgram& clock, const QByteArray& settings, const char* fakeTime) {
        clock.SetFakeTime(QLatin1String(fakeTime));
        clock.SetEnvironment(QLatin1String(AccessibilityBus::kAlwaysOn), QStringLiteral("1"));
        clock.WriteSettings(settings);
        QString error;
        if (!clock.Start(&error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return clock.WaitForWindow() != 0;
    }
    // Returns 0 after ten seconds without the window. The activation matters to the callers: Keys
    // names no window, so its keystrokes land wherever the focus is.
    XWindow WaitShown(const ClockProgram& clock, const QString& title) {
        XWindow w = desktop_.WaitForShown(clock.Pid(), title, 10000);
        if (w) {
            Xdotool(server_, {"windowactivate", "--sync", QString::number(w)});
            QTest::qWait(400); // painted, and its tree handed to the bridge
        } else {
            qWarning("no window '%s': %s", qPrintable(title), qPrintable(desktop_.Titles()));
        }
        return w;
    }
    // Waiting for the window to go keeps the next click or key from reaching a dialog that is
    // still closing.
    bool Gone(const ClockProgram& clock, const QString& title) {
        return WaitFor([&] { return desktop_.ClientsTitled(clock.Pid(), title).isEmpty(); }, 10000);
    }
    bool Click(XWindow w, int x, int y) {
        return Xdotool(server_, {"mousemove", "--window", QString::number(w), QString::number(x),
                                 QString::number(y), "click", "1"});
    }
    // Each entry is a separate xdotool call, and the first that fails ends the sequence. The
    // target window must already be active, which WaitShown sees to.
    bool Keys(const QStringList& keys) {
        for (const QString& k : keys)
            if (!Xdotool(server_, {"key", "--delay", "60", k}))
                return false;
        return true;
    }
    // The objects of one window, with the application's other windows left out.
    QList<AccessibleNode> WindowTree(const QString& title) {
        QList<AccessibleNode> out;
        // The title is matched as a prefix, so "Mivora" also takes in "Mivora Help". The main
        // window is therefore surveyed while the help window is closed.
        for (const AccessibleNode& n : a11y_.Walk())
            if (n.depth >= 1 && n.window.startsWith(title))
                out.append(n);
        return out;
    }
    // Walks the window, and keeps what a user operating it by ear would miss.
    void Survey(const QString& title) {
        const QList<AccessibleNode> tree = WindowTree(title);
        int operable = 0;
        QStringList unnamed;
        for (const AccessibleNode& n : tree) {
            // Nodes that IsOperable rejects are neither counted nor required to have a name.
            if (!IsOperable(n))
                continue;
            ++operable;
            // A name made only of blanks counts as missing.
            if (n.name.trimmed().isEmpty())
                unnamed << Describe(n);
        }
        // Keyed by title, so surveying a window twice would still count once in the final tally.
        surveyed_[title] = operable;
        qInfo("%s: %d controls, %d unnamed", qPrintable(title), operable, int(unnamed.size()));
        for (const QString& u : unnamed)
            failures_ << title + QStringLiteral(": ") + u;
        // An empty tree has no unnamed controls either, and would pass as a perfect window without
        // this entry.
        if (tree.isEmpty())
            failures_ << title + QStringLiteral(": not in the tree");
    }

private Q_SLOTS:
    // The bus comes up before the tree reader, and both before a test launches the clock, so that
    // program and reader meet on the same private bus.
    void initTestCase() {
        QVERIFY(desktop_.Ok());
        QString error;
        QVERIFY2(bus_.Start(&error), qPrintable(error));
        QVERIFY2(a11y_.Start(&error), qPrintable(error));
    }

    void everyControlOfEveryWindowHasAName() {
        ClockProgram clock(server_);
        // Value initialisation zeroes the table, and only slot 0 is then filled. It is stored
        // before the clock starts.
        AlarmSlots table{};
        table[0] = MessageAt9();
        QVERIFY(clock.WriteAlarmTable(table));
        QVERIFY(Start(clock, QuietClock(), "1996-01-15 08:59:57"));
        const XWindow main = clock.Window();
        // The window can be on screen before its tree has reached the bus, hence the polling.
        QTRY_VERIFY_WITH_TIMEOUT(!WindowTree(QStringLiteral("Mivora")).isEmpty(), 10000);
        Survey(QStringLiteral("Mivora"));

        // The speed bar's buttons, left to right, each 26 pixels on.
        const auto speedButton = [&](int i) { return Click(main, 13 + 26 * i, 13); };

        // The alarm opens this window by itself, so it is dealt with before the speed bar is used.
        // Left for later, it could take the focus and swallow keys meant for another dialog.
        QVERIFY(WaitShown(clock, QStringLiteral("Message Alarm!")));
        Survey(QStringLiteral("Message Alarm!"));
        QVERIFY(Keys({"Return"}));
        QVERIFY(Gone(clock, QStringLiteral("Message Alarm!")));

        QVERIFY(speedButton(0));
        QVERIFY(WaitShown(clock, QStringLiteral("Program Options")));
        Survey(QStringLiteral("Program Options"));
        QVERIFY(Keys({"Escape"}));
        QVERIFY(Gone(clock, QStringLiteral("Program Options")));

        QVERIFY(speedButton(1));
        QVERIFY(WaitShown(clock, QStringLiteral("Alarm Setup")));
        Survey(QStringLiteral("Alarm Setup"));
        QVERIFY(Keys({"Escape"}));
        QVERIFY(Gone(clock, QStringLiteral("Alarm Setup")));

        // Button 4 is clicked at x = 13 + 26 * 4 = 117, y = 13 within the main window.
        QVERIFY(speedButton(4));
        QVERIFY(WaitShown(clock, QStringLiteral("About Mivora")));
        Survey(QStringLiteral("About Mivora"));
        QVERIFY(Keys({"Escape"}));
        QVERIFY(Gone(clock, QStringLiteral("About Mivora")));

        QVERIFY(speedButton(5));
        const XWindow help = WaitShown(clock, QStringLiteral("Mivora Help"));
        QVERIFY(help);
        Survey(QStringLiteral("Mivora Help"));
        desktop_.Close(help);
        QVERIFY(Gone(clock, QStringLiteral("Mivora Help")));

        // entry is how many times the Down key is pressed before Return: once for the window
        // titled "Up", twice for the one titled "Down".
        for (const auto& [entry, title] :
             {std::pair{1, QStringLiteral("Up")}, std::pair{2, QStringLiteral("Down")}}) {
            QVERIFY(speedButton(3));
            // What the button opens here has no title for WaitShown to look for, so a fixed pause
            // stands in.
            QTest::qWait(300);
            QStringList keys;
            for (int i = 0; i < entry; ++i)
                keys << QStringLiteral("Down");
            QVERIFY(Keys(keys << QStringLiteral("Return")));
            const XWindow timer = WaitShown(clock, title);
            QVERIFY(timer);
            Survey(title);
            desktop_.Close(timer);
            QVERIFY(Gone(clock, title));
        }

        QVERIFY(speedButton(2));
        const XWindow player = WaitShown(clock, QStringLiteral("CD Player"));
        QVERIFY(player);
        QTest::qWait(1000); // the disc recognised: the play list button comes on
        Survey(QStringLiteral("CD Player"));
        // The play list is opened from the player and the name editor from the play list. They are
        // closed innermost first, because each Escape goes to the window that has the focus.
        QVERIFY(Keys({"alt+p"}));
        QVERIFY(WaitShown(clock, QStringLiteral("Play List")));
        Survey(QStringLiteral("Play List"));
        QVERIFY(Keys({"alt+c"}));
        QVERIFY(WaitShown(clock, QStringLiteral("Edit Name")));
        Survey(QStringLiteral("Edit Name"));
        QVERIFY(Keys({"Escape"}));
        QVERIFY(Gone(clock, QStringLiteral("Edit Name")));
        QVERIFY(Keys({"Escape"}));
        QVERIFY(Gone(clock, QStringLiteral("Play List")));
        desktop_.Close(player);
        QVERIFY(Gone(clock, QStringLiteral("CD Player")));

        // One entry for each distinct title surveyed above. It catches a window dropped from the
        // walk, and has to grow when one is added.
        QCOMPARE(surveyed_.size(), 11);
        QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(QLatin1Char('\n'))));
    }

    void theClockSaysTheTimeItShows_data() {
        QTest::addColumn<bool>("digital");
        QTest::addColumn<bool>("seconds");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("digital") << true << false << QStringLiteral("8:59 AM") << QStringLiteral("9:00 AM");
        QTest::newRow("analog face") << false << false << QStringLiteral("8:59 AM")
                                     << QStringLiteral("9:00 AM");
        // The expected texts are prefixes: "8:59:5" accepts seconds 50 to 59 and "9:00:0" accepts
        // 0 to 9, so the poll need not hit an exact second.
        QTest::newRow("with seconds") << true << true << QStringLiteral("8:59:5") << QStringLiteral("9:00:0");
    }
    void theClockSaysTheTimeItShows() {
        QFETCH(bool, digital);
        QFETCH(bool, seconds);
        QFETCH(QString, before);
        QFETCH(QString, after);
        ClockProgram clock(server_);
        // Four seconds before the hour: the first reading has to be made while the old minute
        // still shows.
        QVERIFY(Start(clock, QuietClock(digital, seconds), "1996-01-15 08:59:56"));
        // The time is the name of a label in the clock's window, the one that is showing.
        const auto shownTime = [&] {
            // Hidden and nameless labels are passed over. When none is left the result is empty,
            // which matches no expected prefix, so the polling goes on.
            for (const AccessibleNode& n : WindowTree(QStringLiteral("Mivora")))
                if (n.role == QLatin1String("label") && n.showing && !n.name.isEmpty())
                    return n.name;
            return QString();
        };
        // The old time has to be seen first; otherwise the second check would not show that the
        // name changed while the clock ran.
        QTRY_VERIFY_WITH_TIMEOUT(shownTime().startsWith(before), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(shownTime().startsWith(after), qPrintable(shownTime()), 10000);
    }

    // With the seconds shown the name is the time to the second whenever it is read, but readers
    // are told of a new time only as the minute turns.
    void readersAreToldOfTheMinuteNotTheSecond() {
        QString error;
        QVERIFY2(a11y_.ListenToNameChanges(&error), qPrintable(error));
        ClockProgram clock(server_);
        // Fifteen seconds before the hour leaves time for the start's own announcements to pass
        // before counting begins.
        QVERIFY(Start(clock, QuietClock(true, true), "1996-01-15 08:59:45"));
        const auto shownTime = [&] {
            for (const AccessibleNode& n : WindowTree(QStringLiteral("Mivora")))
                if (n.role == QLatin1String("label") && n.showing && !n.name.isEmpty())
                    return n.name;
            return QString();
        };
        // Seconds after the start, which told readers of its first minute.
        const QRegularExpression settled(QStringLiteral("^8:59:5[0-7]"));
        // Accepts 8:59:50 to 8:59:57. Stopping short of 58 keeps the count below from being taken
        // right at the turn of the minute.
        QTRY_VERIFY_WITH_TIMEOUT(settled.match(shownTime()).hasMatch(), 15000);
        // Changes up to this index belong to the start and are skipped by mid(from).
        const qsizetype from = a11y_.NameChanges().size();
        // Several seconds pass between the count and this moment, so a clock that announced each
        // second would leave repeated entries.
        QTRY_VERIFY_WITH_TIMEOUT(shownTime().startsWith(QLatin1String("9:00:03")), 15000);
        const QStringList told = a11y_.NameChanges().mid(from);
        QVERIFY2(!told.isEmpty(), "the new minute was not told");
        // Different objects may each announce the minute once: paths a and b pass, while a twice
        // means one object spoke more than once.
        for (const QString& path : told)
            QVERIFY2(told.count(path) == 1, qPrintable(told.join(QLatin1Char(' '))));
    }

private:
    const XServer& server_;
    DesktopView desktop_;
    PrivateBus bus_;
    AccessibilityBus a11y_;
    QMap<QString, int> surveyed_;
    QStringList failures_;
};

MIVORA_E2E_MAIN(TestAccessibleProgram)
#include "tst_accessibleprogram.moc"
