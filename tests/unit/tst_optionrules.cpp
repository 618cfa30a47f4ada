// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/optionrules.h"

#include <QTest>

using namespace mivora;

// Pins down the rules behind the options: which list item a stored value shows, which text is
// accepted, how wide borders and bevels may grow, and whether a window can still be reached.
// QtTest runs a test once for each row of the _data function that bears its name, and QFETCH looks
// columns up by name and type, so both must agree. In the tables -1 stands for no item or no
// value, even where the tested function answers with an empty optional. The tests share no state.
class TestOptionRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void intervals_data() {
        QTest::addColumn<int>("howOften");
        QTest::addColumn<int>("index");
        QTest::newRow("every minute is the first item") << 1 << 0;
        QTest::newRow("a quarter") << 15 << 3;
        QTest::newRow("the hour is the last item") << 60 << 5;
        // A value that is valid but not on offer must not be rounded to a neighbour, or the list
        // would show an interval that is not the one set.
        QTest::newRow("7, set by hand, shows no item") << 7 << -1;
        QTest::newRow("0 shows no item") << 0 << -1;
    }
    void intervals() {
        QFETCH(int, howOften);
        QFETCH(int, index);
        QCOMPARE(IntervalIndexOf(howOften), index);
        // The way back is checked just for values that have an item; 15 gives index 3, and index 3
        // must give 15 again.
        if (index >= 0)
            QCOMPARE(IntervalOfIndex(index), std::optional<std::int16_t>(howOften));
    }
    void typedIntervalChangesNothing() {
        // The items run from 0 to 5, so -1 (nothing selected) and 6 lie just outside at either
        // end. Both give no value, which lets the caller keep the interval it has.
        QCOMPARE(IntervalOfIndex(-1), std::nullopt);
        QCOMPARE(IntervalOfIndex(6), std::nullopt);
    }

    void bevels_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code"); // -1: changes nothing
        QTest::newRow("None") << "None" << 0;
        QTest::newRow("Lowered") << "Lowered" << 1;
        QTest::newRow("Raised") << "Raised" << 2;
        QTest::newRow("other letter case changes nothing") << "raised" << -1;
        QTest::newRow("empty changes nothing") << "" << -1;
    }
    void bevels() {
        QFETCH(QString, text);
        QFETCH(int, code);
        const auto got = BevelCodeOf(text);
        // An unknown text must give no code at all. Falling back to 0 would turn a mistyped word
        // into None.
        QCOMPARE(got.has_value(), code >= 0);
        if (got) {
            QCOMPARE(int(*got), code);
            // Text and code must convert both ways without loss, so the table's text is expected
            // back from its code.
            QCOMPARE(BevelTextOf(code), text);
        }
    }

    void fontStyles_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("Regular") << "Regular" << true << false << false;
        QTest::newRow("Bold") << "Bold" << true << true << false;
        QTest::newRow("Italic") << "Italic" << true << false << true;
        QTest::newRow("BoldItalic") << "BoldItalic" << true << true << true;
        // Names are matched with their letter case. The two false flags in this row are fillers:
        // the test does not look at them when the style is unknown.
        QTest::newRow("lower case leaves the style") << "bold" << false << false << false;
    }
    void fontStyles() {
        QFETCH(QString, style);
        QFETCH(bool, known);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        const auto flags = FontStyleFlagsOf(style);
        QCOMPARE(flags.has_value(), known);
        // The flags may be read only when there is a value; for an unknown style the optional is
        // empty.
        if (known) {
            QCOMPARE(flags->Bold, bold);
            QCOMPARE(flags->Italic, italic);
            QCOMPARE(FontStyleTextOf(bold, italic), style);
        }
    }

    void fontFamilyItems() {
        // The same family appears several times, told apart by a bracketed suffix that varies in
        // case and spacing. The eight names must shrink to five: three Nimbus Sans entries become
        // one, and so do the two of C059.
        const QStringList database{QStringLiteral("Nimbus Sans [URW ]"), QStringLiteral("C059 [UKWN]"),
                                   QStringLiteral("Nimbus Sans [UKWN]"), QStringLiteral("C059 [urw]"),
                                   QStringLiteral("DejaVu Sans"),        QStringLiteral("Nimbus Sans [urw]"),
                                   QStringLiteral("cantarell"),          QStringLiteral("Liberation Serif")};
        // The order ignores letter case, which puts cantarell between C059 and DejaVu Sans; a
        // plain comparison by character code would put it last.
        QCOMPARE(
            FontFamilyItems(database),
            (QStringList{QStringLiteral("C059"), QStringLiteral("cantarell"), QStringLiteral("DejaVu Sans"),
                         QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Sans")}));
    }

    void fontFamilyIndex_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("drawnBy");
        QTest::addColumn<int>("index");
        QTest::newRow("a font of its own") << "DejaVu Sans"
                                           << "DejaVu Sans" << 1;
        QTest::newRow("spelt in other letters") << "dejavu sans"
                                                << "DejaVu Sans" << 1;
        // The name itself is not in the list, so the family that really draws it decides:
        // Liberation Serif, index 2.
        QTest::newRow("a missing default, shown by its stand-in") << "Times New Roman"
                                                                  << "Liberation Serif" << 2;
        QTest::newRow("neither in the list") << "Times New Roman"
                                             << "Nowhere Sans" << -1;
    }
    void fontFamilyIndex() {
        QFETCH(QString, name);
        QFETCH(QString, drawnBy);
        QFETCH(int, index);
        // Sorted and without suffixes, the shape FontFamilyItems gives. The expected indexes count
        // from 0 in this list.
        const QStringList items{QStringLiteral("C059"), QStringLiteral("DejaVu Sans"),
                                QStringLiteral("Liberation Serif")};
        QCOMPARE(FontFamilyIndexOf(items, name, drawnBy), index);
    }

    // Border and bevel each take their width at the top and at the bottom. With 69, 5 and 5 one
    // bevel leaves 69 - 10 - 10 = 49, and two leave 69 - 10 - 20 = 39.
    void sampleFit_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("bevel");
        QTest::addColumn<bool>("bothBevels");
        QTest::addColumn<int>("fontHeight");
        QTest::newRow("both bevels None: one bevel counted") << 69 << 5 << 5 << false << 49;
        QTest::newRow("both bevels set: two counted") << 69 << 5 << 5 << true << 39;
        QTest::newRow("no widths: the whole height") << 69 << 0 << 0 << true << 69;
        // The sum would be far below zero here; the result stays at 1, so a font height is never
        // zero or negative.
        QTest::newRow("widths beyond the height clamp to 1") << 69 << 100 << 100 << true << 1;
    }
    void sampleFit() {
        QFETCH(int, height);
        QFETCH(int, border);
        QFETCH(int, bevel);
        QFETCH(bool, bothBevels);
        QFETCH(int, fontHeight);
        QCOMPARE(SampleFontHeight(height, border, bevel, bothBevels), fontHeight);
    }
    // The widest bevel and border beside the other width; at those the time keeps a third of
    // the panel, one pixel more and it would not.
    void widthLimits_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("other");
        QTest::addColumn<bool>("bothBevels");
        QTest::addColumn<int>("bevel");
        QTest::addColumn<int>("border");
        QTest::newRow("the clock's panel, one bevel") << 66 << 0 << false << 22 << 22;
        // A third of 66 is 22, which leaves 44 to share out. Two bevels with two edges each get 44
        // / 4 = 11, the border 44 / 2 = 22.
        QTest::newRow("both bevels take twice the room") << 66 << 0 << true << 11 << 22;
        QTest::newRow("beside the default bevel of 2") << 66 << 2 << false << 20 << 20;
        // As a border, 40 takes 80 of the 66 pixels; as a double bevel it takes 160. Nothing is
        // left either way, and the limit is 0 instead of negative.
        QTest::newRow("the other takes it all") << 66 << 40 << true << 0 << 0;
        QTest::newRow("a negative other counts as none") << 66 << -5 << false << 22 << 22;
        QTest::newRow("a tall panel stops at 100") << 1000 << 0 << false << 100 << 100;
        QTest::newRow("a panel of nothing") << 0 << 0 << false << 0 << 0;
    }
    void widthLimits() {
        QFETCH(int, height);
        QFETCH(int, other);
        QFETCH(bool, bothBevels);
        QFETCH(int, bevel);
        QFETCH(int, border);
        QCOMPARE(MaxBevelWidth(height, other, bothBevels), bevel);
        QCOMPARE(MaxBorderWidth(height, other, bothBevels), border);
        // Rounded up, so that a third is never undercut: 66 gives 22, 1000 gives 334.
        const int third = (height + 2) / 3;
        // The limit functions get the raw value, while the checks below need the width that really
        // counts, 0 for -5.
        const int o = std::max(0, other);
        // Where the other leaves room at all.
        if (bevel < kMaxWidth && SampleFontHeight(height, o, 0, bothBevels) >= third && height > 0) {
            // Proves the limit from both sides. For 66 with one bevel, 22 leaves 66 - 44 = 22,
            // just enough, and 23 leaves 20, too little. Results stopped by kMaxWidth are left out
            // above, because one pixel more would still fit there.
            QVERIFY(SampleFontHeight(height, o, bevel, bothBevels) >= third);
            QVERIFY(bevel == 0 || SampleFontHeight(height, o, bevel + 1, bothBevels) < third);
        }
        if (border < kMaxWidth && SampleFontHeight(height, 0, o, bothBevels) >= third && height > 0) {
            QVERIFY(SampleFontHeight(height, border, o, bothBevels) >= third);
            QVERIFY(border == 0 || SampleFontHeight(height, border + 1, o, bothBevels) < third);
        }
    }

    void widthText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width"); // -1: no number
        QTest::newRow("a number") << "12" << 12;
        QTest::newRow("emptied while retyping") << "" << -1;
        QTest::newRow("a lone minus") << "-" << -1;
    }
    void widthText() {
        QFETCH(QString, text);
        QFETCH(int, width);
        const WidthReading r = ReadWidth(text);
        QCOMPARE(r.width.value_or(-1), width);
        // A reading carries either a width or an error text, and the error must be empty when the
        // number was read. The message quotes the text as typed, even when that is empty.
        QCOMPARE(r.error,
                 width < 0 ? QStringLiteral("'%1' is not a valid integer value").arg(text) : QString());
    }

    // The picked height comes out 40 lower, 69 to 29. The same step would take 30 to -10, so the
    // result is held at 1.
    void pickedFontHeight() {
        QCOMPARE(PickedFontHeight(69), 29);
        QCOMPARE(PickedFontHeight(30), 1);
    }

    // The limit counts characters and includes 100 itself.
    void waveFileLimit() {
        QVERIFY(WaveFileFits(QString(100, u'w')));
        QVERIFY(!WaveFileFits(QString(101, u'w')));
    }

    void reachable_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("on the first screen") << QRect(100, 100, 418, 284) << true;
        QTest::newRow("on the second screen") << QRect(1200, 100, 418, 284) << true;
        // Only 418 - 400 = 18 pixels of its width are still on the screen, too narrow a strip to
        // count as reachable.
        QTest::newRow("mostly off the left edge") << QRect(-400, 100, 418, 284) << false;
        // The window ends at -378 + 418 = 40 and -264 + 284 = 20, so exactly 40 x 20 pixels
        // overlap the first screen, and that is still enough.
        QTest::newRow("a corner of 40 x 20 inside") << QRect(-378, -264, 418, 284) << true;
        QTest::newRow("where a third screen used to be") << QRect(3000, 100, 418, 284) << false;
        QTest::newRow("below the screens") << QRect(100, 900, 418, 284) << false;
        QTest::newRow("no size") << QRect(100, 100, 0, 0) << false;
    }
    void reachable() {
        QFETCH(QRect, window);
        QFETCH(bool, reachable);
        // The screens stand side by side: the second starts at x 1024, where the first ends, and
        // reaches to 2304. That is why a window at 3000 is out of reach.
        const QList<QRect> screens = {QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 800)};
        QCOMPARE(ReachableOnScreens(window, screens), reachable);
    }
};

// The rules take font names and screen areas as plain lists, so the test runs without a GUI
// application.
QTEST_GUILESS_MAIN(TestOptionRules)
#include "tst_optionrules.moc"
