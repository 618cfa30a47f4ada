// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/panellook.h"
#include "engine/clocktick.h"
#include "fakes.h"

#include <QTest>

using namespace mivora;

// Checks the clock's readings and texts, the choice of spoken minutes, the timing of its ticks,
// the scaling of its panel and the decoration of window titles. The first groups test plain
// functions, most of them from tables. The title tests drive TitleDecoration against a fake
// desktop, whose titles, owners and active window they change by hand between calls. A decoration
// remembers the window it changed and that window's bare title from one call to the next, so the
// order of calls within a test matters. The fake's count of writes shows whether a call touched a
// title at all.
class TestClockTick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reading_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("textWithSeconds");
        // The text columns are QString, and Qt Test converts the plain literals streamed into
        // them.
        QTest::newRow("half past midnight is 12") << QTime(0, 30, 4) << 12 << "12:30 AM"
                                                  << "12:30:04 AM";
        QTest::newRow("half past noon is 12") << QTime(12, 30) << 12 << "12:30 PM"
                                              << "12:30:00 PM";
        QTest::newRow("13:05 is 1") << QTime(13, 5, 59) << 1 << "1:05 PM"
                                    << "1:05:59 PM";
        QTest::newRow("morning without a leading zero") << QTime(9, 5) << 9 << "9:05 AM"
                                                        << "9:05:00 AM";
        QTest::newRow("last minute of the day") << QTime(23, 59, 59) << 11 << "11:59 PM"
                                                << "11:59:59 PM";
    }
    void reading() {
        QFETCH(QTime, time);
        QFETCH(int, hour);
        QFETCH(QString, text);
        QFETCH(QString, textWithSeconds);
        const QDateTime now(QDate(1996, 1, 15), time);
        const ClockReading r = ReadingOf(now);
        QCOMPARE(int(r.Hour), hour);
        QCOMPARE(int(r.Minute), time.minute());
        // NowMinute is the full date and time cut to the minute: 13:05:59 gives 13:05:00. It keeps
        // the 24-hour value, while Hour is on the 12-hour dial.
        QCOMPARE(r.NowMinute, EncodeDateTime(1996, 1, 15, time.hour(), time.minute()));
        QCOMPARE(ClockTextOf(now, false), text);
        QCOMPARE(ClockTextOf(now, true), textWithSeconds);
    }

    void announceDecision_data() {
        QTest::addColumn<int>("howOften");
        QTest::addColumn<QList<int>>("spoken");
        // The lambda is called on the spot, so the row gets the finished list of 0 to 59.
        QTest::newRow("every minute") << 1 << [] {
            QList<int> l;
            for (int m = 0; m < 60; ++m)
                l << m;
            return l;
        }();
        QTest::newRow("every 5") << 5 << QList<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
        QTest::newRow("every 10") << 10 << QList<int>{0, 10, 20, 30, 40, 50};
        QTest::newRow("quarter hours") << 15 << QList<int>{0, 15, 30, 45};
        QTest::newRow("half hours") << 30 << QList<int>{0, 30};
        QTest::newRow("hours") << 60 << QList<int>{0};
        // Not a plain remainder test: minute 0 divides by 7 as well, yet nothing is spoken for a
        // step that is not supported.
        QTest::newRow("7 speaks only when forced") << 7 << QList<int>{};
        // A remainder by 0 would be undefined, so this step has to be turned away before any
        // division.
        QTest::newRow("0 speaks only when forced") << 0 << QList<int>{};
    }
    void announceDecision() {
        QFETCH(int, howOften);
        QFETCH(QList<int>, spoken);
        QList<int> got;
        // Trying all 60 minutes shows the silent ones too: a minute spoken by mistake makes the
        // list differ.
        for (int m = 0; m < 60; ++m)
            if (MinuteIsSpoken(howOften, m))
                got << m;
        QCOMPARE(got, spoken);
    }

    void minuteSplit_data() {
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("tens");
        QTest::addColumn<int>("ones");
        QTest::newRow("0") << 0 << 0 << 0;
        // The whole 20 goes into Ones and Tens stays 0, whereas 21 splits into 20 and 1, and 30
        // into 30 and 0.
        QTest::newRow("20 is one word") << 20 << 0 << 20;
        QTest::newRow("21") << 21 << 20 << 1;
        QTest::newRow("30") << 30 << 30 << 0;
        QTest::newRow("59") << 59 << 50 << 9;
    }
    void minuteSplit() {
        QFETCH(int, minute);
        QFETCH(int, tens);
        QFETCH(int, ones);
        QCOMPARE(SplitMinute(minute).Tens, tens);
        QCOMPARE(SplitMinute(minute).Ones, ones);
    }

    void tickCorrection_data() {
        QTest::addColumn<int>("millisecond");
        QTest::addColumn<int>("wait");
        QTest::newRow("as the second begins") << 0 << 0;
        QTest::newRow("a little late still counts") << kTickLeadMs + 39 << 0;
        // A correction aims at kTickLeadMs past the start of the next second, so the wait is what
        // is left of this second plus the lead.
        QTest::newRow("too late: to the next second") << 500 << 1000 + kTickLeadMs - 500;
        // The same formula, 1000 + kTickLeadMs - 999, gives the lead plus 1. Without the
        // correction a tick this early would still show the old second.
        QTest::newRow("just before the second: the old one shown") << 999 << kTickLeadMs + 1;
    }
    void tickCorrection() {
        QFETCH(int, millisecond);
        QFETCH(int, wait);
        QCOMPARE(TickCorrection(millisecond), wait);
    }

    void widthScaling_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("truncated");
        QTest::addColumn<int>("rounded");
        QTest::newRow("132 pixels doubles the width") << 3 << 132 << 6 << 6;
        // 3 * 100 / 66 is 4.55, so the two modes differ by one.
        QTest::newRow("100 pixels: 4 truncated, 5 rounded") << 3 << 100 << 4 << 5;
        QTest::newRow("a half rounds to even (down)") << 1 << 33 << 0 << 0;
        // 3 * 33 / 66 is 1.5 and goes up to the even 2, while the 0.5 of the row above goes down
        // to the even 0.
        QTest::newRow("a half rounds to even (up)") << 3 << 33 << 1 << 2;
        // The product is 900,000,000, and divided by 66 it is 13636363.6. Multiplying before
        // dividing keeps the fraction that decides the rounding.
        QTest::newRow("no overflow for large widths") << 30000 << 30000 << 13636363 << 13636364;
    }
    void widthScaling() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, truncated);
        QFETCH(int, rounded);
        QCOMPARE(ScaleWidth(width, height, 66, false), truncated);
        QCOMPARE(ScaleWidth(width, height, 66, true), rounded);
    }

    // The first call takes 20 off each dimension, leaving 80 by 180. With 0 as the third argument
    // only 14 come off the height, so that argument accounts for 6 of the 20.
    void fitArea() {
        const FitArea both = ComputeFitArea(100, 200, 1, 2, 3, 4);
        QCOMPARE(both.Height, 100 - 8 - 12);
        QCOMPARE(both.Width, 200 - 8 - 12);
        const FitArea one = ComputeFitArea(100, 200, 0, 2, 3, 4);
        QCOMPARE(one.Height, 100 - 8 - 6);
    }

    void suffixes() {
        QCOMPARE(TitleSuffix(true, true, QStringLiteral("9:05 AM"), 63), QStringLiteral(" - 9:05 AM (63%)"));
        QCOMPARE(TitleSuffix(true, false, QStringLiteral("9:05 AM"), 63), QStringLiteral(" - 9:05 AM"));
        QCOMPARE(TitleSuffix(false, true, QStringLiteral("9:05 AM"), 63), QStringLiteral(" (63%)"));
        // This is the longest suffix: 3 for the dash and its spaces, 11 for the time and 7 for the
        // figure make 21. The limit on title length in titlesThatFightBack counts on it.
        QCOMPARE(TitleSuffix(true, true, QStringLiteral("12:00:00 PM"), 100).size(), 21);
    }

    void decorationMovesWithTheActiveWindow() {
        test::FakeDesktop desk;
        desk.titles = {{1, QStringLiteral("Notepad")}, {2, QStringLiteral("Calculator")}};
        desk.active = 1;
        TitleDecoration deco;
        const QString suffix = QStringLiteral(" - 9:05 AM (63%)");
        // The second argument is the mode: 1 decorates the active window itself, 2 the window that
        // owns it.
        deco.Decorate(desk, 1, suffix, 63);
        QCOMPARE(desk.titles[1], QStringLiteral("Notepad - 9:05 AM (63%)"));
        desk.active = 2;
        // One call does both halves of the move: window 1 gets its bare title back and window 2
        // gets the suffix.
        deco.Decorate(desk, 1, suffix, 63);
        QCOMPARE(desk.titles[1], QStringLiteral("Notepad"));
        QCOMPARE(desk.titles[2], QStringLiteral("Calculator - 9:05 AM (63%)"));
        deco.Restore(desk);
        QCOMPARE(desk.titles[2], QStringLiteral("Calculator"));
    }

    void changedFigureRewritesTheDecorationOnce() {
        test::FakeDesktop desk;
        desk.titles = {{1, QStringLiteral("Notepad")}};
        desk.active = 1;
        TitleDecoration deco;
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        // Counted after the first decoration, so that only the change of figure is measured.
        int writes = desk.writes;
        deco.Decorate(desk, 1, QStringLiteral(" (62%)"), 62);
        QCOMPARE(desk.titles[1], QStringLiteral("Notepad (62%)"));
        // The saved title must stay bare. If the old suffix were saved with it, each new figure
        // would be added behind the last one.
        QCOMPARE(deco.SavedTitle(), QStringLiteral("Notepad"));
        QCOMPARE(desk.writes, writes + 1); // no round through the bare title
        // Retitled by its window in the same second: the new title is taken up, not the old one.
        desk.titles[1] = QStringLiteral("Notepad - letter.txt");
        writes = desk.writes;
        deco.Decorate(desk, 1, QStringLiteral(" (61%)"), 61);
        QCOMPARE(desk.titles[1], QStringLiteral("Notepad - letter.txt (61%)"));
        QCOMPARE(deco.SavedTitle(), QStringLiteral("Notepad - letter.txt"));
        QCOMPARE(desk.writes, writes + 1);
    }

    void windowThatRetitlesItselfIsFollowed() {
        test::FakeDesktop desk;
        desk.titles = {{1, QStringLiteral("Notepad")}};
        desk.active = 1;
        TitleDecoration deco;
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        desk.titles[1] = QStringLiteral("Notepad - letter.txt");
        // The title no longer matches what was written, so the new text is taken as the window's
        // own and decorated afresh.
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        QCOMPARE(desk.titles[1], QStringLiteral("Notepad - letter.txt (63%)"));
        const int writes = desk.writes;
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        QCOMPARE(desk.writes, writes); // nothing changed, nothing written
    }

    void parentOnlyDecoratesTheOwner() {
        test::FakeDesktop desk;
        desk.titles = {{1, QStringLiteral("Editor")}, {5, QStringLiteral("Find")}};
        // Window 5 is owned by window 1, like a dialog and its main window.
        desk.owners = {{5, 1}};
        desk.active = 5;
        TitleDecoration deco;
        deco.Decorate(desk, 2, QStringLiteral(" (63%)"), 63);
        QCOMPARE(desk.titles[1], QStringLiteral("Editor (63%)"));
        QCOMPARE(desk.titles[5], QStringLiteral("Find"));
        // Only the mode has changed. The decoration still has to move from the owner to the active
        // window, and the owner gets its bare title back.
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        QCOMPARE(desk.titles[5], QStringLiteral("Find (63%)"));
        QCOMPARE(desk.titles[1], QStringLiteral("Editor"));
    }

    void vanishedWindowIsLeftBehind() {
        test::FakeDesktop desk;
        desk.titles = {{1, QStringLiteral("Notepad")}, {2, QStringLiteral("Calc")}};
        desk.active = 1;
        TitleDecoration deco;
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        // The window disappears while the decoration still remembers it. Moving on to window 2
        // must not bring back an entry for window 1.
        desk.titles.remove(1);
        desk.active = 2;
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        QCOMPARE(desk.titles[2], QStringLiteral("Calc (63%)"));
        QVERIFY(!desk.titles.contains(1));
    }

    // A desktop that counts its changes lets a pass that would find nothing new be skipped; what
    // it does not count (the figure, the mode) still makes the pass run.
    void passRunsAgainOnlyWhenSomethingChanged() {
        test::FakeDesktop desk;
        desk.titles = {{1, QStringLiteral("Notepad")}, {5, QStringLiteral("Find")}};
        desk.owners = {{5, 1}};
        desk.active = 5;
        // From here on the desktop counts its changes, and the test raises the number itself
        // wherever a real desktop would report one.
        desk.generation = 7;
        TitleDecoration deco;
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        ++desk.generation;                                    // our own write
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63); // reads it back, writes nothing
        const int writes = desk.writes;

        desk.titles[5] = QStringLiteral("Replace"); // unheard: the generation stands still
        // With the same generation, suffix and mode the pass is skipped, so the new title goes
        // unnoticed until the number rises.
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        QCOMPARE(desk.writes, writes);
        ++desk.generation;
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        QCOMPARE(desk.titles[5], QStringLiteral("Replace (63%)"));

        ++desk.generation;
        // This pass takes in the raised generation, so the next one has only its new figure as a
        // reason to run.
        deco.Decorate(desk, 1, QStringLiteral(" (63%)"), 63);
        deco.Decorate(desk, 1, QStringLiteral(" (62%)"), 62);
        QCOMPARE(desk.titles[5], QStringLiteral("Replace (62%)"));
        ++desk.generation;
        // Settles the generation again, so that the change to mode 2 alone must set off the last
        // pass and move the decoration to the owner.
        deco.Decorate(desk, 1, QStringLiteral(" (62%)"), 62);
        deco.Decorate(desk, 2, QStringLiteral(" (62%)"), 62);
        QCOMPARE(desk.titles[1], QStringLiteral("Notepad (62%)"));
        QCOMPARE(desk.titles[5], QStringLiteral("Replace"));
    }

    // Two minutes of ticks with one or two clocks decorating the same window, the window renaming
    // itself every `renameEvery` ticks (0: never), the clocks' ticks in either order. Each clock writes
    // at most once for each renaming and once for each new minute: never in reply to the other's
    // decoration, and never every second for a title longer than the part it keeps.
    void titlesThatFightBack_data() {
        QTest::addColumn<int>("clocks");
        QTest::addColumn<int>("titleLength");
        QTest::addColumn<int>("renameEvery");
        QTest::newRow("two clocks, a window that keeps its title") << 2 << 12 << 0;
        QTest::newRow("two clocks, a window that renames itself every second") << 2 << 12 << 1;
        QTest::newRow("two clocks, a window that renames itself now and then") << 2 << 12 << 7;
        QTest::newRow("one clock, a title longer than the part kept") << 1 << 95 << 0;
        QTest::newRow("two clocks, a long title renamed every second") << 2 << 95 << 1;
    }
    void titlesThatFightBack() {
        QFETCH(int, clocks);
        QFETCH(int, titleLength);
        QFETCH(int, renameEvery);
        test::FakeDesktop desk;
        desk.active = 1;
        // The title as the window itself last set it, without any decoration; the final checks
        // compare against it.
        QString own = QString(titleLength, u't');
        desk.titles = {{1, own}};
        // One independent decoration for each clock. They share only the desktop, so each sees the
        // other's suffix as part of the window's title.
        QList<TitleDecoration> decorations(clocks);
        QList<int> writes(clocks);
        int renames = 0, minutes = 0;
        for (int tick = 0; tick < 120; ++tick) {
            // Tick 0 is left out, so the clocks first meet the starting title. A step of 7 renames
            // 17 times in 120 ticks, a step of 1 renames 119 times.
            if (renameEvery > 0 && tick > 0 && tick % renameEvery == 0) {
                // The last three characters become the tick number, 7 giving "007", so each new
                // title differs from the one before while its length stays the same.
                own = own.left(titleLength - 3) + QString::number(tick).rightJustified(3, u'0');
                desk.titles[1] = own;
                ++renames;
            }
            // True at ticks 0 and 60, so minutes ends at 2 and the suffix shows 9:05 and then
            // 9:06.
            const bool newMinute = tick % 60 == 0;
            minutes += newMinute;
            const QString suffix = QStringLiteral(" - 9:0%1 AM (63%)").arg(tick / 60 + 5);
            for (int k = 0; k < clocks; ++k) {
                // Odd ticks run the clocks in reverse order, so neither is always the last to
                // write.
                const int c = tick % 2 ? clocks - 1 - k : k;
                // Taken anew for each clock, so a write is charged to the one that made it.
                const int before = desk.writes;
                decorations[c].Decorate(desk, 1, suffix, 63);
                // Refresh comes after Decorate and may write once more, which is why the limit
                // below allows two writes for each minute.
                if (newMinute)
                    decorations[c].Refresh(desk, suffix, 63);
                writes[c] += desk.writes - before;
            }
        }
        // With no renaming each clock may write 4 times in 120 ticks, and with 17 renamings 21
        // times. Two clocks answering each other's decorations every second would go far beyond
        // that.
        for (int c = 0; c < clocks; ++c)
            QVERIFY2(writes[c] <= renames + 2 * minutes,
                     qPrintable(QStringLiteral("clock %1 wrote %2 times for %3 renamings and %4 minutes")
                                    .arg(c)
                                    .arg(writes[c])
                                    .arg(renames)
                                    .arg(minutes)));
        // The window's own title is kept, with at most one decoration for each clock after it.
        QVERIFY2(desk.titles[1].startsWith(own.left(TitleDecoration::kMaxTitle)), qPrintable(desk.titles[1]));
        // 21 is the length of the longest suffix. Those used here have 16 characters, so a second
        // suffix from the same clock does not always break this limit, but a growing pile of them
        // does.
        QVERIFY2(desk.titles[1].size() <= TitleDecoration::kMaxTitle + clocks * 21,
                 qPrintable(desk.titles[1]));
    }

    void longTitlesFitWhole() {
        test::FakeDesktop desk;
        desk.titles = {{1, QString(120, u'x')}};
        desk.active = 1;
        TitleDecoration deco;
        const QString suffix = QStringLiteral(" - 12:00:00 PM (100%)");
        deco.Decorate(desk, 1, suffix, 100);
        // The title gives way and never the suffix: 99 characters are kept, and with the 21 of the
        // suffix they make 120.
        QCOMPARE(desk.titles[1], QString(99, u'x') + suffix);
    }
};

// A QCoreApplication is enough here, because the titles belong to the fake desktop and no real
// window is opened.
QTEST_GUILESS_MAIN(TestClockTick)
#include "tst_clocktick.moc"
