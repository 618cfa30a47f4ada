// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarmorder.h"
#include "alarms/alarmst.h"
#include "alarms/alarmtext.h"
#include "alarms/schedule.h"
#include "boxes.h"
#include "fakes.h"
#include "shell/errorbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace mivora;
using mivora::test::Choose;
using mivora::test::TakeErrorBox;

namespace {

// Drives the alarm setup dialog as a user would and checks the slot table, the list and the edit
// fields against each other. Each test fills the table, opens the dialog on it, edits controls
// found by their object names, and then reads the table, which the dialog changes in place. A fake
// clock set to Monday, January 15, 1996, 8:59:55 makes the dates predictable. Questions block
// until answered, so an answer must be arranged before the step that asks, while error boxes are
// collected after the step that raised them.
AlarmRecord Alarm(int kind, int hour, int minute, const QString& text) {
    AlarmRecord r;
    r.AlarmKind = static_cast<std::int16_t>(kind);
    r.StartTime = EncodeTime(hour, minute);
    r.AlarmText = text;
    r.AlarmWav = QStringLiteral("NONE");
    // January 20 is five days after the fake clock's date, so a one-time alarm made here still
    // lies ahead.
    r.AlarmDate = DayNumber(1996, 1, 20);
    r.RecursWhich = 1;
    r.RecursDay = 2;
    r.EveryCount = 15;
    r.EveryInterval = 1;
    r.EveryDay = 8;
    r.Active = 1;
    return r;
}

// Lists the texts in slot order and skips empty slots, so one comparison covers both which alarms
// exist and how they are sorted.
QStringList Texts(const AlarmSlots& t) {
    QStringList out;
    for (const AlarmRecord& r : t)
        if (r.AlarmKind != kAlarmEmpty)
            out << r.AlarmText.Text();
    return out;
}

} // namespace

