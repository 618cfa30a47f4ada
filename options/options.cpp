// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "controls/tabchain.h"

#include "base/paths.h"
#include "base/speech.h"
#include "controls/anaclock.h"
#include "controls/designlayout.h"
#include "controls/dialogs.h"
#include "controls/panel.h"
#include "controls/syscolors.h"
#include "engine/announcer.h"
#include "engine/voicepack.h"
#include "help/help.h"
#include "options/customcolors.h"
#include "options/macrokeycombo.h"
#include "options/optionrules.h"
#include "shell/errorbox.h"
#include "shell/placemnt.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace mivora {

// A width field: a number typed takes effect at once, also outside its range; leaving the field
// (or Return) brings the value into kMinWidth..Limit(), and that change runs the field's rule
// again. The arrows stay within that range. Any stored 16-bit value is shown as it is. A text that
// is no number yet (the field emptied to type another) waits: it is checked when the field is
// left, and on OK.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent) : QSpinBox(parent) {
        // The range is that of a 16-bit number, so a stored width of 150 is shown and not cut to
        // 100 on loading. The narrower limits are applied by stepBy and BringWithin.
        setRange(-32768, 32767);
        // editingFinished comes on Return and when the focus is lost, so a number typed too large
        // stands until then.
        connect(this, &QAbstractSpinBox::editingFinished, this, &TSpinEdit::BringIntoRange);
        // The spin box tells of a value set from code, its editor of the text typed.
        connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::Report);
        // One edit can reach Report by both signals with the same text; Report remembers the last
        // one and passes it on once.
        connect(this, &QSpinBox::textChanged, this, &TSpinEdit::Report);
    }
    // The sum is clamped, not the starting value: from 150 with a limit of 22 a single step down
    // lands on 22, and from -5 a step up lands on 0.
    void stepBy(int steps) override { setValue(std::clamp(value() + steps, kMinWidth, limit_)); }
    [[nodiscard]] int Limit() const { return limit_; }
    void SetLimit(int limit) {
        // The value is left alone here, even where it is above the new limit. BringWithin brings
        // it down when the field is left, when a bevel is changed, or on OK.
        limit_ = limit;
        update(); // the arrows
    }
    // The text as typed, which the spin box itself puts back to its value when it is left.
    [[nodiscard]] QString Typed() const { return lineEdit()->text(); }
    // The limit must not be below kMinWidth, as std::clamp needs its bounds in order;
    // MaxBevelWidth and MaxBorderWidth give at least 0. A value that changes runs Change, and
    // through it WidthChange.
    void BringWithin(int limit) { setValue(std::clamp(value(), kMinWidth, limit)); }

Q_SIGNALS:
    // Sent with text that ReadWidth accepts, but the number may still lie outside the limits.
    void Change(const QString& text);
    // Left holding a text that is no number; the field then shows the width in force again.
    void Refused(const QString& message);

protected:
    // The arrows compare the value with the limits rather than with the spin box's own wide range.
    // A value above the limit can still go down and one below 0 can still go up.
    [[nodiscard]] StepEnabled stepEnabled() const override {
        StepEnabled e = StepNone;
        if (value() > kMinWidth)
            e |= StepDownEnabled;
        if (value() < limit_)
            e |= StepUpEnabled;
        return e;
    }
    void focusOutEvent(QFocusEvent* event) override {
        // The text has to be read before the base class handles the event, because that puts the
        // last number back into the field and the refused text would be gone.
        const WidthReading typed = ReadWidth(Typed());
        QSpinBox::focusOutEvent(event);
        // Another window or a menu taking the focus is not leaving the field.
        if (!typed.width && event->reason() != Qt::ActiveWindowFocusReason &&
            event->reason() != Qt::PopupFocusReason)
            Q_EMIT Refused(typed.error);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Return with no number in the field goes to the dialog as it is typed, so that OK reports it.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !ReadWidth(Typed()).width) {
            // An ignored key goes on to the dialog, where Return presses the default button, and
            // OKBtnClick then finds the text and shows the message.
            event->ignore();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }

private:
    void BringIntoRange() { BringWithin(limit_); }
    void Report(const QString& text) {
        // An emptied field does not clear reported_. Typing 5, deleting it and typing 5 again
        // sends Change once, which is enough because the working copy still holds 5.
        if (text == reported_ || !ReadWidth(text).width)
            return;
        reported_ = text;
        Q_EMIT Change(text);
    }

    // The text last sent with Change, by which Report drops repeats.
    QString reported_;
    int limit_ = kMaxWidth;
};

namespace {

constexpr int kVoiceHelp = 2, kDisplayHelp = 8, kControlHelp = 17;
constexpr int kOpenDialogHelp = 7, kColorDialogHelp = 16;
const QString kSampleText = QStringLiteral("12:12 PM");

// The placement of a dialog that must never open where it cannot be reached: a stored rectangle
// that lies off every screen (a monitor unplugged since) leaves the dialog where Qt puts it.
class TReachablePlacement : public TPlacement {
    Q_OBJECT
public:
    using TPlacement::TPlacement;
    void RestorePlacement() override {
        // The stored rectangle is read here just to test it; the base class does the restoring. An
        // empty rectangle fails the test as well, so the dialog then opens where Qt puts it.
        const WindowPlacement p = ReadPlacement(ProfileFile(SettingsFilePath()), Section);
        // The placement holds edges while QRect wants a width and a height: left 100 and right 500
        // make a width of 400.
        const QRect stored(p.NormPosL, p.NormPosT, p.NormPosR - p.NormPosL, p.NormPosB - p.NormPosT);
        QList<QRect> screens;
        for (const QScreen* s : QGuiApplication::screens())
            screens.append(s->availableGeometry());
        if (ReachableOnScreens(stored, screens))
            TPlacement::RestorePlacement();
    }
};

// The widest caption of the dialog, in the bold caption font, and the design units it has.
double LayoutScale(const QFont& font) {
    return DesignScale(font, QStringLiteral("Title Bar Resources"), 118.0);
}

// F1 and a Help button for the dialogs the options open, where the dialog has a button row.
void AddHelp(QDialog* dialog, int topic) {
    // The key works without a button row; the Help button is added where findChild finds one, so
    // the dialog's own buttons must exist by now.
    InstallHelpKey(dialog, topic);
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        QPushButton* help = box->addButton(QDialogButtonBox::Help);
        // The dialog is the context of the connection, so the pointer held by the lambda is not
        // used after the dialog is gone.
        QObject::connect(help, &QPushButton::clicked, dialog,
                         [dialog, topic] { OpenHelpTopic(topic, dialog); });
    }
}

// The setting holds 100 characters and a cut path names another file: the path is refused instead.
void RefuseWavePath(const QString& path) {
    ShowErrorBox(
        QStringLiteral("The wave file's path is longer than %1 characters, so it cannot be kept:\n%2")
            .arg(kMaxWaveFile)
            .arg(path));
}

} // namespace

// The settings, the hot key and its switch are kept as references to the caller's own variables,
// so those must outlive the dialog. They are written in OKBtnClick; until then edits go to Working
// or stay in the controls.
TOption::TOption(ClockSettings& settings, HotKeyCode& hotKey, bool& useHotKey, QString programDir,
                 QWidget* parent)
    : QDialog(parent), settings_(settings), hotKey_(hotKey), useHotKey_(useHotKey),
      programDir_(std::move(programDir)) {
    setObjectName(QStringLiteral("Option"));
    setWindowTitle(QStringLiteral("Program Options"));
    // The pages come first: the help key below asks TabbedNotebook1 for its current page, and the
    // topic therefore follows the page shown at the time.
    CreateControls();
    Placement1 = new TReachablePlacement(this, QStringLiteral("Option"));
    Placement1->setObjectName(QStringLiteral("Placement1"));
    InstallHelpKey(this, [this] { return HelpContextOf(TabbedNotebook1->currentWidget(), 0); });
}

// The dialog and its controls still exist while this body runs, so its placement can still be
// saved here.
TOption::~TOption() {
    // Nothing may leave a destructor: a placement that cannot be written shows its box or nothing.
    Guarded([this] { FormDestroy(); });
}

