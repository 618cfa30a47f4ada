// SPDX-License-Identifier: GPL-3.0-or-later
// The count-up window on the offscreen platform, with a fake clock: run and pause, the time on a
// monotonic reading, the cost at the rate in the box, the rates file, and its error messages.
#include "boxes.h"
#include "controls/panel.h"
#include "fakes.h"
#include "help/help.h"
#include "timers/timeup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mivora;

namespace {

// Checks the count-up window by pressing its buttons, typing into its rate box and reading back
// the caption, the hints and the rates file. The tests move a fake clock and call Timer1Timer
// themselves, so no test waits for real seconds. Each one starts without a rates file and with a
// new clock, sets up whatever the window should find when it is built, such as a locale, and then
// calls Open. Afterwards cleanup removes the window, leftover error boxes, the clock and the
// locale, so nothing carries over.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class TestTimeUp : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString programDir_;
    std::unique_ptr<test::FakeClock> clock_;
    // Turns null when the window is destroyed, which lets a test see that closing deleted it and
    // makes the delete in cleanup harmless afterwards.
    QPointer<TTimerUp> w_;

    // An empty argument means the shared temporary directory. The path must end in a slash, since
    // the file name is put straight after it. The window has no parent; cleanup deletes it if the
    // test has not.
    TTimerUp* Open(const QString& programDir = {}) {
        w_ = new TTimerUp(programDir.isEmpty() ? programDir_ : programDir);
        w_->show();
        return w_;
    }
    QString Shown() const { return w_->Elapsed->Caption(); }
    // Moves the clock first and then refreshes once, however many seconds are given. Tick(3600) is
    // a single refresh, so the caption has to come from the clock's reading and not from a count
    // of ticks.
    void Tick(int seconds = 1) {
        clock_->AddSecs(seconds);
        w_->Timer1Timer();
    }

private Q_SLOTS:
    void initTestCase() { programDir_ = dir_.path() + '/'; }
    void init() {
        // Rates left by the test before would otherwise fill the new window's list.
        QFile::remove(programDir_ + "Timeup.Rec");
        clock_ = std::make_unique<test::FakeClock>();
    }
    void cleanup() {
        // The window goes before the clock it was run with.
        delete w_;
        // Takes boxes until none is left, so that a message one test did not collect is not
        // mistaken for the next test's.
        while (!test::TakeErrorBox().isEmpty()) {
        }
        clock_.reset();
        QLocale::setDefault(QLocale::c());
    }

    void runPauseAndResume() {
        Open();
        QCOMPARE(Shown(), "00:00:00");
        QCOMPARE(w_->RunPauseBtn->toolTip(), "Start timer");
        QCOMPARE(w_->MoneyBtn->toolTip(), "Use dollar amount");
        QCOMPARE(Items(w_->MoneyBox), QStringList{"00.00"});
        QCOMPARE(w_->MoneyBox->currentText(), "00.00");
        QVERIFY(!w_->Ticking());

        clock_->AddMs(400); // any moment in a second: the count starts from it
        w_->RunPauseBtn->click();
        QCOMPARE(w_->RunPauseBtn->toolTip(), "Pause Timer");
        QVERIFY(w_->Ticking());
        for (const char* shown : {"00:00:01", "00:00:02", "00:00:03"}) {
            Tick();
            QCOMPARE(Shown(), shown);
        }
        clock_->AddMs(500);
        w_->RunPauseBtn->click();
        // The hint after a pause has a capital T, while the one at opening is "Start timer"; the
        // comparison is case sensitive.
        QCOMPARE(w_->RunPauseBtn->toolTip(), "Start Timer");
        QVERIFY(!w_->Ticking());
        clock_->AddSecs(60); // the pause does not count
        w_->RunPauseBtn->click();
        // The run stood at 3.5 seconds when paused. These 400 ms make 3.9, still shown as 3
        // because the fraction is dropped, and the next 100 ms make 4.0. The half second from
        // before the pause is therefore kept.
        clock_->AddMs(400);
        w_->Timer1Timer();
        QCOMPARE(Shown(), "00:00:03");
        clock_->AddMs(100);
        w_->Timer1Timer();
        QCOMPARE(Shown(), "00:00:04");
        QCOMPARE(w_->FiguredTime(), 4);
    }