class TestAlarmSet : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<test::FakeClock> clock_;
    // The dialog works on this table directly, so it must outlive the dialog. Members are
    // destroyed in reverse order, which takes dialog_ first.
    AlarmSlots table_{};
    std::unique_ptr<TAlarmSet> dialog_;
    QString question_; // title and text of the last question answered

    // Stops the whole run with the name when a control is missing, so callers can use the result
    // without checking for null.
    template <typename T> T* Find(const char* name) const {
        T* w = dialog_->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }
    QListWidget* List() const { return Find<QListWidget>("AlarmListBox"); }

    // Call this after filling table_. A failed check in here returns only from this helper, not
    // from the test that called it.
    void Open() {
        dialog_ = std::make_unique<TAlarmSet>(table_);
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
        // The first activation fills the list and shows slot 1 or a blank alarm.
        QTRY_VERIFY(dialog_->CurrentSlot() != -1 || Edit("ADay")->text() == QLatin1String("15"));
    }
    // Answers the next "Warning!" question with `button`, remembering what it asked.
    void Answer(QMessageBox::StandardButton button) {
        // The question runs its own event loop and holds up the caller, so a timer has to find the
        // box from inside that loop. Call Answer before the click or close that asks; the timer
        // keeps polling every 10 ms until a message box appears.
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [this, timer, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The text is taken before the click, because the click closes the box.
                question_ = box->windowTitle() + QLatin1Char('|') + box->text();
                timer->deleteLater();
                box->button(button)->click();
            }
        });
        timer->start();
    }
    // Replaces the field's content with real key presses, so the handlers for typing run for each
    // character. Taking the focus also makes the field that had it run its leaving rules, which is
    // why the order of Type calls matters.
    void Type(const char* field, const QString& text) {
        QLineEdit* e = Edit(field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }
    void init() {
        // A new clock for each test puts the time back to the same moment, whatever the test
        // before it did.
        clock_ = std::make_unique<test::FakeClock>(QDateTime(QDate(1996, 1, 15), QTime(8, 59, 55)));
        table_ = AlarmSlots{};
        question_.clear();
    }
    void cleanup() {
        // An error box left over from a failed test is taken away here, so it cannot be mistaken
        // for one of the next test.
        TakeErrorBox();
        if (dialog_) {
            // The dialog goes before the clock, so that it does not outlive the time source it was
            // opened under.
            dialog_->hide();
            dialog_.reset();
        }
        clock_.reset();
    }

    void firstOpenShowsABlankAlarmThatSavesToSlotOne() {
        Open();
        // -1 means that the fields show a new alarm not yet stored. Stored alarms are numbered
        // from 1.
        QCOMPARE(dialog_->CurrentSlot(), -1);
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Alarm Setup"));
        QCOMPARE(Edit("AlarmText")->text(), QString());
        QCOMPARE(Edit("STimeHour")->text() + Edit("STimeMin")->text() + Edit("STimeAP")->text(),
                 QStringLiteral("1200PM"));
        QCOMPARE(Edit("AMonth")->text() + Edit("ADay")->text() + Edit("AYear")->text(),
                 QStringLiteral("011596"));
        QCOMPARE(Find<QLabel>("ADayName")->text(), QStringLiteral("Monday"));
        QVERIFY(Find<QRadioButton>("OnceBtn")->isChecked());
        QVERIFY(Find<QCheckBox>("Active")->isChecked());
        QVERIFY(!Find<QCheckBox>("CTimeActive")->isChecked());
        QVERIFY(!Edit("CTimeHour")->isEnabled());
        QVERIFY(!Find<QComboBox>("RecursWhich")->isEnabled());
        QCOMPARE(Find<QComboBox>("RecursDay")->currentText(), QStringLiteral("Monday"));
        QCOMPARE(Find<QLabel>("AlarmWav")->text(), QString());
        QVERIFY(!dialog_->HasChanges());

        Edit("AlarmText")->setText(QStringLiteral("Lunch"));
        QVERIFY(dialog_->HasChanges());
        // Saving takes the first free slot, index 0 of the table, which the dialog then calls slot
        // 1.
        Find<QPushButton>("SaveAlarmBtn")->click();
        const AlarmRecord& r = table_[0];
        QCOMPARE(r.AlarmKind, kAlarmOnce);
        QCOMPARE(r.AlarmText.Text(), QStringLiteral("Lunch"));
        // No wave is shown as an empty label but stored as the word NONE.
        QCOMPARE(r.AlarmWav.Text(), QStringLiteral("NONE"));
        QCOMPARE(r.StartTime, EncodeTime(12, 0));
        QCOMPARE(r.AlarmDate, DateTimeValue(DayNumber(1996, 1, 15)));
        // Armed on save: the running clock fires it today at noon.
        QCOMPARE(r.NextTime, EncodeDateTime(1996, 1, 15, 12, 0));
        QCOMPARE(Find<QLabel>("NextLbl")->text(), QStringLiteral("1/15/96 12:00 PM"));
        QCOMPARE(List()->count(), 1);
        QCOMPARE(List()->currentRow(), 0);
        QCOMPARE(dialog_->CurrentSlot(), 1);
        QVERIFY(!dialog_->HasChanges());
    }

    // Each heading starts where its column of the list's fixed-pitch lines starts, also when the
    // font's characters are a fraction of a pixel wider than a whole number.
    void theHeadingsStandOverTheirColumns() {
        table_[0] = Alarm(kAlarmOnce, 10, 45, QStringLiteral("Tea is ready"));
        Open();
        const QString line = List()->item(0)->text();
        // The fractional metrics are needed for the comparison: at 7.2 pixels a character, column
        // 20 starts at 144, while a width rounded to 7 would give 140 and miss the allowed pixel.
        const QFontMetricsF list(List()->font());
        const double first = Find<QLabel>("Label4")->x();
        for (const auto& [heading, columnText] :
             {std::pair{"Label5", "once"}, std::pair{"Label7", "Tea is ready"}}) {
            const qsizetype column = line.indexOf(QLatin1String(columnText));
            // indexOf gives -1 for a text that is not in the line, and 0 would be the first
            // column, which has its own heading.
            QVERIFY(column > 0);
            // The first heading marks the left edge of the text, and the width of everything
            // before the column is added to it.
            const double expected = first + list.horizontalAdvance(line.left(column));
            const int x = Find<QLabel>(heading)->x();
            QVERIFY2(qAbs(x - expected) <= 1.0, qPrintable(QStringLiteral("%1 at %2, its column at %3")
                                                               .arg(QLatin1String(heading))
                                                               .arg(x)
                                                               .arg(expected)));
        }
    }

    void aNewAlarmGoesToItsSortedPlace() {
        table_[0] = Alarm(kAlarmOnce, 9, 0, QStringLiteral("nine"));
        table_[1] = Alarm(kAlarmOnce, 11, 0, QStringLiteral("eleven"));
        table_[2] = Alarm(kAlarmDaily, 7, 0, QStringLiteral("daily"));
        Open();
        QCOMPARE(List()->count(), 3);
        QCOMPARE(Edit("AlarmText")->text(), QStringLiteral("nine")); // slot 1 shown
        Find<QPushButton>("Button5")->click();                       // no changes: no question
        QCOMPARE(dialog_->CurrentSlot(), -1);
        Edit("AlarmText")->setText(QStringLiteral("ten"));
        // A blank alarm starts at 12:00 PM, so both the hour and the AM/PM field have to change to
        // make it 10:00 AM.
        Type("STimeHour", QStringLiteral("10"));
        Type("STimeAP", QStringLiteral("a"));
        Edit("AlarmText")->setFocus(); // leaving AM/PM makes "a" AM
        QCOMPARE(Edit("STimeAP")->text(), QStringLiteral("AM"));
        Find<QPushButton>("SaveAlarmBtn")->click();
        // One-time alarms are sorted by time among themselves, and the daily one stays behind them
        // although 7:00 is earlier than all three.
        QCOMPARE(Texts(table_), QStringList({"nine", "ten", "eleven", "daily"}));
        QCOMPARE(dialog_->CurrentSlot(), 2);
        // Slots count from 1 and list rows from 0, so slot 2 is row 1.
        QCOMPARE(List()->currentRow(), 1);
        QVERIFY(List()->item(1)->text().startsWith(QLatin1String("10:00 AM   once on 01/15/96")));
    }

    void anEditedAlarmMovesAndTheOthersKeepTheirOrder() {
        // The number in each name is the hour of its alarm, from 8:00 to 12:00, so the expected
        // order can be read from the names.
        const char* names[] = {"a8", "b9", "c10", "d11", "e12"};
        for (int i = 0; i < 5; ++i)
            table_[i] = Alarm(kAlarmOnce, 8 + i, 0, QLatin1String(names[i]));
        Open();
        List()->setCurrentRow(2); // the user selects the 3rd line
        QCOMPARE(Edit("AlarmText")->text(), QStringLiteral("c10"));
        QCOMPARE(dialog_->CurrentSlot(), 3);
        // The three fields together turn 10:00 AM into 12:30 PM, half an hour after e12, so the
        // alarm passes both d11 and e12 and ends in slot 5.
        Type("STimeMin", QStringLiteral("30"));
        Type("STimeHour", QStringLiteral("12"));
        Type("STimeAP", QStringLiteral("p"));
        Edit("AlarmText")->setFocus();
        Find<QPushButton>("SaveAlarmBtn")->click();
        QCOMPARE(Texts(table_), QStringList({"a8", "b9", "d11", "e12", "c10"}));
        QCOMPARE(dialog_->CurrentSlot(), 5);
        QCOMPARE(List()->count(), 5);
        QCOMPARE(List()->currentRow(), 4);
        QVERIFY(List()->item(4)->text().startsWith(QLatin1String("12:30 PM")));
    }

    void clickingAnotherLineDropsChangesSilently() {
        table_[0] = Alarm(kAlarmOnce, 9, 0, QStringLiteral("first"));
        table_[1] = Alarm(kAlarmOnce, 10, 0, QStringLiteral("second"));
        Open();
        Edit("AlarmText")->setText(QStringLiteral("changed"));
        // Selecting a row loads its alarm into the fields at once, and the unsaved text goes
        // without a question. New and closing the dialog do ask.
        List()->setCurrentRow(1);
        QVERIFY(question_.isEmpty());
        QCOMPARE(Texts(table_), QStringList({"first", "second"}));
        QVERIFY(!dialog_->HasChanges());
    }

    void deletingTheLastThenTheOnlyAlarm() {
        table_[0] = Alarm(kAlarmOnce, 9, 0, QStringLiteral("first"));
        table_[1] = Alarm(kAlarmDaily, 7, 0, QStringLiteral("last"));
        Open();
        List()->setCurrentRow(1);
        Answer(QMessageBox::Yes);
        Find<QPushButton>("Button4")->click();
        QCOMPARE(question_, QStringLiteral("Warning!|Are you sure you want to delete this alarm?"));
        QCOMPARE(Texts(table_), QStringList({"first"}));
        // With the last line gone, the selection falls back to the alarm before it, and the fields
        // follow.
        QCOMPARE(dialog_->CurrentSlot(), 1);
        QCOMPARE(List()->currentRow(), 0);
        QCOMPARE(Edit("AlarmText")->text(), QStringLiteral("first"));

        Answer(QMessageBox::No);
        Find<QPushButton>("Button4")->click();
        // Answering No must leave the alarm in its slot.
        QCOMPARE(UsedSlotCount(table_), 1);

        Answer(QMessageBox::Yes);
        Find<QPushButton>("Button4")->click();
        QCOMPARE(UsedSlotCount(table_), 0);
        QCOMPARE(List()->count(), 0);
        // With no alarm left the dialog returns to a blank one, with the day of the fake clock, as
        // on a first opening.
        QCOMPARE(dialog_->CurrentSlot(), -1);
        QCOMPARE(Edit("AlarmText")->text(), QString());
        QCOMPARE(Edit("ADay")->text(), QStringLiteral("15"));
    }

    void weekdayGreysEvery() {
        Open();
        Find<QRadioButton>("RecursBtn")->setChecked(true);
        auto* which = Find<QComboBox>("RecursWhich");
        auto* day = Find<QComboBox>("RecursDay");
        QVERIFY(which->isEnabled());
        Choose(which, 2); // "2nd"
        Choose(day, 7);   // "Weekday"
        // A weekday cannot be the 2nd of a month in the way a Monday can, so the choice is set to
        // every and locked until a single day is chosen again.
        QCOMPARE(which->currentText(), QStringLiteral("every"));
        QVERIFY(!which->isEnabled());
        QCOMPARE(which->palette().color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
        Choose(day, 1); // "Monday"
        QVERIFY(which->isEnabled());
    }

    void fortyFiveMinutesBecomeTwentyThreeHours() {
        Open();
        Find<QRadioButton>("EveryBtn")->setChecked(true);
        auto* count = Find<QSpinBox>("EveryMin");
        auto* interval = Find<QComboBox>("EveryInterval");
        // The unit is chosen before the count: under hours the limit of 23 would cut 45 down as it
        // is entered.
        Choose(interval, 0); // "minutes"
        count->setValue(45);
        QCOMPARE(count->value(), 45);
        Choose(interval, 1); // "hours"
        // Switching to hours lowers the maximum to 23, and the spin box pulls its value down to
        // fit.
        QCOMPARE(count->value(), 23);
        QCOMPARE(count->maximum(), 23);
        Edit("AlarmText")->setText(QStringLiteral("stretch"));
        Find<QPushButton>("SaveAlarmBtn")->click();
        QCOMPARE(table_[0].EveryCount, 23);
        // The stored unit is one more than the row in the combo box: hours is row 1 and is stored
        // as 2.
        QCOMPARE(table_[0].EveryInterval, 2);
        QVERIFY(List()->item(0)->text().contains(QLatin1String("every 23 hours on Mon")));
    }

    void showingAMinutesAlarmAfterAnHoursOneKeepsItsCount() {
        AlarmRecord hours = Alarm(kAlarmEvery, 8, 0, QStringLiteral("hours"));
        hours.EveryInterval = 2;
        hours.EveryCount = 3;
        table_[0] = hours;
        AlarmRecord minutes = Alarm(kAlarmEvery, 9, 0, QStringLiteral("minutes"));
        minutes.EveryCount = 45;
        table_[1] = minutes;
        Open();
        List()->setCurrentRow(1);
        // The hours alarm shown first leaves the limit at 23. The dialog has to change the unit
        // before it sets the count, or 45 would arrive as 23.
        QCOMPARE(Find<QSpinBox>("EveryMin")->value(), 45);
    }

    void cancelInTheCloseQuestionKeepsTheChanges() {
        table_[0] = Alarm(kAlarmOnce, 9, 0, QStringLiteral("stored"));
        Open();
        Edit("AlarmText")->setText(QStringLiteral("edited"));
        Answer(QMessageBox::Cancel);
        // close() gives false when the dialog refuses, so Cancel must stop the closing as well as
        // the saving.
        QVERIFY(!dialog_->close());
        QCOMPARE(question_, QStringLiteral("Warning!|Alarm has changed.  Save Changes?"));
        QVERIFY(dialog_->isVisible());
        QCOMPARE(Edit("AlarmText")->text(), QStringLiteral("edited"));
        QVERIFY(dialog_->HasChanges());

        Answer(QMessageBox::Yes);
        QVERIFY(dialog_->close());
        // Yes stores the edit in the slot it came from and adds no second alarm.
        QCOMPARE(Texts(table_), QStringList({"edited"}));
    }

    void newAsksAndCancelStays() {
        table_[0] = Alarm(kAlarmOnce, 9, 0, QStringLiteral("stored"));
        Open();
        Edit("AlarmText")->setText(QStringLiteral("edited"));
        Answer(QMessageBox::Cancel);
        Find<QPushButton>("Button5")->click();
        QCOMPARE(dialog_->CurrentSlot(), 1);
        QCOMPARE(Edit("AlarmText")->text(), QStringLiteral("edited"));
        Answer(QMessageBox::No);
        Find<QPushButton>("Button5")->click();
        // No discards the edit and goes on to the blank alarm, so the table still holds the stored
        // text.
        QCOMPARE(dialog_->CurrentSlot(), -1);
        QCOMPARE(Texts(table_), QStringList({"stored"}));
    }

    void aFullTableRefusesANewAlarmAndSortsAnEditedOne() {
        // Six alarms an hour, ten minutes apart, fill all 50 slots in sorted order: index 0 is
        // 0:00, index 7 is 1:10 and index 49 is 8:10.
        for (int i = 0; i < 50; ++i)
            table_[i] = Alarm(kAlarmOnce, i / 6, (i % 6) * 10, QStringLiteral("alarm %1").arg(i + 1));
        Open();
        QCOMPARE(List()->count(), 50);
        Find<QPushButton>("Button5")->click();
        Edit("AlarmText")->setText(QStringLiteral("one too many"));
        // The click is sent as a mouse event so that the handler runs inside the application's
        // event delivery, where its error becomes an error box. click() would call the handler
        // straight from the test.
        QTest::mouseClick(Find<QPushButton>("SaveAlarmBtn"), Qt::LeftButton);
        QCOMPARE(TakeErrorBox(), QStringLiteral("All 50 alarm slots are in use."));
        QCOMPARE(UsedSlotCount(table_), 50);
        QCOMPARE(List()->count(), 50);
        QVERIFY(!Texts(table_).contains(QStringLiteral("one too many")));

        // The first alarm, moved to the end of the day, lands in slot 50; nothing is pushed out.
        List()->setCurrentRow(0);
        // Alarm 1 is at 12:00 AM, so 11 and p make it 11:00 PM, later than the 8:10 AM of alarm
        // 50. The others each move up one slot.
        Type("STimeHour", QStringLiteral("11"));
        Type("STimeAP", QStringLiteral("p"));
        Edit("AlarmText")->setFocus();
        Find<QPushButton>("SaveAlarmBtn")->click();
        QCOMPARE(UsedSlotCount(table_), 50);
        QCOMPARE(table_[49].AlarmText.Text(), QStringLiteral("alarm 1"));
        QCOMPARE(table_[0].AlarmText.Text(), QStringLiteral("alarm 2"));
        QCOMPARE(List()->currentRow(), 49);
        QCOMPARE(List()->count(), 50);
    }

    void aFailedSaveKeepsTheStoredVersion() {
        table_[0] = Alarm(kAlarmOnce, 9, 0, QStringLiteral("first"));
        table_[1] = Alarm(kAlarmOnce, 10, 0, QStringLiteral("second"));
        table_[2] = Alarm(kAlarmOnce, 11, 0, QStringLiteral("third"));
        // A copy of the table, since the dialog works on table_ itself and a partial save would
        // show there.
        const AlarmSlots before = table_;
        Open();
        List()->setCurrentRow(1);
        Edit("AlarmText")->setText(QStringLiteral("second, edited"));
        // The handler runs while the text is being typed, so the first error comes before the
        // field is left.
        Type("STimeMin", QStringLiteral("x"));
        QCOMPARE(TakeErrorBox(), QStringLiteral("'x' is not a valid integer value"));
        QCOMPARE(Edit("STimeMin")->text(), QStringLiteral("x"));
        Edit("AlarmText")->setFocus(); // leaving pads it, and the padded text fails again
        QCOMPARE(TakeErrorBox(), QStringLiteral("'0x' is not a valid integer value"));
        QTest::mouseClick(Find<QPushButton>("SaveAlarmBtn"), Qt::LeftButton);
        // The padding was not kept after its error, so the save sees the x as typed. It fails on
        // the whole time, before anything is stored.
        QCOMPARE(TakeErrorBox(), QStringLiteral("'10:x AM' is not a valid time"));
        QVERIFY(dialog_->isVisible());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(table_[i].ToBytes(), before[i].ToBytes());
        QCOMPARE(List()->count(), 3);
        // The list line must still be the one made from the stored alarm, without the edited text.
        QCOMPARE(List()->item(1)->text(), AlarmListLine(before[1]));
        QCOMPARE(dialog_->CurrentSlot(), 2);
    }

    void theTimeFieldsFollowTheirRulesInTheDialog() {
        Open();
        Type("STimeHour", QStringLiteral("7"));
        QCOMPARE(Edit("STimeHour")->text(), QStringLiteral("7")); // focused: unpadded
        Edit("STimeMin")->setFocus();
        QCOMPARE(Edit("STimeHour")->text(), QStringLiteral("07"));
        Type("STimeMin", QStringLiteral("59"));
        Type("STimeHour", QStringLiteral("11"));
        Type("STimeAP", QStringLiteral("AM"));
        Edit("STimeMin")->setFocus();
        // One step up from 11:59 AM carries through all three fields: the minutes wrap to 00, the
        // hour becomes 12 and AM turns to PM.
        QTest::keyClick(Edit("STimeMin"), Qt::Key_Up);
        QCOMPARE(Edit("STimeHour")->text() + ':' + Edit("STimeMin")->text() + ' ' + Edit("STimeAP")->text(),
                 QStringLiteral("12:00 PM"));
        Type("AMonth", QStringLiteral("2"));
        // The month is padded while it still has the focus, unlike the hour above.
        QCOMPARE(Edit("AMonth")->text(), QStringLiteral("02"));
        Type("ADay", QStringLiteral("30"));
        Edit("AYear")->setFocus(); // leaving the day: forward check
        // February 1996 has 29 days, so day 30 is set to 01. The month stays: February 1, 1996 was
        // a Thursday, as the next line checks, while March 1 was a Friday.
        QCOMPARE(Edit("ADay")->text(), QStringLiteral("01"));
        QCOMPARE(Find<QLabel>("ADayName")->text(), QStringLiteral("Thursday"));
        Find<QPushButton>("TodayBtn")->click();
        QCOMPARE(Edit("AMonth")->text() + Edit("ADay")->text() + Edit("AYear")->text(),
                 QStringLiteral("011596"));
        QVERIFY(Edit("AMonth")->hasFocus());
    }
};

int main(int argc, char** argv) {
    // The program's own application, so that errors in handlers reach the error box as they do in
    // the program.
    MivoraApplication app(argc, argv);
    // A fixed 96 dots per inch keeps font sizes in pixels, and so the measured column positions,
    // independent of the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Created after the application and so destroyed before it, as widgets must not outlive the
    // application object.
    TestAlarmSet test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarmset.moc"
