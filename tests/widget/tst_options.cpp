// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/paths.h"
#include "boxes.h"
#include "controls/anaclock.h"
#include "controls/panel.h"
#include "controls/syscolors.h"
#include "fakes.h"
#include "options/customcolors.h"
#include "options/macrokeycombo.h"
#include "options/optionrules.h"
#include "options/options.h"
#include "shell/placemnt.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace mivora;
using test::Choose;
using test::TakeErrorBox;

// Exercises the options dialog TOption, which is handed the settings, the hot key and its switch,
// edits a working copy and writes back when OK accepts it. A test sets the members, calls Open,
// finds controls by object name, works them with clicks and keys, and compares the working copy,
// the sample panel and the members. Error messages are fetched with TakeErrorBox, where an empty
// string means that none was shown. The fixture is renewed around each test: init restores the
// defaults and removes the files, and cleanup destroys the dialog ahead of the fake clock.
class TestOptions : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Ends with a slash, because ColorsPath puts the file name straight behind it.
    QString programDir_;
    ClockSettings settings_;
    // The high byte holds the modifiers and the low byte the key. 852 is 0x0354: the 0x03 of
    // Ctrl+Alt, as in 0x0359 for Ctrl+Alt+Y, with 0x54 for T.
    HotKeyCode hotKey_ = 852;
    bool useHotKey_ = true;
    std::unique_ptr<test::FakeClock> clock_;
    std::unique_ptr<TOption> dialog_;

    // Never returns null: a wrong name, or a control of another type under that name, ends the
    // program with a message, so callers use the result unchecked.
    template <typename T> T* Find(const char* name) const {
        T* w = dialog_->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    [[nodiscard]] TPanel* Sample() const { return Find<TPanel>("Sample"); }
    // Built from programDir_ at each call, so it follows a test that changes the member for a
    // while.
    [[nodiscard]] QString ColorsPath() const { return programDir_ + QLatin1String(kCustomColorsFileName); }

    // Set settings_, hotKey_ and useHotKey_ before this call, since the dialog takes its values
    // when it is built. The wait makes sure the window is on the screen before keys and focus are
    // tried.
    void Open() {
        dialog_ = std::make_unique<TOption>(settings_, hotKey_, useHotKey_, programDir_);
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    // click() does nothing on a disabled button, so a control has to be enabled by the earlier
    // steps.
    void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
    // Replaces the text one key at a time, so the dialog sees every stage of it.
    // longWavePathIsRefusedNotCut depends on that.
    void Type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Runs `inDialog` on the colour dialog once the button has opened it; the dialog is then
    // accepted, or cancelled when `accept` is false.
    void PickColor(const char* button, const std::function<void(QColorDialog*)>& inDialog,
                   bool accept = true) {
        // The click does not return until the colour dialog is closed, so the timer has to be
        // running first; it then fires inside the dialog's own event loop.
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [timer, inDialog, accept] {
            // Null until the dialog is up; the timer then simply tries again 10 ms later.
            auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Puts off the deletion until this handler has returned. A plain delete would destroy
            // the timer in the middle of its own signal.
            timer->deleteLater();
            inDialog(d);
            accept ? d->accept() : d->reject();
        });
        timer->start();
        Click(button);
    }

private Q_SLOTS:
    void initTestCase() {
        // Has to come before the first use of SettingsFilePath, so that the tests never touch the
        // user's own settings.
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        programDir_ = dir_.filePath(QStringLiteral("data")) + u'/';
        QDir().mkpath(programDir_);
    }
    void init() {
        clock_ = std::make_unique<test::FakeClock>();
        settings_ = ClockSettings();
        hotKey_ = 852;
        useHotKey_ = true;
        QFile::remove(SettingsFilePath());
        // Tests leave either a file or a folder under this name, so both forms are cleared: remove
        // deals with a file, removeRecursively with a folder and what is in it.
        QFile::remove(ColorsPath());
        QDir(ColorsPath()).removeRecursively();
    }
    // Takes a message that a failed test may have left open, so it cannot be mistaken for one of
    // the next test. The dialog goes before the clock because it may still need the time while it
    // closes.
    void cleanup() {
        TakeErrorBox();
        dialog_.reset();
        clock_.reset();
    }

    void showsTheStoredValues() {
        settings_.Digital = false;
        settings_.PlayVoice = false;
        settings_.HowOften = 15;
        settings_.PlayWave = true;
        settings_.WaveFile = QStringLiteral("/usr/share/sounds/chime.wav");
        settings_.BeforeAfter = 2;
        // The stored numbers are not list positions. 1 is Lowered and 2 is Raised, while the lists
        // used in okCopiesTheChangesBack have Raised at 0 and Lowered at 1.
        settings_.BevelOuter = 1;
        settings_.BevelInner = 2;
        settings_.BevelWidth = 4;
        settings_.BorderWidth = 3;
        settings_.FontStyle = QStringLiteral("BoldItalic");
        settings_.FontColor = clRed;
        settings_.DisplayColor = clYellow;
        settings_.FaceColor = clAqua;
        settings_.StayOnTop = true;
        settings_.ShowSec = true;
        settings_.TitleBarRes = false;
        settings_.AllWindows = 2;
        settings_.BalloonHints = false;
        hotKey_ = 0x0359; // Ctrl+Alt+Y
        useHotKey_ = false;
        Open();
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Program Options"));
        QVERIFY(!Find<QCheckBox>("PlayVoice")->isChecked());
        QCOMPARE(Find<QComboBox>("ComboBox1")->currentText(), QStringLiteral("15"));
        QVERIFY(!Find<QCheckBox>("CheckBox2")->isChecked());
        QVERIFY(!Find<TMacroKeyComboBox>("MacroKeyComboBox1")->isEnabled());
        QCOMPARE(Find<TMacroKeyComboBox>("MacroKeyComboBox1")->currentText(), QStringLiteral("Ctrl+Alt+Y"));
        QVERIFY(Find<QCheckBox>("PlayWave")->isChecked());
        QCOMPARE(Find<QLineEdit>("WaveFileName")->text(), settings_.WaveFile);
        QVERIFY(Find<QRadioButton>("AfterBtn")->isChecked());
        QVERIFY(Find<QRadioButton>("RadioButton2")->isChecked());
        // Asks whether the face would show if the sample did, so the answer does not depend on
        // which tab is in front.
        QVERIFY(Find<TAnalogClock>("AnalogClock1")->isVisibleTo(Sample()));
        QCOMPARE(Find<QComboBox>("BevelOutside")->currentText(), QStringLiteral("Lowered"));
        QCOMPARE(Find<QComboBox>("BevelInside")->currentText(), QStringLiteral("Raised"));
        QCOMPARE(Find<QSpinBox>("BevelWidth")->value(), 4);
        QCOMPARE(Find<QSpinBox>("BorderWidth")->value(), 3);
        QCOMPARE(Find<QComboBox>("FontStyle")->currentText(), QStringLiteral("BoldItalic"));
        QVERIFY(Sample()->font().bold() && Sample()->font().italic());
        QCOMPARE(Sample()->Caption(), QStringLiteral("12:12 PM"));
        QCOMPARE(Sample()->FontColor(), QColor(Qt::red));
        QCOMPARE(Sample()->Color(), QColor(Qt::yellow));
        // The font colour has a second use: it also paints the hands of the analog face.
        QCOMPARE(Find<TAnalogClock>("AnalogClock1")->HandsColor(), clRed);
        QCOMPARE(Find<TAnalogClock>("AnalogClock1")->FaceColor(), clAqua);
        QVERIFY(Find<QCheckBox>("StayOnTop")->isChecked());
        QVERIFY(Find<QCheckBox>("ShowSec")->isChecked());
        QVERIFY(!Find<QCheckBox>("TitleRes")->isChecked());
        QVERIFY(!Find<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(Find<QRadioButton>("ParentWin")->isChecked());
        // Showing them has changed nothing.
        ClockSettings expected = settings_;
        // Opening sets ScaleHeight to the height of the sample, so this field is brought into line
        // before the whole structures are compared.
        expected.ScaleHeight = std::int16_t(Sample()->height());
        QCOMPARE(dialog_->WorkingCopy(), expected);
    }

    // An interval the list does not offer, a key the chooser does not offer and a font the machine
    // does not have: each is shown as far as it can be (the font by the one that draws in its
    // place) and kept by OK.
    void valuesTheDialogCannotShowAreKept() {
        settings_.HowOften = 7;
        settings_.FontName = QStringLiteral("Mivora Missing Serif");
        // The test means something only while no such font is installed, so that is checked first.
        QVERIFY(!QFontDatabase::families().contains(settings_.FontName));
        hotKey_ = 0x0141; // Ctrl+A: letters are offered only with two modifiers
        Open();
        QCOMPARE(Find<QComboBox>("ComboBox1")->currentIndex(), -1);
        QCOMPARE(Find<QComboBox>("ComboBox1")->placeholderText(), QStringLiteral("ComboBox1"));
        auto* chooser = Find<TMacroKeyComboBox>("MacroKeyComboBox1");
        QCOMPARE(chooser->currentIndex(), -1);
        QCOMPARE(chooser->placeholderText(), QStringLiteral("Ctrl+A"));
        auto* name = Find<QComboBox>("FontName");
        // QFontInfo tells which family is really drawn. It is asked here and not written down,
        // since the substitute depends on the machine.
        const QString drawnBy = QFontInfo(QFont(settings_.FontName)).family();
        QVERIFY(name->findText(drawnBy) >= 0);
        QCOMPARE(name->currentText(), drawnBy);
        Click("OKBtn");
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
        QCOMPARE(settings_.HowOften, 7);
        QCOMPARE(settings_.FontName, QStringLiteral("Mivora Missing Serif"));
        QCOMPARE(hotKey_, HotKeyCode(0x0141));
    }

    // The default face is not installed: the list shows the metric stand-in the package brings,
    // once, and OK keeps the name the user has.
    void theDefaultFaceShownByItsStandIn() {
        QCOMPARE(settings_.FontName, QStringLiteral("Times New Roman"));
        QVERIFY(!QFontDatabase::hasFamily(settings_.FontName));
        Open();
        auto* name = Find<QComboBox>("FontName");
        QCOMPARE(name->currentText(), QStringLiteral("Liberation Serif"));
        QStringList items;
        for (int i = 0; i < name->count(); ++i)
            items.append(name->itemText(i));
        QCOMPARE(items.count(QStringLiteral("Liberation Serif")), 1);
        // Qt adds the foundry in square brackets when several foundries offer a family, so a
        // bracket would mean that such a raw name reached the list.
        QVERIFY(!items.join(QLatin1Char('|')).contains(QLatin1Char('[')));
        Click("OKBtn");
        QCOMPARE(settings_.FontName, QStringLiteral("Times New Roman"));
    }

    void okCopiesTheChangesBack() {
        Open();
        Click("PlayVoice");
        // Position 4 is the interval of 30 expected below.
        Choose(Find<QComboBox>("ComboBox1"), 4);
        auto* chooser = Find<TMacroKeyComboBox>("MacroKeyComboBox1");
        // The chooser takes the combination from a key press, so it gets the focus first.
        chooser->setFocus();
        QTest::keyClick(chooser, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
        Click("PlayWave");
        Type(Find<QLineEdit>("WaveFileName"), QStringLiteral("/tmp/tea.wav"));
        Click("AfterBtn");
        Click("RadioButton2");
        Choose(Find<QComboBox>("BevelOutside"), 1); // Lowered
        Choose(Find<QComboBox>("BevelInside"), 0);  // Raised
        // Types into the line edit inside the spin box, the way a user would.
        Type(Find<QSpinBox>("BorderWidth")->findChild<QLineEdit*>(), QStringLiteral("7"));
        Click("StayOnTop");
        Click("ShowSec");
        Click("TitleClock");
        Click("ParentWin");
        Click("CheckBox2");

        // Taken before OK, with the changed fields set by hand. As whole structures are compared,
        // a field that OK altered without being asked would show as well.
        ClockSettings expected = settings_;
        expected.PlayVoice = false;
        expected.HowOften = 30;
        expected.PlayWave = true;
        expected.WaveFile = QStringLiteral("/tmp/tea.wav");
        expected.BeforeAfter = 2;
        expected.Digital = false;
        expected.BevelOuter = 1;
        expected.BevelInner = 2;
        expected.BorderWidth = 7;
        expected.StayOnTop = true;
        expected.ShowSec = true;
        expected.TitleBarClock = false;
        expected.AllWindows = 2;
        expected.ScaleHeight = std::int16_t(Sample()->height());
        Click("OKBtn");
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
        QCOMPARE(settings_, expected);
        // The new key is copied back although its use was switched off in the same session; key
        // and switch are separate values.
        QCOMPARE(hotKey_, HotKeyCode(0x0359));
        QVERIFY(!useHotKey_);
    }

    void cancelCopiesNothing() {
        const ClockSettings before = settings_;
        Open();
        Click("PlayVoice");
        Choose(Find<QComboBox>("ComboBox1"), 5);
        Click("RadioButton2");
        Click("CheckBox2");
        Click("CancelBtn");
        QCOMPARE(dialog_->result(), int(QDialog::Rejected));
        // Proves that the clicks did reach the working copy, so the unchanged settings below are
        // the work of Cancel.
        QVERIFY(!dialog_->WorkingCopy().PlayVoice);
        QCOMPARE(settings_, before);
        QVERIFY(useHotKey_);
        // No colour was picked, so nothing had a reason to create the colours file.
        QVERIFY(!QFile::exists(ColorsPath()));
    }

    // firstShown is the first custom colour on offer when the colour dialog opens, firstWritten
    // the first line of the file afterwards. The damaged file must give its comment line back, so
    // writing keeps more than the colours.
    void pickedColourThenCancel_data() {
        QTest::addColumn<QString>("fixture"); // empty: no file yet
        QTest::addColumn<QColor>("firstShown");
        QTest::addColumn<QByteArray>("firstWritten");
        QTest::newRow("no file: 16 lines after the first colour")
            << QString() << QColor(Qt::white) << QByteArray("ColorA=FFFFFFFF");
        QTest::newRow("a damaged file opens the dialog anyway and is written whole")
            << QStringLiteral(FIXTURE_DIR "/cstmcol/damaged.Str") << QColor(Qt::red)
            << QByteArray("; colours picked on another machine");
    }
    void pickedColourThenCancel() {
        QFETCH(QString, fixture);
        QFETCH(QColor, firstShown);
        QFETCH(QByteArray, firstWritten);
        if (!fixture.isEmpty())
            QVERIFY(QFile::copy(fixture, ColorsPath()));
        Open();
        QColor shown;
        PickColor("FontColorBtn", [&](QColorDialog* d) {
            // Custom colours are static in QColorDialog and shared by the whole program. Slot 0 is
            // read inside the dialog, after the button has filled the slots from the file.
            shown = QColorDialog::customColor(0);
            QColorDialog::setCustomColor(2, QColor(0x12, 0x34, 0x56));
            d->setCurrentColor(QColor(0, 128, 0));
        });
        QCOMPARE(shown, firstShown);
        QCOMPARE(Sample()->FontColor(), QColor(0, 128, 0));
        // The tick marks follow the font colour too, like the hands.
        QCOMPARE(Find<TAnalogClock>("AnalogClock1")->TickColor(), clGreen);
        QCOMPARE(dialog_->WorkingCopy().FontColor, clGreen);

        // Splitting at the line feed leaves the carriage return on each line, which is why the
        // checks expect it. The part behind the last line feed is empty and is let through below.
        const QList<QByteArray> lines = test::ReadFile(ColorsPath()).split('\n');
        QCOMPARE(lines.first(), firstWritten + '\r');
        // Slot 2 is the third colour, hence the letter C. The value is written blue first: red 12,
        // green 34 and blue 56 become 563412.
        QVERIFY(lines.contains("ColorC=563412\r"));
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const QByteArray& l) { return l.startsWith("Color"); }),
                 16);
        for (const QByteArray& l : lines)
            QVERIFY2(l.isEmpty() || l.endsWith('\r'), l.constData());

        // Cancel gives up the font colour but not the palette: the custom colours were written
        // when the colour dialog was accepted and stay on disk.
        Click("CancelBtn");
        QCOMPARE(settings_.FontColor, ClockSettings().FontColor);
        QVERIFY(test::ReadFile(ColorsPath()).contains("ColorC=563412\r\n"));
    }

    void cancelledColourDialogChangesNothing() {
        Open();
        // The colour is set in the dialog before it is rejected, so a handler that ignored the
        // result would be caught.
        PickColor(
            "BackColorBtn", [](QColorDialog* d) { d->setCurrentColor(Qt::blue); }, false);
        QCOMPARE(dialog_->WorkingCopy().DisplayColor, ClockSettings().DisplayColor);
        QVERIFY(!QFile::exists(ColorsPath()));
    }

    // A colours file that cannot be written is said once; the colour stays applied.
    void unwritableColoursFile() {
        const QString programDir = programDir_;
        // This folder is never made, so creating a file in it must fail.
        programDir_ = dir_.filePath(QStringLiteral("gone")) + u'/';
        settings_.Digital = false;
        Open();
        PickColor("Button1", [](QColorDialog* d) { d->setCurrentColor(Qt::blue); });
        QCOMPARE(TakeErrorBox(), QStringLiteral("Cannot create file %1").arg(ColorsPath()));
        // Put back after the message check, since ColorsPath builds the expected name from the
        // changed folder. initTestCase runs once, so later tests need the old value again.
        programDir_ = programDir;
        QCOMPARE(dialog_->WorkingCopy().FaceColor, clBlue);
        QCOMPARE(Find<TAnalogClock>("AnalogClock1")->FaceColor(), clBlue);
        PickColor("BackColorBtn", [](QColorDialog* d) { d->setCurrentColor(Qt::red); });
        // The second colour meets the same trouble without a second message.
        QCOMPARE(TakeErrorBox(), QString());
        QCOMPARE(dialog_->WorkingCopy().DisplayColor, clRed);
    }

    // One that cannot be read is said once and never written over; the colours still apply.
    void unreadableColoursFileIsKept() {
        // A folder stands where the file should be, so it cannot be opened as one. The inner
        // folder keeps it from being empty, so a simple removal would fail, and its presence at
        // the end shows that nothing was replaced.
        QVERIFY(QDir().mkpath(ColorsPath() + QStringLiteral("/inside")));
        Open();
        PickColor("FontColorBtn", [](QColorDialog* d) { d->setCurrentColor(Qt::blue); });
        QCOMPARE(TakeErrorBox(), QStringLiteral("Cannot open file %1").arg(ColorsPath()));
        QCOMPARE(dialog_->WorkingCopy().FontColor, clBlue);
        PickColor("BackColorBtn", [](QColorDialog* d) { d->setCurrentColor(Qt::red); });
        QCOMPARE(TakeErrorBox(), QString());
        QCOMPARE(dialog_->WorkingCopy().DisplayColor, clRed);
        QVERIFY(QFileInfo(ColorsPath() + QStringLiteral("/inside")).isDir());
    }

    void displayModeSwitchesTheControls() {
        Open();
        auto* face = Find<QPushButton>("Button1");
        auto* name = Find<QComboBox>("FontName");
        // Opened in the digital mode, no click rule has run: the design's "Face" is enabled.
        QVERIFY(face->isEnabled());
        QVERIFY(name->isEnabled());
        Click("RadioButton2");
        QVERIFY(face->isEnabled());
        QVERIFY(!name->isEnabled() && !Find<QComboBox>("FontStyle")->isEnabled());
        QVERIFY(Find<TAnalogClock>("AnalogClock1")->isVisibleTo(Sample()));
        // The click handlers do the enabling, so digital mode reached by a click differs from
        // digital mode at opening: Face is now disabled.
        Click("RadioButton1");
        QVERIFY(!face->isEnabled());
        QVERIFY(name->isEnabled());
        QVERIFY(!Find<TAnalogClock>("AnalogClock1")->isVisibleTo(Sample()));
        QVERIFY(dialog_->WorkingCopy().Digital);
    }

    // The last argument of SampleFontHeight says whether both bevels are present. It is false
    // while both are 0 and true once an outer and an inner one are chosen. Picking a font follows
    // another rule, PickedFontHeight, which looks at the height alone.
    void sampleFontFitsTheSample() {
        settings_.BevelOuter = 0;
        settings_.BevelInner = 0;
        settings_.BevelWidth = 5;
        settings_.BorderWidth = 5;
        Open();
        const int h = Sample()->height();
        QCOMPARE(Sample()->FontHeight(), SampleFontHeight(h, 5, 5, false));
        Choose(Find<QComboBox>("BevelOutside"), 0);
        Choose(Find<QComboBox>("BevelInside"), 1);
        QCOMPARE(Sample()->FontHeight(), SampleFontHeight(h, 5, 5, true));
        auto* name = Find<QComboBox>("FontName");
        QVERIFY(name->count() > 0);
        Choose(name, 0);
        QCOMPARE(Sample()->FontHeight(), PickedFontHeight(h));
        QCOMPARE(Sample()->font().family(), name->itemText(0));
        // The name in the settings holds at most 40 characters, so a longer family name is cut.
        QCOMPARE(dialog_->WorkingCopy().FontName, name->itemText(0).left(40));
    }

    // Retyping a width raises nothing while it is typed; what is typed takes effect at once, and
    // leaving the field brings it within the widths that leave the time a third of the face.
    void widthFields() {
        settings_.BevelWidth = 4; // one bevel, "Raised" outside, no border
        Open();
        // Focus changes are delivered in the active window, and the check on leaving a field
        // depends on them.
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        auto* spin = Find<QSpinBox>("BevelWidth");
        auto* edit = spin->findChild<QLineEdit*>();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(TakeErrorBox(), QString());
        QVERIFY(edit->hasFocus()); // the next keys are the field's
        // An empty field is no number, so the last valid width stays in force.
        QCOMPARE(dialog_->WorkingCopy().BevelWidth, 4);
        QTest::keyClicks(edit, QStringLiteral("999"));
        QCOMPARE(dialog_->WorkingCopy().BevelWidth, 999); // takes effect as typed
        QCOMPARE(Sample()->BevelWidth(), 999);
        Find<QCheckBox>("StayOnTop")->setFocus(); // leaving the field
        // The limit for no border and a single bevel; the third argument tells whether both bevels
        // are drawn.
        const int oneBevel = MaxBevelWidth(kWidthsPanelHeight, 0, false);
        QTRY_COMPARE(spin->value(), oneBevel);
        QCOMPARE(dialog_->WorkingCopy().BevelWidth, oneBevel);
        QCOMPARE(Find<QLabel>("BevelWidthLimit")->text(), QStringLiteral("Bevel \u2264 %1").arg(oneBevel));
        QCOMPARE(TakeErrorBox(), QString());
        // Both bevels take twice the room: the width gives way, and so does the border's limit.
        Choose(Find<QComboBox>("BevelInside"), 0);
        const int bothBevels = MaxBevelWidth(kWidthsPanelHeight, 0, true);
        QCOMPARE(spin->value(), bothBevels);
        QCOMPARE(Find<QLabel>("BevelWidthLimit")->text(), QStringLiteral("Bevel \u2264 %1").arg(bothBevels));
        // The width was brought down to the most that two bevels allow, which uses up the room, so
        // no border can be added.
        QCOMPARE(Find<QSpinBox>("BorderWidth")->value(), 0);
        QCOMPARE(Find<QLabel>("BorderWidthLimit")->text(), QStringLiteral("Border \u2264 0"));
        // Left empty: said when it is left, and the field shows the width in force.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(TakeErrorBox(), QString());
        // Moving the focus is what starts the check; emptying the field alone showed no message
        // just above.
        Find<QCheckBox>("StayOnTop")->setFocus();
        QCOMPARE(TakeErrorBox(), QStringLiteral("'' is not a valid integer value"));
        QCOMPARE(spin->value(), bothBevels);
        QCOMPARE(dialog_->WorkingCopy().BevelWidth, bothBevels);
    }

    // OK checks the width fields: one left empty (Return pressed in it) keeps the dialog open; a
    // stored width beyond the limits is brought within them.
    void okChecksTheWidths() {
        // Too large for the limits on purpose. It stays untouched while OK is refused and is
        // brought down when OK succeeds.
        settings_.BorderWidth = 50;
        Open();
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        auto* edit = Find<QSpinBox>("BevelWidth")->findChild<QLineEdit*>();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Return presses OK while the focus is still in the field, so the check cannot wait for
        // the focus to leave.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(TakeErrorBox(), QStringLiteral("'' is not a valid integer value"));
        QVERIFY(dialog_->isVisible());
        QCOMPARE(settings_.BorderWidth, 50);
        QTest::keyClicks(edit, QStringLiteral("2"));
        Click("OKBtn");
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
        QCOMPARE(settings_.BevelWidth, 2);
        // The border limit depends on the bevel just typed, so it is worked out with 2 and not
        // with the default width.
        QCOMPARE(settings_.BorderWidth, MaxBorderWidth(kWidthsPanelHeight, 2, false));
        QVERIFY(SampleFontHeight(kWidthsPanelHeight, settings_.BorderWidth, 2, false) >=
                kWidthsPanelHeight / 3);
    }

    void longWavePathIsRefusedNotCut() {
        settings_.WaveFile = QStringLiteral("/home/user/chime.wav");
        Open();
        // One slash, 110 letters and the 4 of the ending make 115 characters, more than the 100
        // that the setting holds.
        const QString longPath = u'/' + QString(110, u'w') + QStringLiteral(".wav");
        Type(Find<QLineEdit>("WaveFileName"), longPath);
        // The text arrives key by key, so the working copy follows it up to 100 characters and
        // then stops. The shortened path must not be what OK saves.
        QCOMPARE(dialog_->WorkingCopy().WaveFile, longPath.left(100)); // the last text that fit
        Click("OKBtn");
        QVERIFY(TakeErrorBox().contains(longPath));
        QVERIFY(dialog_->isVisible());
        QCOMPARE(settings_.WaveFile, QStringLiteral("/home/user/chime.wav"));
        Type(Find<QLineEdit>("WaveFileName"), QStringLiteral("/tmp/short.wav"));
        Click("OKBtn");
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
        QCOMPARE(settings_.WaveFile, QStringLiteral("/tmp/short.wav"));
    }

    void placement_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<bool>("restored");
        QTest::newRow("where the user left it") << QPoint(40, 30) << true;
        QTest::newRow("off every screen: ignored") << QPoint(5000, 4000) << false;
    }
    void placement() {
        QFETCH(QPoint, stored);
        QFETCH(bool, restored);
        {
            // The block saves the file and lets go of it before the dialog is opened. The stored
            // right and bottom edges lie 418 and 284 beyond the corner.
            ProfileFile f(SettingsFilePath());
            WindowPlacement p;
            p.NormPosL = std::int16_t(stored.x());
            p.NormPosT = std::int16_t(stored.y());
            p.NormPosR = std::int16_t(stored.x() + 418);
            p.NormPosB = std::int16_t(stored.y() + 284);
            WritePlacement(f, QStringLiteral("Option"), p);
            QVERIFY(f.Save());
        }
        Open();
        // One comparison serves both rows: the corner has to match when the place is restored and
        // has to differ when it is ignored.
        QCOMPARE(dialog_->geometry().topLeft() == stored, restored);
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(dialog_->geometry()));
        dialog_->setGeometry(60, 50, dialog_->width(), dialog_->height());
        // Destroying the dialog is what stores its place, so the file is read after this.
        dialog_.reset();
        const WindowPlacement saved =
            ReadPlacement(ProfileFile(SettingsFilePath()), QStringLiteral("Option"));
        QCOMPARE(QPoint(saved.NormPosL, saved.NormPosT), QPoint(60, 50));
    }

    // The codes follow from the two bytes. Shift is 0x04 and Ctrl 0x01, so Ctrl+Shift is 0x05, and
    // 0x39 for the 9 makes 0x0539. F1 is 0x70 and F5 lies four higher, so Shift+F5 is 0x0474.
    void keyChooserTakesOfferedCombinations() {
        Open();
        auto* chooser = Find<TMacroKeyComboBox>("MacroKeyComboBox1");
        chooser->setFocus();
        QTest::keyClick(chooser, Qt::Key_F5, Qt::ShiftModifier);
        QCOMPARE(chooser->Key(), HotKeyCode(0x0474));
        QCOMPARE(chooser->currentText(), QStringLiteral("Shift+F5"));
        QTest::keyClick(chooser, Qt::Key_A, Qt::ControlModifier); // not offered: not taken
        // The refused key leaves the earlier choice standing instead of clearing it.
        QCOMPARE(chooser->Key(), HotKeyCode(0x0474));
        QTest::keyClick(chooser, Qt::Key_F1); // the dialog's help key, but offered
        QCOMPARE(chooser->Key(), HotKeyCode(0x0070));
        Choose(chooser, chooser->findText(QStringLiteral("Ctrl+Shift+9")));
        QCOMPARE(chooser->Key(), HotKeyCode(0x0539));
    }
};

// Makes this a program of its own, with a main that creates the QApplication the widgets need. The
// included moc file holds the meta-object code through which QtTest finds the slots.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