void TOption::CreateControls() {
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The dialog's font has to be set before the pages are made, because each page method works
    // out its scale from font(). With another font there, the controls would not match the window
    // size set below.
    setFont(bold);
    const DesignLayout b(LayoutScale(bold));
    setFixedSize(b.S(418), b.S(284));

    TabbedNotebook1 = b.Add<QTabWidget>(this, "TabbedNotebook1", b.R(4, 4, 328, 276));
    // One row makes one page: its object name, its caption, its help topic and the method that
    // fills it. The order of the rows is the order of the tabs.
    const struct {
        const char* name;
        const char* caption;
        int help;
        void (TOption::*create)(QWidget*);
    } pages[] = {
        {"VoicePage", "Voice / Wav", kVoiceHelp, &TOption::CreateVoicePage},
        {"DisplayPage", "Display", kDisplayHelp, &TOption::CreateDisplayPage},
        {"ControlPage", "Control", kControlHelp, &TOption::CreateControlPage},
        {"VoiceChoicePage", "Voice Choice", kVoiceHelp, &TOption::CreateVoiceChoicePage},
    };
    for (const auto& p : pages) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(p.name));
        SetHelpContext(page, p.help);
        // The page joins the notebook before its controls are made, so it has a parent and its
        // bold font by the time CreateDisplayPage reads page->font().
        TabbedNotebook1->addTab(page, QLatin1String(p.caption));
        (this->*p.create)(page);
    }

    // Connected after the loop because adding the first page already makes it current.
    // NotebookPageChange reads VoiceSourceGroup, which the last of the pages creates.
    connect(TabbedNotebook1, &QTabWidget::currentChanged, this, &TOption::NotebookPageChange);

    OKBtn = b.Add<QPushButton>(this, "OKBtn", b.R(338, 30, 75, 25), QStringLiteral("OK"));
    // As the default button it gets the Return that a width field passes on when it holds no
    // number.
    OKBtn->setDefault(true);
    CancelBtn = b.Add<QPushButton>(this, "CancelBtn", b.R(338, 62, 75, 25), QStringLiteral("Cancel"));
    HelpBtn = b.Add<QPushButton>(this, "HelpBtn", b.R(338, 94, 75, 25), QStringLiteral("Help"));
    connect(OKBtn, &QPushButton::clicked, this, &TOption::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TOption::HelpBtnClick);
    // Comes last, when the controls it chains have been made.
    ChainTabsByLayout(this);
}

void TOption::CreateVoicePage(QWidget* page) {
    const DesignLayout b(LayoutScale(font()));
    PlayVoice = b.Add<QCheckBox>(page, "PlayVoice", b.R(10, 10, 110, 17), QStringLiteral("Play &Voice"), 1,
                                 "Announce the time at given interval");
    IntervalLabel =
        b.Add<QLabel>(page, "IntervalLabel", b.R(130, 11, 100, 15), QStringLiteral("&Minute intervals"));
    IntervalList = b.Add<QComboBox>(page, "ComboBox1", b.R(236, 8, 70, 21));
    // The items come from the array that IntervalOfIndex reads, so an item's index can be turned
    // back into minutes.
    IntervalList->addItems(IntervalItems());
    IntervalList->setPlaceholderText(QStringLiteral("ComboBox1"));
    // Nothing is selected until FormShow. A stored interval that is not offered also selects
    // nothing, and the placeholder text shows in its place.
    IntervalList->setCurrentIndex(-1);
    IntervalLabel->setBuddy(IntervalList);

    HotKeyGroup =
        b.Add<QGroupBox>(page, "HotKeyGroup", b.R(10, 36, 296, 54), QStringLiteral("Voice Hot Key"));
    HotKeyEnabledBox =
        b.Add<QCheckBox>(HotKeyGroup, "CheckBox2", b.R(10, 24, 76, 17), QStringLiteral("&Enabled"));
    MacroKeyComboBox1 = b.Add<TMacroKeyComboBox>(HotKeyGroup, "MacroKeyComboBox1", b.R(92, 22, 194, 21));

    PlayWave = b.Add<QCheckBox>(page, "PlayWave", b.R(10, 102, 150, 17), QStringLiteral("Play &Wave File"), 4,
                                "Play the selected wave file at the above intervals");
    WaveFileName = b.Add<QLineEdit>(page, "WaveFileName", b.R(10, 126, 220, 21), {}, 5,
                                    "WAVE file to be played at above interval");
    BrowseWaveButton = b.Add<QPushButton>(page, "Button2", b.R(236, 124, 70, 25), QStringLiteral("&Browse"),
                                          5, "Choose the WAVE file to be played");
    BeforeBtn = b.Add<QRadioButton>(page, "BeforeBtn", b.R(10, 160, 130, 17), QStringLiteral("Be&fore Voice"),
                                    6, "Play selected WAVE file before voice");
    AfterBtn = b.Add<QRadioButton>(page, "AfterBtn", b.R(150, 160, 130, 17), QStringLiteral("&After Voice"),
                                   6, "Play selected WAVE file after voice");

    connect(PlayVoice, &QCheckBox::toggled, this, &TOption::PlayVoiceClick);
    // activated comes from the user's choice, not from setCurrentIndex. The toggled and
    // textChanged signals connected here also come when code sets the control, so FormShow runs
    // their handlers.
    connect(IntervalList, &QComboBox::activated, this, &TOption::IntervalListChange);
    connect(HotKeyEnabledBox, &QCheckBox::toggled, this, &TOption::HotKeyEnabledClick);
    connect(PlayWave, &QCheckBox::toggled, this, &TOption::PlayWaveClick);
    connect(WaveFileName, &QLineEdit::textChanged, this, &TOption::WaveFileNameChange);
    connect(BrowseWaveButton, &QPushButton::clicked, this, &TOption::BrowseWaveButtonClick);
    // toggled comes from the button switched off as well as from the one switched on, so both
    // handlers look at isChecked before they write.
    connect(BeforeBtn, &QRadioButton::toggled, this, &TOption::BeforeBtnClick);
    connect(AfterBtn, &QRadioButton::toggled, this, &TOption::AfterBtnClick);
}

