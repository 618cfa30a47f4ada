// SPDX-License-Identifier: GPL-3.0-or-later
// The timers' rules without a window: the time run with pauses, the cost to the cent, the rate
// list and its file, the count-down fields' carries and borrows, and the ringing cycle.
#include "fakes.h"
#include "timers/countdown.h"
#include "timers/rates.h"
#include "timers/stopwatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {
// The fields are joined as they stand, without padding, so that a single digit or an empty field
// shows in the comparison: 00, 7 and 00 give "00:7:00".
QString Text(const DownFields& f) {
    return f.Hour + ':' + f.Min + ':' + f.Sec;
}
DownFields F(const char* h, const char* m, const char* s) {
    return {QLatin1String(h), QLatin1String(m), QLatin1String(s)};
}
} // namespace

// This lets DownFields be a column of test data. The macro belongs at global scope, outside any
// namespace, and takes the full name of the type.
Q_DECLARE_METATYPE(mivora::DownFields)

class TestTimerRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stopwatch is told the time in milliseconds, so nothing here has to wait. The first run
    // lasts from 10,000 to 12,300, which is 2300; the pause up to 72,300 adds nothing; 700 more
    // after the second Run make 3000.
    void stopwatchLeavesPausesOut() {
        Stopwatch w;
        w.Run(10'000);
        QCOMPARE(w.ElapsedMs(11'500), 1500);
        w.Pause(12'300);
        QCOMPARE(w.ElapsedMs(72'300), 2300); // a minute of pause
        w.Run(72'300);
        QCOMPARE(w.ElapsedMs(73'000), 3000);
        QVERIFY(w.Running());
    }

    void durationText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing run") << qint64(0) << "00:00:00";
        QTest::newRow("one of each") << qint64(3661) << "01:01:01";
        QTest::newRow("last second of a day") << qint64(86399) << "23:59:59";
        // 100000 seconds are 27 hours (97200), 46 minutes (2760) and 40 seconds. The hours do not
        // wrap at 24, and past 99 they take a third digit.
        QTest::newRow("hours go on past a day") << qint64(100000) << "27:46:40";
        QTest::newRow("a hundred hours") << qint64(360000) << "100:00:00";
    }
    void durationText() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(DurationText(seconds), text);
    }

    // The rate is the price of an hour as the user types it, and the cost is rate x seconds /
    // 3600, rounded to the cent once at the end.
    void cost_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("cost");
        QTest::newRow("an hour at 60") << "60" << qint64(3600) << "$60.00";
        QTest::newRow("half an hour at 1000 is 500.00, not 500.01") << "1000" << qint64(1800) << "$500.00";
        // Ten seconds are 0.002777... of an hour. Cutting that share to six places before
        // multiplying by 36000 would give 99.97, so no rounding may happen on the way.
        QTest::newRow("ten seconds at 36000 are 100.00, not 99.97") << "36000" << qint64(10) << "$100.00";
        QTest::newRow("grouped thousands") << "1,000" << qint64(1800) << "$500.00";
        QTest::newRow("spaces around") << " 45 " << qint64(60) << "$0.75";
        // 0.07 for half an hour is 0.035, exactly half a cent, and goes up to 0.04. One second
        // less gives 0.03498 and goes down to 0.03.
        QTest::newRow("half a cent rounds up") << "0.07" << qint64(1800) << "$0.04";
        QTest::newRow("just under half a cent rounds down") << "0.07" << qint64(1799) << "$0.03";
        QTest::newRow("fraction without a whole part") << ".5" << qint64(7200) << "$1.00";
        QTest::newRow("the list's own zero") << "00.00" << qint64(3600) << "$0.00";
        QTest::newRow("no grouping in large sums") << "1000000" << qint64(360000) << "$100000000.00";
        // A year of 31536000 seconds is 8760 hours, and 8760 times the rate is
        // 8759999999999999991240. That is past the range of a 64-bit integer and past the digits a
        // double can hold, so the sum has to be exact in a wider form.
        QTest::newRow("eighteen digits over a year")
            << "999999999999999999" << qint64(31536000) << "$8759999999999999991240.00";
    }
    void cost() {
        QFETCH(QString, rate);
        QFETCH(qint64, seconds);
        QFETCH(QString, cost);
        const RateReading r = ReadRate(rate, QLocale::c());
        // The rate is an optional, empty when the text was refused. This check leaves the test
        // with the reader's message before the next line dereferences it.
        QVERIFY2(r.rate, qPrintable(r.error));
        QCOMPARE(CostText(CostOf(*r.rate, seconds)), cost);
    }

    void costUsesTheDecimalPointGiven() {
        // Reading and writing take their decimal point separately: the rate is read with a point,
        // and the comma is used for the cost alone.
        QCOMPARE(CostText(CostOf(*ReadRate("12.5", QLocale::c()).rate, 3600), ","), "$12,50");
    }

    // The user's separators, a point as a decimal point everywhere, and no guess where the two
    // readings differ. The hourly rate shown as the cost of an hour; empty: refused.
    void ratesInTheUsersLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hour");
        QTest::newRow("English thousands") << "en_US"
                                           << "1,000"
                                           << "$1000.00";
        QTest::newRow("English thousands and cents") << "en_US"
                                                     << "1,000.50"
                                                     << "$1000.50";
        // In English the comma can only group thousands, and 50 is not a group of three. The text
        // is refused rather than read as 1250 or 12.5.
        QTest::newRow("English: a comma is no decimal point") << "en_US"
                                                              << "12,50"
                                                              << "";
        QTest::newRow("English: groups of three only") << "en_US"
                                                       << "1,00"
                                                       << "";
        QTest::newRow("German decimal comma") << "de_DE"
                                              << "12,50"
                                              << "$12.50";
        QTest::newRow("German thousands and cents") << "de_DE"
                                                    << "1.000,50"
                                                    << "$1000.50";
        // The point is the German thousands separator, but two digits after it cannot be a group,
        // which leaves the decimal point as the one reading.
        QTest::newRow("German: a point that is no group is a decimal point") << "de_DE"
                                                                             << "12.50"
                                                                             << "$12.50";
        // Three digits after the point fit both readings, 1000 and 1, so the rate is refused
        // instead of charging a thousand times too much or too little.
        QTest::newRow("German: a thousand or one?") << "de_DE"
                                                    << "1.000"
                                                    << "";
        QTest::newRow("German: the same either way") << "de_DE"
                                                     << "1.0"
                                                     << "$1.00";
        QTest::newRow("French decimal comma") << "fr_FR"
                                              << "7,5"
                                              << "$7.50";
        QTest::newRow("French point") << "fr_FR"
                                      << "7.5"
                                      << "$7.50";
        QTest::newRow("no exponent in any locale") << "de_DE"
                                                   << "1e3"
                                                   << "";
        QTest::newRow("no infinity") << "en_US"
                                     << "inf"
                                     << "";
        QTest::newRow("blanks around") << "de_DE"
                                       << "  2,5 "
                                       << "$2.50";
    }
    void ratesInTheUsersLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, hour);
        const RateReading r = ReadRate(text, QLocale(locale));
        // A refused rate becomes an empty string here, so the one column holds both the expected
        // cost and the expected refusal.
        QCOMPARE(r.rate ? CostText(CostOf(*r.rate, 3600)) : QString(), hour);
        if (!r.rate)
            QCOMPARE(r.error, QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }

    void refusedRates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString nan = QStringLiteral("'%1' is not a valid floating point value");
        // Each text serves as row name, input and part of the message, which quotes it as typed,
        // blanks included. The last one has 19 digits, one more than the longest rate that
        // cost_data accepts.
        for (const char* t : {"abc", "", " ", "nan", "inf", "1e999", "1e3", "1.2.3", "12,50", "12$", "-",
                              "1234567890123456789"})
            QTest::newRow(t) << QString::fromLatin1(t) << nan.arg(QLatin1String(t));
        // This text is a readable number, so it gets a message of its own about the range.
        QTest::newRow("negative") << "-5"
                                  << "'-5' is not a valid rate: a rate is 0 or more";
    }
    void refusedRates() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const RateReading r = ReadRate(text, QLocale::c());
        QVERIFY(!r.rate);
        QCOMPARE(r.error, message);
    }

    void rememberRate_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("isZero");
        QTest::addColumn<QStringList>("after");
        const QStringList ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
        QTest::newRow("a new rate goes first")
            << QStringList{"00.00"} << "45" << false << QStringList{"45", "00.00"};
        QTest::newRow("the eleventh drops the tenth")
            << ten << "45" << false << QStringList{"45", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        // A rate found in the list is not moved to the front; the order stays as it was and
        // RememberRate reports no change.
        QTest::newRow("a rate listed already")
            << QStringList{"45", "12.50"} << "12.50" << false << QStringList{"45", "12.50"};
        // The comparison ignores case, and the spelling already in the list is the one that stays.
        QTest::newRow("listed in other letters")
            << QStringList{"12.5E"} << "12.5e" << false << QStringList{"12.5E"};
        QTest::newRow("zero is not kept") << QStringList{"45"} << "0" << true << QStringList{"45"};
        // The new rate goes in front and the entry that was tenth drops out, while those after it
        // stay: twelve entries before and twelve after.
        QTest::newRow("a longer file edited by hand keeps its length")
            << ten + QStringList{"11", "12"} << "45" << false
            << QStringList{"45", "1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12"};
    }
    void rememberRate() {
        QFETCH(QStringList, before);
        QFETCH(QString, rate);
        QFETCH(bool, isZero);
        QFETCH(QStringList, after);
        QStringList list = before;
        // RememberRate edits the list in place and returns whether it changed, so it works on a
        // copy and the original is still there to compare with.
        QCOMPARE(RememberRate(list, rate, isZero), before != after);
        QCOMPARE(list, after);
    }

    void ratesFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("45\r\n12.50\r\n") << QStringList{"45", "12.50"};
        // Either character alone ends a line, while the pair counts as one end. The last line
        // needs no end of its own, and an end after it adds no empty line.
        QTest::newRow("lone CR and LF") << QByteArray("1\r2\n3") << QStringList{"1", "2", "3"};
        QTest::newRow("an empty line") << QByteArray("1\r\n\r\n2\r\n") << QStringList{"1", "", "2"};
        // The length is given because of the NUL inside. An octal escape takes at most three
        // digits, so \000 is the NUL and the 3 after it is a character, which is dropped with the
        // rest.
        QTest::newRow("NUL ends the text") << QByteArray("1\r\n2\0003\r\n", 9) << QStringList{"1", "2"};
        QTest::newRow("Ctrl-Z ends the text") << QByteArray("1\r\n\x1a"
                                                            "2\r\n")
                                              << QStringList{"1"};
        // What goes past 255 is dropped and does not start a second line.
        QTest::newRow("a line is cut to 255") << QByteArray(300, '7') << QStringList{QString(255, '7')};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void ratesFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(ParseRatesFile(bytes), lines);
    }

    // Every line is closed with CR LF, the last one included.
    void ratesFileBytes() {
        const QByteArray bytes("\x34\x35\x0d\x0a\x31\x32\x2e\x35\x30\x0d\x0a");
        QCOMPARE(RatesFileBytes({"45", "12.50"}), bytes);
    }

    void ratesFileOnDisk() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(kRatesFileName));
        // A file that is not there is the normal first start: the list holds just the 00.00 entry
        // and there is no error.
        QCOMPARE(LoadRates(path).list, QStringList{"00.00"});
        QVERIFY(LoadRates(path).error.isEmpty());
        QCOMPARE(SaveRates(path, {"45", "12.50"}), QString());
        QCOMPARE(test::ReadFile(path), QByteArray("45\r\n12.50\r\n"));
        QCOMPARE(LoadRates(path).list, QStringList({"45", "12.50"}));
        // Any other spelling of the name is another file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("TimeUp.Rec"))));

        // The folder "gone" does not exist and SaveRates does not create it; the failure comes
        // back as text with the path in it.
        const QString missing = dir.filePath(QStringLiteral("gone/Timeup.Rec"));
        QCOMPARE(SaveRates(missing, {"45"}), "Cannot create file " + missing);
    }

    // Lines past the tenth stay in the list, so only the tenth goes; what follows the end of the
    // text goes back after the list.
    void ratesFileKeepsWhatTheListDoesNotUse() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(kRatesFileName));
        QByteArray lines;
        for (int i = 1; i <= 12; ++i)
            lines += QByteArray::number(i) + "\r\n";
        // The literal is split after \x1a because the a that follows is a hex digit. The length is
        // given because a NUL lies inside; the 12 bytes take in the literal's own closing NUL.
        const QByteArray tail("\x1a"
                              "a note\r\n\0\xff",
                              12);
        test::WriteFile(path, lines + tail);
        RatesLoad load = LoadRates(path);
        QCOMPARE(load.list.size(), 12);
        // The tail starts with the Ctrl-Z itself, so the saved file ends its text at the same mark
        // when it is read again.
        QCOMPARE(load.tail, tail);
        QVERIFY(RememberRate(load.list, QStringLiteral("45"), false));
        // The caller has to hand the tail back, as the list alone does not hold it.
        QCOMPARE(SaveRates(path, load.list, load.tail), QString());
        QCOMPARE(test::ReadFile(path),
                 QByteArray("45\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n11\r\n12\r\n") + tail);
    }

    void unreadableRatesFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(kRatesFileName));
        QVERIFY(QDir().mkpath(path)); // a folder of that name: there but not readable as a file
        const RatesLoad load = LoadRates(path);
        QCOMPARE(load.list, QStringList{"00.00"});
        QCOMPARE(load.error, "Cannot open file " + path);
        // An unreadable file and an absent one both give the list with 00.00 in it. This flag
        // tells them apart, so a caller can know that something is there which it could not read.
        QVERIFY(load.unreadable);
        QVERIFY(!LoadRates(dir.filePath(QStringLiteral("none"))).unreadable);
    }

    // op: "step+", "step-" (arrow or spin on the field), "typed" (the text written into the focused
    // field), "exit".
    void downFields_data() {
        // The field travels as an int column and is cast back to DownField in the test; "before"
        // holds the fields as they are when the operation runs, with typed text already in place.
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("field");
        QTest::addColumn<DownFields>("before");
        QTest::addColumn<QString>("after");
        const int h = int(DownField::Hour), m = int(DownField::Min), s = int(DownField::Sec);
        QTest::newRow("23:59:59 up is 00:00:00") << "step+" << s << F("23", "59", "59") << "00:00:00";
        QTest::newRow("00:00:00 down is 23:59:59") << "step-" << s << F("00", "00", "00") << "23:59:59";
        QTest::newRow("05:59:59 up is 06:00:00") << "step+" << s << F("05", "59", "59") << "06:00:00";
        // 59 + 1 turns to 00 and carries one into the minutes, 09 to 10, where the carry stops
        // because 10 is below 60.
        QTest::newRow("seconds 59 up carries a minute") << "step+" << s << F("00", "09", "59") << "00:10:00";
        QTest::newRow("a step pads the field") << "step+" << m << F("00", "7", "00") << "00:08:00";
        QTest::newRow("hours stop at 23") << "step+" << h << F("23", "00", "00") << "00:00:00";
        // One hour is carried and the minutes go to 00; the 15 left over from 75 - 60 are not
        // kept.
        QTest::newRow("75 minutes typed is one more hour")
            << "typed" << m << F("02", "75", "00") << "03:00:00";
        // There is no field above the hours to carry into, so 24 simply becomes 00.
        QTest::newRow("24 hours typed is 00") << "typed" << h << F("24", "00", "00") << "00:00:00";
        QTest::newRow("60 seconds typed") << "typed" << s << F("00", "00", "60") << "00:01:00";
        // Padding waits until the field is left: turning 7 into 07 at once would get in the way of
        // someone about to type 75.
        QTest::newRow("a field being typed is not padded") << "typed" << m << F("00", "7", "00") << "00:7:00";
        QTest::newRow("a field emptied while retyping stays empty")
            << "typed" << s << F("00", "01", "") << "00:01:";
        QTest::newRow("leaving pads") << "exit" << m << F("00", "7", "00") << "00:07:00";
        QTest::newRow("leaving an empty field") << "exit" << s << F("00", "01", "") << "00:01:00";
    }
    void downFields() {
        QFETCH(QString, op);
        QFETCH(int, field);
        QFETCH(DownFields, before);
        QFETCH(QString, after);
        DownFields f = before;
        const auto which = DownField(field);
        // For "typed" the same field is passed twice, since the field that changed is also the one
        // with the focus.
        if (op == "step+" || op == "step-")
            StepDownField(f, which, op == "step+" ? 1 : -1);
        else if (op == "typed")
            DownFieldChanged(f, which, which);
        else
            DownFieldExited(f, which);
        QCOMPARE(Text(f), after);
    }

    // 1 x 3600 + 2 x 60 + 3 is 3723. Empty fields count as zero, so the duration can be taken
    // before they have been left and padded.
    void durationCountsAnEmptyFieldAsZero() {
        QCOMPARE(DurationSecs(F("01", "02", "03")), 3723);
        QCOMPARE(DurationSecs(F("", "02", "")), 120);
    }

    // The sound on steps 1 to 5 of every sixty; the display shown on every other step.
    void ringCycle() {
        RingCycle ring;
        QString sounds, shown;
        // 125 steps cover two full rounds of sixty and the sounding start of a third, so the sound
        // must come back at 61 and 121.
        for (int step = 1; step <= 125; ++step) {
            const RingCycle::Step s = ring.Next();
            if (s.Sound)
                sounds += QString::number(step) + ' ';
            shown += s.Shown ? '#' : '.';
        }
        QCOMPARE(sounds, "1 2 3 4 5 61 62 63 64 65 121 122 123 124 125 ");
        QVERIFY(shown.startsWith("#.#.#."));
        // The display is shown on the odd steps, starting with the first, and there are 63 of
        // those from 1 to 125.
        QCOMPARE(shown.count('#'), 63);
    }
};

QTEST_GUILESS_MAIN(TestTimerRules)
#include "tst_timerrules.moc"