    // The time of day may jump; the time run does not.
    void timeOfDayJumps_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("jump");
        const QDateTime late(QDate(1996, 1, 15), QTime(23, 59, 59));
        // With a jump of 0 it is the first Tick that carries the clock from 23:59:59 past
        // midnight.
        QTest::newRow("across midnight") << late << 0;
        QTest::newRow("into the new year") << QDateTime(QDate(1996, 12, 31), QTime(23, 59, 59)) << 0;
        QTest::newRow("summer time starts") << late << 3600;
        QTest::newRow("summer time ends") << late << -3600;
        QTest::newRow("the clock is set back a day") << late << -86400;
    }
    void timeOfDayJumps() {
        QFETCH(QDateTime, start);
        QFETCH(int, jump);
        clock_->Set(start);
        Open();
        w_->RunPauseBtn->click();
        Tick();
        clock_->Set(clock_->Now().addSecs(jump));
        Tick();
        // Two ticks of one second were run, so 2 is right for each row. A count taken from the
        // time of day would show 3602 seconds for a jump of 3600.
        QCOMPARE(Shown(), "00:00:02");
    }

    void hoursGoOnPastADay() {
        Open();
        w_->RunPauseBtn->click();
        Tick(25 * 3600 + 1);
        // The hours are not wrapped at 24; formatted as a time of day, this would read 01:00:01.
        QCOMPARE(Shown(), "25:00:01");
    }

    // The money button on a paused count: what it shows, and what it keeps in the file.
    void costOfTheTimeRun_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QByteArray>("file"); // empty: not written
        // The rate is per hour: 1000 * 1800 / 3600 = 500. The new rate goes to the file ahead of
        // the list's own "00.00".
        QTest::newRow("half an hour at 1000") << "1000" << 1800 << "$500.00"
                                              << "1000" << QByteArray("1000\r\n00.00\r\n");
        QTest::newRow("ten seconds at 36000") << "36000" << 10 << "$100.00"
                                              << "36000" << QByteArray("36000\r\n00.00\r\n");
        // A zero rate writes no file, whether it is picked from the list or comes from a blank
        // box, which is then filled with "0".
        QTest::newRow("the list's own zero") << "00.00" << 60 << "$0.00"
                                             << "00.00" << QByteArray();
        QTest::newRow("an empty box is 0") << "" << 60 << "$0.00"
                                           << "0" << QByteArray();
        QTest::newRow("three spaces are 0") << "   " << 60 << "$0.00"
                                            << "0" << QByteArray();
    }
    void costOfTheTimeRun() {
        QFETCH(QString, rate);
        QFETCH(int, seconds);
        QFETCH(QString, cost);
        QFETCH(QString, boxText);
        QFETCH(QByteArray, file);
        Open();
        w_->RunPauseBtn->click();
        Tick(seconds);
        w_->RunPauseBtn->click();
        w_->MoneyBox->setEditText(rate);
        // No tick follows, so the click itself has to change the caption, here and when it goes
        // back to the time.
        w_->MoneyBtn->click();
        QCOMPARE(Shown(), cost);
        QCOMPARE(w_->MoneyBox->currentText(), boxText);
        QVERIFY(!w_->MoneyBox->isEnabled());
        QCOMPARE(w_->MoneyBtn->toolTip(), "See Elapsed Time");
        QCOMPARE(test::ReadFile(programDir_ + "Timeup.Rec"), file);
        QCOMPARE(test::TakeErrorBox(), QString());

        w_->MoneyBtn->click();
        // The hours can be fixed at 00 because each row runs for less than an hour: 1800 seconds
        // give 00:30:00.
        QCOMPARE(Shown(), QString("00:%1:%2")
                              .arg(seconds / 60 % 60, 2, 10, QChar('0'))
                              .arg(seconds % 60, 2, 10, QChar('0')));
        QVERIFY(w_->MoneyBox->isEnabled());
        QCOMPARE(w_->MoneyBtn->toolTip(), "Use Dollar Amount");
    }

    void ticksShowTheCostOrTheTime() {
        Open();
        w_->MoneyBox->setEditText("3600");
        w_->MoneyBtn->click();
        w_->RunPauseBtn->click();
        // 3600 an hour is 1 a second, so five seconds cost $5.00.
        Tick(5);
        QCOMPARE(Shown(), "$5.00");
        // The rate is taken when the button goes down, so it is released and pressed again around
        // the change.
        w_->MoneyBtn->click();
        w_->MoneyBox->setEditText("0");
        w_->MoneyBtn->click();
        QCOMPARE(Shown(), "$0.00");
        Tick(); // a zero rate: the tick shows the time
        QCOMPARE(Shown(), "00:00:06");
    }

    // The message comes once, when the cost is asked for; the ticks go on showing the time.
    void rateThatIsNoNumber() {
        Open();
        w_->RunPauseBtn->click();
        w_->MoneyBox->setEditText("12 dollars");
        w_->MoneyBtn->click();
        QCOMPARE(test::TakeErrorBox(), "'12 dollars' is not a valid floating point value");
        // The refused rate does not release the button or unlock the box; it takes another click
        // to get back to editing.
        QVERIFY(w_->MoneyBtn->isChecked());
        QVERIFY(!w_->MoneyBox->isEnabled());
        for (int i = 0; i < 3; ++i)
            Tick();
        QCOMPARE(Shown(), "00:00:03");
        QCOMPARE(test::TakeErrorBox(), QString()); // no second box
        QVERIFY(!QFile::exists(programDir_ + "Timeup.Rec"));
        w_->MoneyBtn->click();
        QVERIFY(w_->MoneyBox->isEnabled());
    }

    void commaLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Open();
        w_->RunPauseBtn->click();
        Tick(3600);
        w_->MoneyBtn->click(); // "00.00", the list's own
        // The list's "00.00" must still be read as zero where the decimal sign is a comma, while
        // the cost is written with the locale's own sign.
        QCOMPARE(Shown(), "$0,00");
        w_->MoneyBtn->click();
        w_->MoneyBox->setEditText("12,50");
        w_->MoneyBtn->click();
        QCOMPARE(Shown(), "$12,50");
        QCOMPARE(test::TakeErrorBox(), QString());
    }

    // The rate is read in the user's locale and kept as typed, without the blanks around it.
    void rateInTheUsersLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cost");    // of an hour
        QTest::addColumn<QByteArray>("file"); // empty: refused, not written
        // The comma groups thousands here, giving 1000. The cost is shown without grouping, but
        // the file keeps "1,000" as typed.
        QTest::newRow("English thousands") << "en_US"
                                           << " 1,000 "
                                           << "$1000.00" << QByteArray("1,000\r\n00.00\r\n");
        QTest::newRow("German decimal comma") << "de_DE"
                                              << "12,50"
                                              << "$12,50" << QByteArray("12,50\r\n00.00\r\n");
        // Two digits after the point cannot be a group of thousands, so it is taken as a decimal
        // point.
        QTest::newRow("a point in German") << "de_DE"
                                           << "12.50"
                                           << "$12,50" << QByteArray("12.50\r\n00.00\r\n");
        // A group needs three digits after the comma, so this is refused rather than read as 1250.
        QTest::newRow("English: a comma is no decimal point") << "en_US"
                                                              << "12,50"
                                                              << "" << QByteArray();
        // Three digits after the point fit both readings, 1000 and 1, so the rate is refused
        // rather than guessed.
        QTest::newRow("German: a thousand or one") << "de_DE"
                                                   << "1.000"
                                                   << "" << QByteArray();
    }
    void rateInTheUsersLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, cost);
        QFETCH(QByteArray, file);
        QLocale::setDefault(QLocale(locale));
        Open();
        w_->RunPauseBtn->click();
        // After exactly one hour the cost equals the rate, so the caption shows how the text was
        // read.
        Tick(3600);
        w_->MoneyBox->setEditText(typed);
        w_->MoneyBtn->click();
        // An empty cost marks a rate that must be refused: the message quotes the text as typed,
        // blanks included, and no file appears.
        if (cost.isEmpty()) {
            QCOMPARE(test::TakeErrorBox(), "'" + typed + "' is not a valid floating point value");
            QVERIFY(!QFile::exists(programDir_ + "Timeup.Rec"));
            return;
        }
        QCOMPARE(test::TakeErrorBox(), QString());
        QCOMPARE(Shown(), cost);
        QCOMPARE(test::ReadFile(programDir_ + "Timeup.Rec"), file);
        QCOMPARE(w_->MoneyBox->currentText(), typed.trimmed());
    }

    // A second window finds the rates the first one used, newest first.
    void ratesAreRecalled() {
        Open();
        // The first click uses and records the rate, the second releases the button for the next
        // one.
        for (const char* rate : {"45", "12.50", "45"}) {
            w_->MoneyBox->setEditText(rate);
            w_->MoneyBtn->click();
            w_->MoneyBtn->click();
        }
        // After "45" and "12.50" the list is 12.50, 45, 00.00. The second "45" is already in it,
        // so it is neither added again nor moved to the front.
        QCOMPARE(test::ReadFile(programDir_ + "Timeup.Rec"), QByteArray("12.50\r\n45\r\n00.00\r\n"));
        // With the first window gone, the second can know these rates only from the file.
        delete w_;
        Open();
        QCOMPARE(Items(w_->MoneyBox), QStringList({"12.50", "45", "00.00"}));
        QCOMPARE(w_->MoneyBox->currentText(), "12.50");
    }

    void ratesFileThatCannotBeRead() {
        const QString path = programDir_ + "Timeup.Rec";
        // A directory in the file's place exists but cannot be opened as a file, which forces the
        // read error.
        QVERIFY(QDir().mkpath(path));
        Open();
        QCOMPARE(test::TakeErrorBox(), "Cannot open file " + path);
        QCOMPARE(Items(w_->MoneyBox), QStringList{"00.00"});
        w_->RunPauseBtn->click();
        Tick();
        QCOMPARE(Shown(), "00:00:01");
        // A new rate is used but not written over the file that could not be read, and the
        // message is not shown a second time.
        w_->MoneyBox->setEditText("45");
        w_->MoneyBtn->click();
        QCOMPARE(Items(w_->MoneyBox), QStringList({"45", "00.00"}));
        QCOMPARE(test::TakeErrorBox(), QString());
        // Still a directory, so the new rate did not replace what was there.
        QVERIFY(QFileInfo(path).isDir());
        // Removed here because the QFile::remove in init does not delete directories, and the
        // tests that follow need this path free.
        QVERIFY(QDir().rmdir(path));
    }

    // Reported once; the cost is still shown and the rate stays first in this window's list.
    void ratesFileThatCannotBeWritten() {
        // This directory is never made, so the rates file cannot be created in it.
        const QString missing = dir_.filePath("gone") + '/';
        Open(missing);
        w_->RunPauseBtn->click();
        Tick(3600);
        w_->MoneyBox->setEditText("45");
        w_->MoneyBtn->click();
        QCOMPARE(Shown(), "$45.00");
        QCOMPARE(test::TakeErrorBox(), "Cannot create file " + missing + "Timeup.Rec");
        QCOMPARE(Items(w_->MoneyBox), QStringList({"45", "00.00"}));
        // A further tick works out the cost again but must not try to report the failed write
        // again.
        Tick();
        QCOMPARE(test::TakeErrorBox(), QString()); // no second box
    }

    void closingDiscardsTheWindow_data() {
        QTest::addColumn<bool>("finished");
        QTest::newRow("frame's close") << false;
        QTest::newRow("Finished") << true;
    }
    void closingDiscardsTheWindow() {
        QFETCH(bool, finished);
        Open();
        // Closed while the count is running, so a ticking timer must not keep the window alive.
        w_->RunPauseBtn->click();
        if (finished)
            w_->FinishedBtn->click();
        else
            w_->close();
        // No event loop runs between the close and the check, so a deletion put off with
        // deleteLater would still be pending; this carries it out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w_.isNull());
    }

    void namesHintsAndHelp() {
        Open();
        QCOMPARE(w_->windowTitle(), "Up");
        QCOMPARE(w_->size(), QSize(186, 84));
        // The object names differ from the members' names, so a search with findChild has to use
        // these.
        QCOMPARE(w_->FinishedBtn->objectName(), "SpeedButton3");
        QCOMPARE(w_->FinishedBtn->toolTip(), "Finished");
        QCOMPARE(w_->HelpBtn->objectName(), "SpeedButton4");
        QCOMPARE(w_->HelpBtn->toolTip(), "Help");
        QCOMPARE(w_->MoneyBox->toolTip(), "Dollar Amount Per Hour");
        QCOMPARE(w_->DescriptionEdit->objectName(), "Edit1");
        QCOMPARE(w_->DescriptionEdit->toolTip(), "Description");
        QCOMPARE(HelpContextOf(w_->MoneyBox, 0), 43);
        QCOMPARE(HelpContextOf(w_->DescriptionEdit, 0), 44);
        QCOMPARE(HelpContextOf(w_->RunPauseBtn, 0), 42);
    }
};

QTEST_MAIN(TestTimeUp)
#include "tst_timeup.moc"