void TOption::CreateVoiceChoicePage(QWidget* page) {
    const DesignLayout b(LayoutScale(font()));
    VoiceSourceGroup =
        b.Add<QGroupBox>(page, "VoiceSourceGroup", b.R(10, 6, 296, 116), QStringLiteral("Voice"));
    BuiltinVoiceBtn = b.Add<QRadioButton>(VoiceSourceGroup, "BuiltinVoiceBtn", b.R(10, 20, 80, 17),
                                          QStringLiteral("B&uilt-in"), 0, "The clock's own recorded voice");
    PackVoiceBtn = b.Add<QRadioButton>(VoiceSourceGroup, "PackVoiceBtn", b.R(100, 20, 150, 17),
                                       ShippedPacks().constFirst().Name, 0,
                                       "Another recorded voice that comes with the clock");
    // The caption is the name of the shipped pack, so the access key is put into it afterwards; a
    // name without "voice" just has no key.
    PackVoiceBtn->setText(PackVoiceBtn->text().replace(QStringLiteral("voice"), QStringLiteral("&voice")));
    SystemVoiceBtn = b.Add<QRadioButton>(VoiceSourceGroup, "SystemVoiceBtn", b.R(10, 42, 200, 17),
                                         QStringLiteral("Desktop &speech"), 0,
                                         "The desktop's speech, in the language chosen below");
    FolderVoiceBtn =
        b.Add<QRadioButton>(VoiceSourceGroup, "FolderVoiceBtn", b.R(10, 66, 70, 17),
                            QStringLiteral("F&older"), 0, "A folder of clips under the built-in names");
    VoiceFolderName = b.Add<QLineEdit>(VoiceSourceGroup, "VoiceFolderName", b.R(82, 64, 138, 21), {}, 0,
                                       "The folder of the voice's clips");
    BrowseFolderButton = b.Add<QPushButton>(VoiceSourceGroup, "BrowseFolderButton", b.R(226, 62, 62, 25),
                                            QStringLiteral("Bro&wse"), 0, "Choose the folder of the clips");
    // A long list scrolls rather than being cut off.
    MissingClipsLabel = b.Add<QPlainTextEdit>(VoiceSourceGroup, "MissingClipsLabel", b.R(8, 88, 282, 26));
    // A read-only text box made to look like a label: no frame, no background of its own, and
    // lines broken even inside a word, since a long path may have no blank to break at.
    MissingClipsLabel->setReadOnly(true);
    MissingClipsLabel->setFrameShape(QFrame::NoFrame);
    MissingClipsLabel->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MissingClipsLabel->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    MissingClipsLabel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MissingClipsLabel->viewport()->setAutoFillBackground(false);
    QFont small = MissingClipsLabel->font();
    small.setBold(false);
    MissingClipsLabel->setFont(small);

    Hour24Box = b.Add<QCheckBox>(page, "Hour24Box", b.R(10, 130, 140, 17), QStringLiteral("&24-hour wording"),
                                 0, "Say the hours 0 to 23: thirteen oh five");
    VolumeLabel = b.Add<QLabel>(page, "VolumeLabel", b.R(160, 131, 60, 15), QStringLiteral("Vo&lume"));
    VolumeSpin = b.Add<QSpinBox>(page, "VolumeSpin", b.R(226, 128, 80, 21), {}, 0,
                                 "Level of the voice and its wave file, in per cent");
    VolumeSpin->setRange(0, 100);
    VolumeSpin->setSuffix(QStringLiteral(" %"));
    VolumeLabel->setBuddy(VolumeSpin);
    SayDateBox = b.Add<QCheckBox>(page, "SayDateBox", b.R(10, 156, 296, 17),
                                  QStringLiteral("A second hot key press says the &date"), 0,
                                  "Press the hot key twice within a second to hear the date");
    QuietBox = b.Add<QCheckBox>(page, "QuietBox", b.R(10, 184, 120, 17), QStringLiteral("&Quiet from"), 0,
                                "The interval's voice says nothing between these times");
    QuietFromEdit =
        b.Add<QTimeEdit>(page, "QuietFromEdit", b.R(134, 182, 70, 21), {}, 0, "Start of the quiet hours");
    QuietToLabel = b.Add<QLabel>(page, "QuietToLabel", b.R(210, 185, 20, 15), QStringLiteral("&to"));
    QuietToEdit =
        b.Add<QTimeEdit>(page, "QuietToEdit", b.R(236, 182, 70, 21), {}, 0, "End of the quiet hours");
    QuietToLabel->setBuddy(QuietToEdit);
    for (QTimeEdit* e : {QuietFromEdit, QuietToEdit})
        e->setDisplayFormat(QStringLiteral("HH:mm"));

    // Takes nearly the same place as MissingClipsLabel, so the two must not show together;
    // VoiceSourceClick shows at most one of them.
    SpeechReasonLabel = b.Add<QLabel>(VoiceSourceGroup, "SpeechReasonLabel", b.R(10, 88, 278, 26));
    SpeechReasonLabel->setWordWrap(true);
    SpeechReasonLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SpeechReasonLabel->setFont(small);
    SpeechReasonLabel->hide();
    SpeechLanguageLabel =
        b.Add<QLabel>(page, "SpeechLanguageLabel", b.R(10, 215, 60, 15), QStringLiteral("Lan&guage"));
    SpeechLanguageBox = b.Add<QComboBox>(page, "SpeechLanguageBox", b.R(72, 212, 100, 21), {}, 0,
                                         "The language of the desktop's speech");
    SpeechVoiceLabel =
        b.Add<QLabel>(page, "SpeechVoiceLabel", b.R(180, 215, 40, 15), QStringLiteral("Voi&ce"));
    SpeechVoiceBox = b.Add<QComboBox>(page, "SpeechVoiceBox", b.R(222, 212, 84, 21), {}, 0,
                                      "The voice of the desktop's speech");
    SpeechLanguageLabel->setBuddy(SpeechLanguageBox);
    SpeechVoiceLabel->setBuddy(SpeechVoiceBox);
    SpeechLanguageBox->setAccessibleName(QStringLiteral("Speech language"));
    SpeechVoiceBox->setAccessibleName(QStringLiteral("Speech voice"));
    // activated is needed here: FillSpeechLists sets the current items itself, and a signal sent
    // for that would call it again from its own work.
    connect(SpeechLanguageBox, &QComboBox::activated, this, &TOption::SpeechLanguageBoxChange);
    connect(SpeechVoiceBox, &QComboBox::activated, this, &TOption::SpeechVoiceBoxChange);

    // A screen reader names each control by its caption, else by its hint.
    for (QWidget* w :
         std::initializer_list<QWidget*>{BuiltinVoiceBtn, PackVoiceBtn, SystemVoiceBtn, FolderVoiceBtn,
                                         Hour24Box, SayDateBox, QuietBox, BrowseFolderButton})
        w->setAccessibleName(static_cast<QAbstractButton*>(w)->text().remove(u'&'));
    VoiceSourceGroup->setAccessibleName(QStringLiteral("Voice"));
    VoiceFolderName->setAccessibleName(QStringLiteral("Voice folder"));
    MissingClipsLabel->setAccessibleName(QStringLiteral("Missing clips"));
    VolumeSpin->setAccessibleName(QStringLiteral("Volume"));
    QuietFromEdit->setAccessibleName(QStringLiteral("Quiet from"));
    QuietToEdit->setAccessibleName(QStringLiteral("Quiet to"));

    // Changing the source toggles two buttons, the one left and the one taken. The handler is
    // given no sign of which, and works from the state of the four buttons.
    for (QRadioButton* r : {BuiltinVoiceBtn, PackVoiceBtn, SystemVoiceBtn, FolderVoiceBtn})
        connect(r, &QRadioButton::toggled, this, &TOption::VoiceSourceClick);
    // The path is stored with each letter typed, but the folder itself is read when editing ends,
    // so half a path is not searched for clips.
    connect(VoiceFolderName, &QLineEdit::textChanged, this, &TOption::VoiceFolderNameChange);
    connect(VoiceFolderName, &QLineEdit::editingFinished, this, &TOption::CheckVoiceFolder);
    connect(BrowseFolderButton, &QPushButton::clicked, this, &TOption::BrowseFolderButtonClick);
    connect(Hour24Box, &QCheckBox::toggled, this, &TOption::Hour24BoxClick);
    connect(SayDateBox, &QCheckBox::toggled, this, &TOption::SayDateBoxClick);
    connect(VolumeSpin, &QSpinBox::valueChanged, this, &TOption::VolumeSpinChange);
    connect(QuietBox, &QCheckBox::toggled, this, &TOption::QuietBoxClick);
    connect(QuietFromEdit, &QTimeEdit::timeChanged, this, &TOption::QuietFromEditChange);
    connect(QuietToEdit, &QTimeEdit::timeChanged, this, &TOption::QuietToEditChange);
}

