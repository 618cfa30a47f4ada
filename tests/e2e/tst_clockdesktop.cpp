// SPDX-License-Identifier: GPL-3.0-or-later
// The built clock in the desktop around it: the time in another program's title bar, and the hot
// key pressed while another program or the clock itself is active.
#include "e2e_harness.h"

#include <QRegularExpression>
#include <QTest>

using namespace mivora::test;

class TestClockDesktop : public QObject {
    Q_OBJECT
public:
    explicit TestClockDesktop(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    void titleDecoration() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 09:05:10"));
        clock.WriteSettings("[Voice]\nHowOften=60\n");
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);

        const auto decorated = [](const QString& title) {
            return QRegularExpression(QStringLiteral("^%1 - 9:05 AM \\(\\d{1,3}%\\)$").arg(title));
        };
        const XWindow notepad = desktop_.CreateWindow(QStringLiteral("Notepad"));
        QVERIFY(Xdotool(server_, {"windowactivate", "--sync", QString::number(notepad)}));
        QTRY_VERIFY2_WITH_TIMEOUT(decorated("Notepad").match(desktop_.Title(notepad)).hasMatch(),
                                  qPrintable(desktop_.Title(notepad)), 5000);
        QTRY_COMPARE(desktop_.Title(main), QStringLiteral("Mivora"));

        const XWindow scratch = desktop_.CreateWindow(QStringLiteral("Scratch"));
        QVERIFY(Xdotool(server_, {"windowactivate", "--sync", QString::number(scratch)}));
        QTRY_VERIFY2_WITH_TIMEOUT(decorated("Scratch").match(desktop_.Title(scratch)).hasMatch(),
                                  qPrintable(desktop_.Title(scratch)), 5000);
        QCOMPARE(desktop_.Title(notepad), QStringLiteral("Notepad"));

        // Ending the clock gives the last decorated window its own title back.
        clock.Terminate();
        QCOMPARE(clock.WaitForExit(), std::optional<int>(0));
        QCOMPARE(desktop_.Title(scratch), QStringLiteral("Scratch"));
        desktop_.Destroy(scratch);
        desktop_.Destroy(notepad);
    }

    // Two clocks with the title-bar clock on, and a window of another program that renames itself
    // every second as a terminal with the time in its prompt does: each renaming is decorated
    // again, by each clock at most once, and while the window keeps its title neither writes.
    void twoClocksAndARenamingWindow() {
        ClockProgram first(server_), second(server_);
        for (ClockProgram* clock : {&first, &second}) {
            clock->SetFakeTime(QStringLiteral("1996-01-15 09:05:02"));
            clock->WriteSettings("[Voice]\nPlay Voice=False\nUseHotKey=False\n[Options]\nTitle Bar "
                                 "Clock=True\nTitle Bar Res=False\n");
            QString error;
            QVERIFY2(clock->Start(&error), qPrintable(error));
            QVERIFY(clock->WaitForWindow());
        }
        const XWindow terminal = desktop_.CreateWindow(QStringLiteral("user@host: ~"));
        QVERIFY(Xdotool(server_, {"windowactivate", "--sync", QString::number(terminal)}));
        const QRegularExpression decorated(QStringLiteral("^user@host: ~( \\[\\d+\\])?( - 9:05 AM){1,2}$"));
        QTRY_VERIFY2_WITH_TIMEOUT(decorated.match(desktop_.Title(terminal)).hasMatch(),
                                  qPrintable(desktop_.Title(terminal)), 5000);
        QTest::qWait(1500);
        (void)desktop_.TitleWrites(terminal);
        QTest::qWait(4000);
        QCOMPARE(desktop_.TitleWrites(terminal), 0);

        constexpr int renamings = 10;
        for (int i = 1; i <= renamings; ++i) {
            desktop_.Rename(terminal, QStringLiteral("user@host: ~ [%1]").arg(i));
            QTest::qWait(1000);
        }
        QTest::qWait(1000);
        const int byClocks = desktop_.TitleWrites(terminal) - renamings;
        QVERIFY2(byClocks >= renamings - 1 && byClocks <= 2 * renamings,
                 qPrintable(QString::number(byClocks)));
        const QString last = desktop_.Title(terminal);
        QVERIFY2(last.startsWith(QStringLiteral("user@host: ~ [10] - 9:05 AM")) &&
                     decorated.match(last).hasMatch(),
                 qPrintable(last));
        QVERIFY(first.Running() && second.Running());
        desktop_.Destroy(terminal);
    }

    // Ctrl+Alt+T speaks at once, not at the next tick, and every press speaks again: four times
    // with another program active and four with the clock's own window focused, whether the sound
    // device is still open from the last time or has closed.
    void hotKey() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 10:20:20"));
        clock.WriteSettings("[Voice]\nHowOften=60\n"); // only the key speaks
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);
        const XWindow other = desktop_.CreateWindow(QStringLiteral("Editor"));
        const auto finished = [&](int bursts) {
            const CapturedSound s = clock.Sound();
            const QList<CapturedSound::Burst> b = s.Bursts();
            return b.size() == bursts && CapturedSound::Seconds(s.Size() - b.last().end) > 0.4;
        };
        double spoken = 0;
        int press = 0;
        for (const XWindow focused : {other, main}) {
            QVERIFY(Xdotool(server_, {"windowactivate", "--sync", QString::number(focused)}));
            QTRY_COMPARE(desktop_.ActiveWindow(), focused);
            for (int n = 0; n < 4; ++n) {
                ++press;
                if (n % 2)
                    QTest::qWait(900); // the device has closed meanwhile
                const qsizetype before = clock.Sound().Size();
                QVERIFY(Xdotool(server_, {"key", "ctrl+alt+t"}));
                const qsizetype pressed = clock.Sound().Size();
                QTRY_VERIFY2_WITH_TIMEOUT(finished(press),
                                          qPrintable(QStringLiteral("press %1 unheard").arg(press)), 10000);
                const CapturedSound s = clock.Sound();
                const CapturedSound::Burst b = s.Bursts(250, before).first();
                // Measured on the device's own time line, so a busy machine does not make it late.
                const double reaction = CapturedSound::Seconds(b.begin - pressed);
                QVERIFY2(reaction < 0.35,
                         qPrintable(QStringLiteral("heard %1 s after the key").arg(reaction)));
                if (press == 1)
                    spoken = b.Seconds();
                QVERIFY2(qAbs(b.Seconds() - spoken) < 0.05, qPrintable(QString::number(b.Seconds())));
            }
        }
        QVERIFY(clock.Running());
        desktop_.Destroy(other);
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestClockDesktop)

#include "tst_clockdesktop.moc"