// Copies the chosen source into the working settings and brings the dependent controls into line.
// It is also called directly after the speech lists are filled, because that can change whether
// desktop speech may be chosen.
void TOption::VoiceSourceClick() {
    if (BuiltinVoiceBtn->isChecked())
        Working.Voice.Source = VoiceSource::Builtin;
    else if (SystemVoiceBtn->isChecked())
        Working.Voice.Source = VoiceSource::System;
    else if (FolderVoiceBtn->isChecked()) {
        Working.Voice.Source = VoiceSource::Folder;
        // The path is taken from the field again, since the working copy may hold the shipped
        // pack's folder from an earlier choice.
        Working.Voice.Folder = VoiceFolderName->text();
    } else if (PackVoiceBtn->isChecked()) {
        // The shipped pack has no source value of its own: it is stored as a folder with a fixed
        // name, and FormShow knows it again by that name.
        Working.Voice.Source = VoiceSource::Folder;
        Working.Voice.Folder = ShippedPacks().constFirst().Folder;
    }
    // FillSpeechLists sets speechListed_ at its start, so choosing the desktop's speech fills the
    // lists once and later clicks use what is there.
    if (SystemVoiceBtn->isChecked() && !speechListed_)
        FillSpeechLists();
    const bool folder = FolderVoiceBtn->isChecked();
    VoiceFolderName->setEnabled(folder);
    BrowseFolderButton->setEnabled(folder);
    MissingClipsLabel->setVisible(folder);
    // Hidden while a folder is chosen, because the list of missing clips then stands in its place,
    // and when there is no reason to give.
    SpeechReasonLabel->setVisible(!folder && !SpeechReasonLabel->text().isEmpty());
    // The button can be checked and disabled at once: the stored source is desktop speech, but the
    // service is starting or cannot be used. The language and voice lists are then disabled too.
    const bool system = SystemVoiceBtn->isChecked() && SystemVoiceBtn->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{SpeechLanguageLabel, SpeechLanguageBox,
                                                      SpeechVoiceLabel, SpeechVoiceBox})
        w->setEnabled(system);
    if (folder)
        CheckVoiceFolder();
}

// Rebuilds both speech lists from the service and the working settings, keeping the stored
// language and voice. It runs again after a change of language and when a starting service
// answers, so it clears what it filled before.
void TOption::FillSpeechLists() {
    speechListed_ = true;
    // A service still starting is not waited for: the page says so and is filled when it answers.
    const bool starting = Speech().Starting();
    // While the service is starting, Available is not asked and the choice stays disabled for now.
    const bool available = !starting && Speech().Available();
    SystemVoiceBtn->setEnabled(available);
    // An empty text means there is nothing to explain; VoiceSourceClick hides the label by that.
    SpeechReasonLabel->setText(
        starting ? QStringLiteral("Desktop speech is starting; it can be chosen once it answers.")
        : available
            ? QString()
            : QStringLiteral("Desktop speech cannot be chosen: %1.").arg(Speech().UnavailableReason()));
    if (starting)
        Speech().WhenSettled([self = QPointer<TOption>(this)] {
            // The answer may come after the dialog was closed and deleted. The QPointer is null
            // then and nothing is touched.
            if (!self)
                return;
            // Starting is over by now, so this pass can fill in the voices. VoiceSourceClick
            // follows because enabling the button does not by itself enable the two lists.
            self->FillSpeechLists();
            self->VoiceSourceClick();
        });
    SpeechLanguageBox->clear();
    // The first item carries an empty string as its data, the stored value for following the
    // desktop.
    SpeechLanguageBox->addItem(QStringLiteral("Desktop's"), QString());
    QStringList names;
    // QLocale::name gives language and territory without the script, so several locales can have
    // the same name; it is listed once.
    for (const QLocale& l : Speech().Languages())
        if (!names.contains(l.name()))
            names += l.name();
    names.sort();
    // A stored language the service does not report gets an item of its own after the sorted ones,
    // so the list can show the setting instead of another choice.
    if (!Working.Voice.SpeechLanguage.isEmpty() && !names.contains(Working.Voice.SpeechLanguage))
        names += Working.Voice.SpeechLanguage;
    for (const QString& n : names)
        SpeechLanguageBox->addItem(n, n);
    // findData gives -1 when nothing matches, and max turns that into the first item, "Desktop's".
    SpeechLanguageBox->setCurrentIndex(
        std::max(0, SpeechLanguageBox->findData(Working.Voice.SpeechLanguage)));
    SpeechVoiceBox->clear();
    SpeechVoiceBox->addItem(QStringLiteral("Default"), QString());
    // Asks for the voices of the language in the working settings, so that must be up to date
    // before this method is called. Without a usable service the list has "Default" and the stored
    // voice, if there is one.
    QStringList voices = available ? Speech().Voices(SpeechLanguageOf(Working.Voice)) : QStringList{};
    if (!Working.Voice.SpeechVoice.isEmpty() && !voices.contains(Working.Voice.SpeechVoice))
        voices += Working.Voice.SpeechVoice;
    for (const QString& v : voices)
        SpeechVoiceBox->addItem(v, v);
    SpeechVoiceBox->setCurrentIndex(std::max(0, SpeechVoiceBox->findData(Working.Voice.SpeechVoice)));
}

void TOption::NotebookPageChange(int index) {
    // The page is recognised by the group it holds and not by its number, so moving the tabs does
    // not break this. Once the lists have been filled or are due to be, nothing more is done.
    if (speechListed_ || TabbedNotebook1->widget(index) != VoiceSourceGroup->parentWidget())
        return;
    // The first question may have to start the speech service, which takes a moment: the page is
    // shown first, and the pointer says the dialog is busy meanwhile.
    speechListed_ = true;
    // A timer of 0 runs when control is back in the event loop. The flag is already set, so
    // turning the pages quickly queues one filling, and with the dialog as context the call is
    // dropped if the dialog goes first.
    QTimer::singleShot(0, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FillSpeechLists();
        // The answer may have switched desktop speech on or off, so the controls that depend on it
        // are set again.
        VoiceSourceClick();
        QApplication::restoreOverrideCursor();
    });
}

void TOption::SpeechLanguageBoxChange(int index) {
    Working.Voice.SpeechLanguage = SpeechLanguageBox->itemData(index).toString();
    // Voices belong to a language: one of another language is not kept.
    Working.Voice.SpeechVoice.clear();
    // The language has been stored just above, so this rebuild lists its voices. The empty voice
    // selects "Default".
    FillSpeechLists();
}

void TOption::SpeechVoiceBoxChange(int index) {
    Working.Voice.SpeechVoice = SpeechVoiceBox->itemData(index).toString();
}

void TOption::VoiceFolderNameChange(const QString& text) {
    // With another source chosen, Folder may belong to the shipped pack, so the text stays in the
    // field alone. VoiceSourceClick stores it when the folder is chosen again.
    if (FolderVoiceBtn->isChecked())
        Working.Voice.Folder = text;
}

void TOption::CheckVoiceFolder() {
    // Clicks on the source buttons and the end of editing both lead here; checkedFolder_ keeps
    // them from reading the same folder twice in a row.
    if (!FolderVoiceBtn->isChecked() || checkedFolder_ == Working.Voice.Folder)
        return;
    checkedFolder_ = Working.Voice.Folder;
    if (Working.Voice.Folder.isEmpty()) {
        MissingClipsLabel->setPlainText(QStringLiteral("Choose a folder of clips."));
        return;
    }
    QStringList problems;
    const VoicePack pack = VoicePack::FromFolder(Working.Voice.Folder, &problems);
    QStringList text = problems;
    // When FromFolder gives back the built-in pack, the problems it named are shown alone; a count
    // of missing clips belongs to a folder that was taken.
    if (!pack.IsBuiltin())
        text.append(MissingClipsText(pack.Missing()));
    MissingClipsLabel->setPlainText(text.join(u'\n'));
}

void TOption::BrowseFolderButtonClick() {
    // The dialog is made at the first use and kept, so the field's text serves as its starting
    // folder that one time.
    if (!FolderDialog) {
        FolderDialog = new QFileDialog(this, QStringLiteral("Voice folder"), VoiceFolderName->text());
        FolderDialog->setObjectName(QStringLiteral("FolderDialog"));
        FolderDialog->setFileMode(QFileDialog::Directory);
        FolderDialog->setOption(QFileDialog::ShowDirsOnly);
        AddHelp(FolderDialog, kVoiceHelp);
    }
    if (FolderDialog->exec() != QDialog::Accepted || FolderDialog->selectedFiles().isEmpty())
        return;
    // setText stores the path through VoiceFolderNameChange. editingFinished does not come for
    // text set by code, so the check is called by hand.
    VoiceFolderName->setText(QFileInfo(FolderDialog->selectedFiles().constFirst()).absoluteFilePath());
    CheckVoiceFolder();
}

void TOption::Hour24BoxClick() {
    Working.Voice.Hour24 = Hour24Box->isChecked();
}

void TOption::SayDateBoxClick() {
    Working.Voice.SayDate = SayDateBox->isChecked();
}

void TOption::VolumeSpinChange(int value) {
    Working.Voice.Volume = value;
}

void TOption::QuietBoxClick() {
    Working.Voice.Quiet = QuietBox->isChecked();
    // The times are disabled but keep their values, so switching the quiet hours on again brings
    // the same ones back.
    QuietFromEdit->setEnabled(Working.Voice.Quiet);
    QuietToEdit->setEnabled(Working.Voice.Quiet);
}

void TOption::QuietFromEditChange(QTime time) {
    // Seconds are dropped because the field shows hours and minutes: 22:30:15 is kept as 22:30.
    Working.Voice.QuietFrom = QTime(time.hour(), time.minute());
}

void TOption::QuietToEditChange(QTime time) {
    Working.Voice.QuietTo = QTime(time.hour(), time.minute());
}

void TOption::CreateDisplayPage(QWidget* page) {
    const DesignLayout b(LayoutScale(font()));
    DigitalButton =
        b.Add<QRadioButton>(page, "RadioButton1", b.R(10, 8, 110, 17), QStringLiteral("Digital Clock"));
    AnalogButton =
        b.Add<QRadioButton>(page, "RadioButton2", b.R(130, 8, 110, 17), QStringLiteral("Analog Clock"));
    // Set before the signals are connected below: DisplayModeClick works on the sample, the clock
    // and the colour buttons, which do not exist yet at this point.
    DigitalButton->setChecked(true);

    FontNameLabel = b.Add<QLabel>(page, "FontNameLabel", b.R(10, 32, 60, 15), QStringLiteral("Name"));
    FontName = b.Add<QComboBox>(page, "FontName", b.R(10, 48, 176, 21), {}, 9, "Font Name");
    FontStyleLabel = b.Add<QLabel>(page, "FontStyleLabel", b.R(192, 32, 60, 15), QStringLiteral("Style"));
    FontStyle = b.Add<QComboBox>(page, "FontStyle", b.R(192, 48, 114, 21), {}, 9, "Font Style");
    OutsideLabel = b.Add<QLabel>(page, "OutsideLabel", b.R(10, 76, 80, 15), QStringLiteral("Outside"));
    BevelOutside =
        b.Add<QComboBox>(page, "BevelOutside", b.R(10, 92, 84, 21), {}, 10, "Clock face outside style");
    InsideLabel = b.Add<QLabel>(page, "InsideLabel", b.R(100, 76, 80, 15), QStringLiteral("Inside"));
    BevelInside =
        b.Add<QComboBox>(page, "BevelInside", b.R(100, 92, 84, 21), {}, 11, "Clock face inner style");
    BevelWidth =
        b.Add<TSpinEdit>(page, "BevelWidth", b.R(190, 92, 56, 21), {}, 12, "Clock face outside border width");
    BorderWidth =
        b.Add<TSpinEdit>(page, "BorderWidth", b.R(250, 92, 56, 21), {}, 13, "Clock face inside border width");
    // Beside each width field, the widest it takes here.
    BevelWidthLimit = b.Add<QLabel>(page, "BevelWidthLimit", b.R(190, 76, 60, 15));
    BorderWidthLimit = b.Add<QLabel>(page, "BorderWidthLimit", b.R(250, 76, 70, 15));
    QFont note = page->font();
    note.setBold(false); // a note, not a caption
    note.setPointSizeF(note.pointSizeF() * 0.9);
    for (QLabel* l : {BevelWidthLimit, BorderWidthLimit}) {
        l->setFont(note);
        l->setToolTip(QStringLiteral("The widest that leaves the time a third of the clock face's height"));
    }
    BevelWidthLimit->setBuddy(BevelWidth);
    BorderWidthLimit->setBuddy(BorderWidth);
    FontNameLabel->setBuddy(FontName);
    FontStyleLabel->setBuddy(FontStyle);
    OutsideLabel->setBuddy(BevelOutside);
    InsideLabel->setBuddy(BevelInside);

    // 69 pixels high at the design's scale: the height the font fit is worked out for.
    Sample = b.Add<TPanel>(page, "Sample", b.R(10, 172, 296, 69), {}, 14, "Sample Clock face");
    Sample->SetCaption(kSampleText);
    // The clock is a child of the sample and lies over its caption, so showing or hiding it is
    // enough to change between the two faces.
    AnalogClock1 = b.Add<TAnalogClock>(Sample, "AnalogClock1", Sample->rect());
    AnalogClock1->hide();
    AnalogClock1->setEnabled(false); // its timer runs only while it is shown

    ColorsGroup = b.Add<QGroupBox>(page, "ColorsGroup", b.R(10, 118, 296, 50), QStringLiteral("Colors"), 15);
    FontColorBtn =
        b.Add<QPushButton>(ColorsGroup, "FontColorBtn", b.R(6, 20, 100, 25), QStringLiteral("Font / Hands"));
    BackColorBtn =
        b.Add<QPushButton>(ColorsGroup, "BackColorBtn", b.R(112, 20, 100, 25), QStringLiteral("Background"));
    FaceColorButton =
        b.Add<QPushButton>(ColorsGroup, "Button1", b.R(218, 20, 72, 25), QStringLiteral("Face"));

    // A change of face toggles both buttons. Acting just on the one switched on runs
    // DisplayModeClick once for each change.
    connect(DigitalButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            DisplayModeClick();
    });
    connect(AnalogButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            DisplayModeClick();
    });
    connect(FontName, &QComboBox::activated, this, &TOption::FontNameChange);
    connect(FontStyle, &QComboBox::activated, this, &TOption::FontStyleChange);
    connect(BevelOutside, &QComboBox::activated, this, &TOption::BevelOutsideChange);
    connect(BevelInside, &QComboBox::activated, this, &TOption::BevelInsideChange);
    connect(BevelWidth, &TSpinEdit::Change, this, &TOption::BevelWidthChange);
    connect(BorderWidth, &TSpinEdit::Change, this, &TOption::BorderWidthChange);
    connect(BevelWidth, &TSpinEdit::Refused, this, &TOption::WidthRefused);
    connect(BorderWidth, &TSpinEdit::Refused, this, &TOption::WidthRefused);
    connect(FontColorBtn, &QPushButton::clicked, this, &TOption::FontColorBtnClick);
    connect(BackColorBtn, &QPushButton::clicked, this, &TOption::BackColorBtnClick);
    connect(FaceColorButton, &QPushButton::clicked, this, &TOption::FaceColorButtonClick);
}

void TOption::CreateControlPage(QWidget* page) {
    const DesignLayout b(LayoutScale(font()));
    StayOnTop = b.Add<QCheckBox>(page, "StayOnTop", b.R(10, 10, 140, 17), QStringLiteral("Stay on &Top"), 18,
                                 "Keep Mivora on Top of all windows");
    AutoStart = b.Add<QCheckBox>(page, "AutoStart", b.R(10, 34, 140, 17), QStringLiteral("&Auto Start"), 19,
                                 "Start Alarms when Mivora is launched");
    ShowSec = b.Add<QCheckBox>(page, "ShowSec", b.R(10, 58, 140, 17), QStringLiteral("&Show Seconds"), 20,
                               "Display seconds on display and title bar");
    AllShowHints = b.Add<QCheckBox>(page, "AllShowHints", b.R(10, 82, 140, 17), QStringLiteral("Show &Hints"),
                                    21, "Turn off / on Hints");
    BalloonHintsBox =
        b.Add<QCheckBox>(page, "CheckBox1", b.R(10, 106, 140, 17), QStringLiteral("&Baloon Hints"));

    MenuBarGroup =
        b.Add<QGroupBox>(page, "MenuBarGroup", b.R(150, 6, 160, 150), QStringLiteral("Menu Bar Options"));
    TitleRes = b.Add<QCheckBox>(MenuBarGroup, "TitleRes", b.R(8, 22, 148, 17),
                                QStringLiteral("Title Bar &Resources"), 22,
                                "Display System Resources on Title Bars");
    TitleClock = b.Add<QCheckBox>(MenuBarGroup, "TitleClock", b.R(8, 44, 148, 17),
                                  QStringLiteral("Title Bar &Clock"), 23, "Display the time on Title Bars");
    ParentControlBox = b.Add<QGroupBox>(MenuBarGroup, "ParentControlBox", b.R(8, 70, 144, 70),
                                        QStringLiteral("Parent Control"));
    AllWin = b.Add<QRadioButton>(ParentControlBox, "AllWin", b.R(8, 22, 116, 17),
                                 QStringLiteral("All &Windows"), 24, "Show Title Bar info on All Windows");
    ParentWin = b.Add<QRadioButton>(ParentControlBox, "ParentWin", b.R(8, 44, 116, 17),
                                    QStringLiteral("&Parent only"), 25,
                                    "Show Title info on the Parent (Main) program windows only");
    // Gives the group a choice before the handlers are connected, so this leaves Working alone;
    // FormShow sets the stored choice.
    AllWin->setChecked(true);

    // Pairs a box with the setting it stands for. The lambda below copies the member pointer,
    // because this table is gone when the method returns while the connections last.
    const struct {
        QCheckBox* box;
        bool ClockSettings::*field;
    } boxes[] = {{StayOnTop, &ClockSettings::StayOnTop},
                 {AutoStart, &ClockSettings::AutoStart},
                 {ShowSec, &ClockSettings::ShowSec},
                 {AllShowHints, &ClockSettings::ShowHints},
                 {BalloonHintsBox, &ClockSettings::BalloonHints},
                 {TitleRes, &ClockSettings::TitleBarRes},
                 {TitleClock, &ClockSettings::TitleBarClock}};
    // Each box copies its mark into its field: one rule for all seven.
    for (const auto& c : boxes)
        connect(c.box, &QCheckBox::toggled, this, [this, field = c.field](bool on) { Working.*field = on; });
    connect(AllWin, &QRadioButton::toggled, this, &TOption::AllWinClick);
    connect(ParentWin, &QRadioButton::toggled, this, &TOption::ParentWinClick);
}

void TOption::showEvent(QShowEvent* event) {
    // A show event comes again whenever the dialog is hidden and shown. Loading twice would throw
    // away the user's edits and add the list items a second time.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TOption::FormShow() {
    HotKeyEnabledBox->setChecked(useHotKey_);
    // Set directly as well, because toggled does not come when the box already has the state it is
    // given.
    MacroKeyComboBox1->setEnabled(HotKeyEnabledBox->isChecked());
    MacroKeyComboBox1->SetKey(hotKey_);
    Placement1->RestorePlacement();
    // The copy is taken before the controls below are set, since their handlers write into
    // Working. settings_ itself stays as it was until OK.
    Working = settings_;
    // The stored height gives way to the height of this sample, the one the font is fitted to
    // here.
    Working.ScaleHeight = static_cast<std::int16_t>(Sample->height());

    DigitalButton->setChecked(Working.Digital);
    AnalogButton->setChecked(!Working.Digital);
    PlayVoice->setChecked(Working.PlayVoice);
    // Setting the index by code does not run IntervalListChange. A stored interval of 20 therefore
    // selects nothing, but stays 20 in Working unless the user picks an item.
    IntervalList->setCurrentIndex(IntervalIndexOf(Working.HowOften));
    PlayWave->setChecked(Working.PlayWave);
    WaveFileName->setText(Working.WaveFile);
    // Any other stored number leaves both buttons off and is kept as it is until one of them is
    // chosen.
    if (Working.BeforeAfter == 1)
        BeforeBtn->setChecked(true);
    else if (Working.BeforeAfter == 2)
        AfterBtn->setChecked(true);

    Sample->SetBevelInner(BevelOfCode(Working.BevelInner, Sample->BevelInner()));
    Sample->SetBevelOuter(BevelOfCode(Working.BevelOuter, Sample->BevelOuter()));
    BevelWidth->setValue(Working.BevelWidth);
    BorderWidth->setValue(Working.BorderWidth);
    // The sample gets both widths directly too: setValue sends nothing when the field already
    // shows that number, so Change cannot be relied on here.
    Sample->SetBevelWidth(Working.BevelWidth);
    Sample->SetBorderWidth(Working.BorderWidth);
    UpdateWidthLimits(); // a stored width beyond them is shown as it is, until it is changed or OK

    // The digital text and the hands share one colour. Both faces are set whichever is shown, so
    // changing the face later needs no reloading.
    Sample->SetFontColor(ToQColor(Working.FontColor));
    AnalogClock1->SetHandsColor(Working.FontColor);
    AnalogClock1->SetTickColor(Working.FontColor);
    Sample->SetColor(ToQColor(Working.DisplayColor));
    AnalogClock1->SetBackColor(Working.DisplayColor);
    AnalogClock1->SetFaceColor(Working.FaceColor);

    // Starts from the sample's present font, so the family is the one thing replaced.
    // ApplySampleStyle then reads that font back and adds bold and italic, which is why it comes
    // second.
    QFont f = Sample->font();
    f.setFamily(Working.FontName);
    Sample->SetCaptionFont(f);
    ApplySampleStyle(Working.FontStyle);

    StayOnTop->setChecked(Working.StayOnTop);
    AllShowHints->setChecked(Working.ShowHints);
    BalloonHintsBox->setChecked(Working.BalloonHints);
    AutoStart->setChecked(Working.AutoStart);
    ShowSec->setChecked(Working.ShowSec);
    TitleRes->setChecked(Working.TitleBarRes);
    TitleClock->setChecked(Working.TitleBarClock);
    // AllWin is checked when the page is made. A stored number other than 1 turns ParentWin on,
    // and its handler then writes 2 into Working, so a stored 0 becomes 2 there.
    if (Working.AllWindows == 1)
        AllWin->setChecked(true);
    else
        ParentWin->setChecked(true);

    // Each control's handler writes the working copy as it is set: they all take it from one copy.
    const VoiceSettings voice = Working.Voice;
    const bool shipped =
        voice.Source == VoiceSource::Folder && voice.Folder == ShippedPacks().constFirst().Folder;
    // The shipped pack's folder is a fixed name and no path of the user's, so the field stays
    // empty for it.
    VoiceFolderName->setText(shipped ? QString() : voice.Folder);
    Hour24Box->setChecked(voice.Hour24);
    SayDateBox->setChecked(voice.SayDate);
    VolumeSpin->setValue(voice.Volume);
    QuietFromEdit->setTime(voice.QuietFrom);
    QuietToEdit->setTime(voice.QuietTo);
    QuietBox->setChecked(voice.Quiet);
    // Called directly for a stored setting that is off: the box is off already, no signal comes,
    // and the two times would stay enabled.
    QuietBoxClick();
    // Asking for the desktop's speech starts its service: only once the user looks at the choice.
    speechListed_ = false;
    // With desktop speech stored, the lists are needed at once to show its language and voice, so
    // the service is asked now and not at the first visit to the page.
    if (voice.Source == VoiceSource::System)
        FillSpeechLists();
    QRadioButton* source = shipped                               ? PackVoiceBtn
                           : voice.Source == VoiceSource::Folder ? FolderVoiceBtn
                           : voice.Source == VoiceSource::System ? SystemVoiceBtn
                                                                 : BuiltinVoiceBtn;
    source->setChecked(true);
    VoiceSourceClick();
    // Puts back what the handlers changed while the controls were being set. A stored volume of
    // 150, say, is shown as 100 by the spin box, but opening the dialog must not alter the
    // setting.
    Working.Voice = voice;

    // Font fit and layout read the sample's bevels and widths, so both come after those are set.
    // FillLists is last because it selects its items by the sample's font and bevels.
    FitSampleFont();
    LayoutSample();
    FillLists();
}

void TOption::FillLists() {
    QStringList families;
    // Private families are the system's own and not meant to be offered, so they are left out.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            families.append(family);
    families = FontFamilyItems(families);
    FontName->addItems(families);
    FontStyle->addItems(FontStyleItems());
    // The style and the bevels below are selected from what the sample shows, not from the stored
    // text. Selecting by code runs no handler, so Working is not changed here.
    FontStyle->setCurrentIndex(
        FontStyle->findText(FontStyleTextOf(Sample->font().bold(), Sample->font().italic())));
    // A name the machine has no font of is shown by the font that draws it in its place, but only
    // picking a font changes the name kept.
    const QString name = Sample->font().family();
    FontName->setPlaceholderText(name);
    // QFontInfo tells which family really draws the sample's font. If that is not in the list
    // either, nothing is selected and the placeholder shows the wanted name.
    FontName->setCurrentIndex(FontFamilyIndexOf(families, name, QFontInfo(Sample->font()).family()));
    for (QComboBox* list : {BevelOutside, BevelInside})
        list->addItems(BevelItems());
    BevelOutside->setCurrentIndex(BevelOutside->findText(BevelTextOf(int(Sample->BevelOuter()))));
    BevelInside->setCurrentIndex(BevelInside->findText(BevelTextOf(int(Sample->BevelInner()))));
}

void TOption::FormDestroy() {
    Placement1->SavePlacement();
}

// The tests come first and store nothing, so a refusal leaves the caller's variables as they were
// and the dialog open. The page with the refused field is brought forward, as the field may be on
// a hidden one.
void TOption::OKBtnClick() {
    if (!WaveFileFits(WaveFileName->text())) {
        RefuseWavePath(WaveFileName->text());
        TabbedNotebook1->setCurrentWidget(WaveFileName->parentWidget());
        WaveFileName->setFocus();
        return;
    }
    for (TSpinEdit* field : {BevelWidth, BorderWidth}) {
        // The typed text is tested and not value(), which may still give the last number while the
        // field is empty.
        const WidthReading typed = ReadWidth(field->Typed());
        if (!typed.width) {
            ShowErrorBox(typed.error);
            TabbedNotebook1->setCurrentWidget(field->parentWidget());
            field->setFocus();
            field->selectAll();
            return;
        }
    }
    // Has to come before the copy: a width brought down here reaches Working through the field's
    // Change signal. With both bevels, a bevel of 30 and a border of 10 are stored as 11 and 0.
    BringWidthsIntoLimits();
    settings_ = Working;
    // The key is stored even when its use is switched off, so the choice is there when it is
    // enabled again.
    useHotKey_ = HotKeyEnabledBox->isChecked();
    hotKey_ = MacroKeyComboBox1->Key();
    accept();
}

void TOption::HelpBtnClick() {
    OpenHelpTopic(HelpContextOf(TabbedNotebook1->currentWidget(), 0), this);
}

void TOption::PlayVoiceClick() {
    Working.PlayVoice = PlayVoice->isChecked();
}

void TOption::IntervalListChange(int index) {
    // An index with no interval leaves the stored one alone.
    if (const auto minutes = IntervalOfIndex(index))
        Working.HowOften = *minutes;
}

void TOption::HotKeyEnabledClick() {
    MacroKeyComboBox1->setEnabled(HotKeyEnabledBox->isChecked());
}

void TOption::PlayWaveClick() {
    Working.PlayWave = PlayWave->isChecked();
}

void TOption::WaveFileNameChange(const QString& text) {
    // A longer path is not cut (it would name another file): OK refuses it.
    if (WaveFileFits(text))
        Working.WaveFile = text;
}

void TOption::BrowseWaveButtonClick() {
    if (!OpenDialog1) {
        // Starts in the folder of the present wave file. The dialog is kept after the first use,
        // so this is worked out once.
        OpenDialog1 = new QFileDialog(this, QString(), QFileInfo(WaveFileName->text()).absolutePath());
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setFileMode(QFileDialog::ExistingFile);
        OpenDialog1->setNameFilter(QStringLiteral("Wav Files (*.wav)"));
        AddHelp(OpenDialog1, kOpenDialogHelp);
    }
    if (ExecDialog(OpenDialog1) != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    const QString path = QFileInfo(OpenDialog1->selectedFiles().constFirst()).absoluteFilePath();
    // Tested before the field is touched, so a path that is too long leaves the former one in
    // place.
    if (!WaveFileFits(path)) {
        RefuseWavePath(path);
        return;
    }
    WaveFileName->setText(path);
}

void TOption::BeforeBtnClick() {
    // 1 stands for before the voice and 2 for after it, the numbers FormShow reads back. The test
    // skips the call for the button being switched off, which would otherwise overwrite the new
    // choice.
    if (BeforeBtn->isChecked())
        Working.BeforeAfter = 1;
}

void TOption::AfterBtnClick() {
    if (AfterBtn->isChecked())
        Working.BeforeAfter = 2;
}

void TOption::DisplayModeClick() {
    Working.Digital = DigitalButton->isChecked();
    const bool analog = !Working.Digital;
    // The clock gets its place before it is shown, so it does not appear at an old size.
    LayoutSample();
    AnalogClock1->setVisible(analog);
    AnalogClock1->setEnabled(analog);
    FaceColorButton->setEnabled(analog);
    // Name and style act on the digital text alone, as the face colour above acts on the analog
    // clock alone; the controls of the other face are disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{FontName, FontStyle, FontNameLabel, FontStyleLabel})
        w->setEnabled(!analog);
}

void TOption::ApplySampleStyle(const QString& style) {
    // A style text that is not known leaves the sample's font as it is. Otherwise its present font
    // is changed, so family and size are kept.
    const auto flags = FontStyleFlagsOf(style);
    if (!flags)
        return;
    QFont f = Sample->font();
    f.setBold(flags->Bold);
    f.setItalic(flags->Italic);
    Sample->SetCaptionFont(f);
}

void TOption::FontNameChange(int index) {
    if (index < 0)
        return;
    // Cut to the length the setting holds. The sample is then given the cut name, so it shows the
    // font that will be kept.
    Working.FontName = FontName->itemText(index).left(kMaxFontName);
    // The style is stored along with the name, so the two always come from the same moment's
    // choice in the lists.
    Working.FontStyle = FontStyle->currentText().left(kMaxFontStyle);
    QFont f = Sample->font();
    f.setFamily(Working.FontName);
    Sample->SetCaptionFont(f);
    ApplySampleStyle(Working.FontStyle);
    // A simple height for the time being: 69 pixels give 29. The next change of a bevel or width
    // fits the font exactly.
    Sample->SetFontHeight(PickedFontHeight(Sample->height()));
}

void TOption::FontStyleChange(int index) {
    if (index < 0)
        return;
    Working.FontStyle = FontStyle->itemText(index).left(kMaxFontStyle);
    ApplySampleStyle(Working.FontStyle);
}

void TOption::BevelOutsideChange(int index) {
    BevelListChange(BevelOutside->itemText(index), &ClockSettings::BevelOuter, &TPanel::SetBevelOuter);
}

void TOption::BevelInsideChange(int index) {
    BevelListChange(BevelInside->itemText(index), &ClockSettings::BevelInner, &TPanel::SetBevelInner);
}

// Does the work for both bevel lists; the two member pointers say which setting and which side of
// the sample is meant. They must name the same side, or the sample shows something other than what
// is stored.
void TOption::BevelListChange(const QString& text, std::int16_t ClockSettings::*field,
                              void (TPanel::*set)(Bevel)) {
    const auto code = BevelCodeOf(text);
    if (!code)
        return;
    // The stored code and the Bevel value are the same number, so one serves for the setting and,
    // by a cast, for the sample.
    Working.*field = *code;
    (Sample->*set)(static_cast<Bevel>(*code));
    // The sample has its new bevel by now. The fit, the layout and the limits below all read it
    // from there, so none of them may come earlier.
    FitSampleFont();
    LayoutSample();
    // Both bevels take twice the room of one: the widths may have to give way.
    UpdateWidthLimits();
    // With no border, one bevel may be 22 wide but two may be 11 each: a width of 20 drops to 11
    // when the second bevel is switched on.
    BringWidthsIntoLimits();
}

void TOption::BevelWidthChange(const QString& text) {
    WidthChange(text, &ClockSettings::BevelWidth, &TPanel::SetBevelWidth);
}

void TOption::BorderWidthChange(const QString& text) {
    WidthChange(text, &ClockSettings::BorderWidth, &TPanel::SetBorderWidth);
}

void TOption::WidthChange(const QString& text, std::int16_t ClockSettings::*field, void (TPanel::*set)(int)) {
    // Only numbers come here: a text that is none waits until the field is left.
    const WidthReading typed = ReadWidth(text);
    if (!typed.width)
        return;
    // The cast loses nothing for text from a width field, whose range is that of a 16-bit number.
    // A number above the limit is taken and shown as well, until the field is left.
    Working.*field = static_cast<std::int16_t>(*typed.width);
    (Sample->*set)(Working.*field);
    FitSampleFont();
    LayoutSample();
    // Each width decides how much room is left for the other, so both limits are worked out again.
    // With both bevels, raising the border from 0 to 5 lowers the bevel's limit from 11 to 8.
    UpdateWidthLimits();
}

void TOption::WidthRefused(const QString& message) {
    ShowErrorBox(message);
}

void TOption::UpdateWidthLimits() {
    // The room is counted for two bevels when neither side is "None". With one or none it is
    // counted for one, as SampleFontHeight does.
    const bool both = Sample->BevelOuter() != Bevel::None && Sample->BevelInner() != Bevel::None;
    // The limits are for the fixed panel height of the stored widths and not for the sample's
    // height, so they do not change with the scale of the dialog.
    BevelWidth->SetLimit(MaxBevelWidth(kWidthsPanelHeight, Working.BorderWidth, both));
    BorderWidth->SetLimit(MaxBorderWidth(kWidthsPanelHeight, Working.BevelWidth, both));
    BevelWidthLimit->setText(QStringLiteral("Bevel \u2264 %1").arg(BevelWidth->Limit()));
    BorderWidthLimit->setText(QStringLiteral("Border \u2264 %1").arg(BorderWidth->Limit()));
}

void TOption::BringWidthsIntoLimits() {
    // Where both are too wide together, the border gives way to the bevel, which alone may take
    // no more than all the room.
    const bool both = Sample->BevelOuter() != Bevel::None && Sample->BevelInner() != Bevel::None;
    // The border is counted as 0 here, so the bevel is cut only where it would not fit even alone.
    BevelWidth->BringWithin(MaxBevelWidth(kWidthsPanelHeight, 0, both));
    // Reads the bevel from Working, where the call above has just put it through Change. With both
    // bevels, a bevel of 8 and a border of 20: the bevel stays, the border becomes (44 - 32) / 2 =
    // 6, and 8 still fits in the last step.
    BorderWidth->BringWithin(MaxBorderWidth(kWidthsPanelHeight, Working.BevelWidth, both));
    BevelWidth->BringWithin(MaxBevelWidth(kWidthsPanelHeight, Working.BorderWidth, both));
}

// Works from the sample's own state, so it must be called after a bevel or width has been set
// there. It uses the real pixel height, which grows with the scale of the dialog.
void TOption::FitSampleFont() {
    const bool both = Sample->BevelOuter() != Bevel::None && Sample->BevelInner() != Bevel::None;
    Sample->SetFontHeight(
        SampleFontHeight(Sample->height(), Sample->BorderWidth(), Sample->BevelWidth(), both));
}

void TOption::LayoutSample() {
    // The face fills the sample inside its bevels and border, as a control aligned in it does.
    const int inset =
        FaceInset(Sample->BorderWidth(), Sample->BevelWidth(), Sample->BevelInner(), Sample->BevelOuter());
    // Must run again whenever a bevel or width changes; the clock does not follow the sample by
    // itself.
    AnalogClock1->setGeometry(Sample->rect().adjusted(inset, inset, -inset, -inset));
}

void TOption::FontColorBtnClick() {
    PickColor(ColorTarget::FontAndHands);
}
void TOption::BackColorBtnClick() {
    PickColor(ColorTarget::Background);
}
void TOption::FaceColorButtonClick() {
    PickColor(ColorTarget::Face);
}

void TOption::PickColor(ColorTarget target) {
    // The name is joined on directly, so programDir_ has to end with a separator.
    const QString path = programDir_ + QLatin1String(kCustomColorsFileName);
    CustomColorsFile file;
    // An unreadable file counts as one without colours for the dialog, and is never written over:
    // the colours it holds are the user's.
    const bool readable = file.Load(path);
    // A colour never set shows white, the dialog's own empty colour, and stays unset unless changed.
    std::array<QColor, kCustomColorCount> shown;
    for (int i = 0; i < kCustomColorCount; ++i) {
        const std::int32_t c = file.Colors()[std::size_t(i)];
        // shown keeps what was put into the dialog, for the comparison after it closes. An unset
        // colour is white here while file still holds -1.
        shown[std::size_t(i)] = c < 0 ? QColor(Qt::white) : ToQColor(c);
        // Qt keeps the custom colours for the whole application and not per dialog, so they are
        // loaded from the file at each opening.
        QColorDialog::setCustomColor(i, shown[std::size_t(i)]);
    }
    if (!ColorDialog1) {
        ColorDialog1 = new QColorDialog(this);
        ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
        // Qt's own dialog: a desktop's would keep the custom colours to itself.
        ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
        AddHelp(ColorDialog1, kColorDialogHelp);
    }
    // The dialog opens on the colour now in use for the target, taken from the sample, which may
    // already differ from the stored settings.
    const QColor start = target == ColorTarget::FontAndHands ? Sample->FontColor()
                         : target == ColorTarget::Background ? Sample->Color()
                                                             : ToQColor(AnalogClock1->FaceColor());
    ColorDialog1->setCurrentColor(start);
    // After Cancel neither the target nor the file is changed. Custom colours edited in the dialog
    // are replaced from the file at the next opening.
    if (ColorDialog1->exec() != QDialog::Accepted)
        return;
    const TColor c = QColorToTColor(ColorDialog1->selectedColor());
    // In each case the working setting and the faces that use the colour change together, so the
    // sample shows what OK would store.
    switch (target) {
    case ColorTarget::FontAndHands:
        AnalogClock1->SetHandsColor(c);
        AnalogClock1->SetTickColor(c);
        Sample->SetFontColor(ToQColor(c));
        Working.FontColor = c;
        break;
    case ColorTarget::Background:
        Sample->SetColor(ToQColor(c));
        AnalogClock1->SetBackColor(c);
        Working.DisplayColor = c;
        break;
    case ColorTarget::Face:
        AnalogClock1->SetFaceColor(c);
        Working.FaceColor = c;
        break;
    }
    CustomColors colors = file.Colors();
    for (int i = 0; i < kCustomColorCount; ++i) {
        // An unset colour left alone is white before and after, so it is equal and keeps its -1.
        // One that was edited differs and is taken over.
        const QColor now = QColorDialog::customColor(i);
        if (now != shown[std::size_t(i)])
            colors[std::size_t(i)] = QColorToTColor(now);
    }
    file.SetColors(colors);
    // The picked colour has already been applied above; what is given up here is the saving of the
    // custom colours.
    if (!readable) {
        if (!colorsFileReported_) {
            colorsFileReported_ = true;
            ShowErrorBox(QStringLiteral("Cannot open file %1").arg(path));
        }
        return;
    }
    // Save gives 0 when it worked. The flag is shared with the message above, so the user is told
    // once per dialog and not after each colour picked.
    if (file.Save(path) != 0 && !colorsFileReported_) {
        colorsFileReported_ = true;
        ShowErrorBox(QStringLiteral("Cannot create file %1").arg(path));
    }
}

void TOption::AllWinClick() {
    // 1 stands for all windows and 2 for the parent alone. As with the wave file's buttons, the
    // one being switched off writes nothing.
    if (AllWin->isChecked())
        Working.AllWindows = 1;
}

void TOption::ParentWinClick() {
    if (ParentWin->isChecked())
        Working.AllWindows = 2;
}

} // namespace mivora

#include "options.moc"
