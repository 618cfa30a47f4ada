// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarmst.h"

#include "alarms/alarmorder.h"
#include "alarms/alarmtext.h"
#include "alarms/fieldedit.h"
#include "alarms/schedule.h"
#include "alarms/spinbutton.h"
#include "base/clock.h"
#include "controls/designlayout.h"
#include "controls/dialogs.h"
#include "help/help.h"
#include "shell/errorbox.h"
#include "shell/placemnt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <cmath>
#include <type_traits>
#include <utility>

namespace mivora {

namespace {

// Shows one stored alarm at a time in an editor and writes it back into the slot table. The
// widgets are built from a table of design rectangles, then connected, and filled on the first
// activation. An edit of an hour, minute, month or year goes through a copy of its row, a rule,
// and back under applyingRule_, so that the write starts no further rule. A save gathers the
// widgets in AlarmEditBuffer, takes the old slot out and inserts the buffer in sorted order.
// CurrentAlarm is the edited slot, or -1 for a new alarm.
constexpr int kDialogHelp = 26;

const QColor kGrey(128, 128, 128);

// The file-name part of a stored path: after the last slash (or backslash, in a record written
// elsewhere). NONE stays NONE.
QString FileNamePart(const QString& path) {
    // Without a separator both searches give -1, so mid starts at 0 and the text comes back whole,
    // which is how NONE passes. In /snd/bell.wav the last slash is at 4, and mid(5) gives
    // bell.wav.
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// Sets a flag for the length of a block and puts back the value it had, not simply false, so that
// scopes can nest. The destructor does so also when an exception leaves the block.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = old_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
    bool old_;
};

// QLineEdit::setText moves the cursor to the end and drops the selection and the undo history even
// for an equal text, so without this test a rule that changes nothing would still disturb the
// typing.
void SetTextIfDifferent(QLineEdit* e, const QString& text) {
    if (e->text() != text)
        e->setText(text);
}

} // namespace

TAlarmSet::TAlarmSet(AlarmSlots& table, QWidget* parent) : QDialog(parent), table_(table) {
    setObjectName(QStringLiteral("AlarmSet"));
    setWindowTitle(QStringLiteral("Alarm Setup"));
    SetHelpContext(this, kDialogHelp);
    // The order counts: connecting needs the widgets, and while CreateControls fills lists and
    // texts no handler is connected yet, so building the dialog runs no rules.
    CreateControls();
    ConnectControls();
    SetTabOrder();
    Placement1 = new TPlacement(this, QStringLiteral("AlarmSet"));
    Placement1->setObjectName(QStringLiteral("Placement1"));
    InstallHelpKey(this, kDialogHelp);
    AlarmText->setFocus();
}

TAlarmSet::~TAlarmSet() {
    // Nothing may leave a destructor: a placement that cannot be written shows its box or nothing.
    Guarded([this] { FormDestroy(); });
}

int TAlarmSet::HelpContextOf(const QWidget* control) {
    return mivora::HelpContextOf(control, kDialogHelp);
}

namespace {

// One control of the dialog as the form lays it out: how it is made, where it sits (on the alarm's
// panel or on the dialog itself, at a rectangle in design units), its caption, help topic and hint.
// A control without a name is a bevel that frames a row.
struct ControlSpec;
using MakeControl = QWidget* (*)(TAlarmSet& dialog, QWidget* parent, const ControlSpec& spec);
enum class On { Panel, Dialog };
struct ControlSpec {
    MakeControl make;
    On on;
    const char* name;
    int x, y, w, h;
    const char* caption = nullptr;
    int help = 0;
    const char* hint = nullptr;
};

// Makes the widget of the member's type and keeps it in the member; buttons and labels get their
// caption.
template <auto Member> QWidget* Make(TAlarmSet& dialog, QWidget* parent, const ControlSpec& spec) {
    using W = std::remove_pointer_t<std::remove_reference_t<decltype(dialog.*Member)>>;
    auto* w = new W(parent);
    // Decided at compile time, since a spin box or a combo box has no setText and the call would
    // not compile for it.
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W>)
        if (spec.caption)
            w->setText(QLatin1String(spec.caption));
    dialog.*Member = w;
    return w;
}

// A lowered bevel framing a row of fields; a white one is filled like the fields, so that the row
// reads as one box.
template <bool White> QWidget* MakeBevel(TAlarmSet&, QWidget* parent, const ControlSpec&) {
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setLineWidth(1);
    if (White) {
        f->setAutoFillBackground(true);
        f->setBackgroundRole(QPalette::Base);
    }
    return f;
}

} // namespace

void TAlarmSet::CreateControls() {
    QFont bold = QApplication::font();
    bold.setBold(true);
    setFont(bold);
    // The widest caption, "Run Minimized", has 92 design units.
    const DesignLayout layout(DesignScale(bold, QStringLiteral("Run Minimized"), 92.0));
    setFixedSize(layout.S(519), layout.S(324));

    // In the order the form makes them. The field rows sit a little lower in their bevels than the
    // labels beside them.
    static const ControlSpec kControls[] = {
        {Make<&TAlarmSet::Panel1>, On::Dialog, "Panel1", 9, 8, 424, 197},
        {Make<&TAlarmSet::Active>, On::Panel, "Active", 9, 3, 63, 17, "A&ctive", 27, "Activate this alarm"},
        {Make<&TAlarmSet::StartMin>, On::Panel, "StartMin", 75, 3, 117, 17, "Run &Minimized", 28,
         "Run program in Minimized state"},
        {Make<&TAlarmSet::Button1>, On::Panel, "Button1", 8, 24, 62, 25, "&Browse", 29,
         "Browse program file names"},
        {Make<&TAlarmSet::AlarmText>, On::Panel, "AlarmText", 76, 25, 338, 20, nullptr, 30,
         "File Name / Message / Program Command"},
        {Make<&TAlarmSet::SpeedButton1>, On::Panel, "SpeedButton1", 9, 53, 25, 25, nullptr, 0,
         "Choose Wave file"},
        {MakeBevel<false>, On::Panel, nullptr, 39, 53, 96, 25},
        {Make<&TAlarmSet::AlarmWav>, On::Panel, "AlarmWav", 42, 56, 90, 19},
        {Make<&TAlarmSet::Label2>, On::Panel, "Label2", 139, 56, 34, 18, "St&art"},
        {MakeBevel<true>, On::Panel, nullptr, 174, 56, 83, 18},
        {Make<&TAlarmSet::STimeHour>, On::Panel, "STimeHour", 176, 57, 17, 16, nullptr, 31, "Start time"},
        {Make<&TAlarmSet::Edit2>, On::Panel, "Edit2", 192, 57, 5, 16, ":"},
        {Make<&TAlarmSet::STimeMin>, On::Panel, "STimeMin", 196, 57, 21, 16, nullptr, 31, "Start time"},
        {Make<&TAlarmSet::STimeAP>, On::Panel, "STimeAP", 217, 57, 23, 16, nullptr, 31, "Start time"},
        {Make<&TAlarmSet::STimeCtrl>, On::Panel, "STimeCtrl", 241, 57, 15, 16, nullptr, 31, "Start time"},
        {Make<&TAlarmSet::CTimeActive>, On::Panel, "CTimeActive", 280, 56, 52, 18, "Sto&p", 31,
         "Set a stopping time"},
        {MakeBevel<true>, On::Panel, nullptr, 332, 56, 84, 18},
        {Make<&TAlarmSet::CTimeHour>, On::Panel, "CTimeHour", 335, 57, 17, 16, nullptr, 31, "Stop time"},
        {Make<&TAlarmSet::Edit3>, On::Panel, "Edit3", 352, 57, 5, 16, ":"},
        {Make<&TAlarmSet::CtimeMin>, On::Panel, "CtimeMin", 357, 57, 22, 16, nullptr, 31, "Stop time"},
        {Make<&TAlarmSet::CTimeAP>, On::Panel, "CTimeAP", 379, 57, 19, 16, nullptr, 31, "Stop time"},
        {Make<&TAlarmSet::CTimeCtrl>, On::Panel, "CTimeCtrl", 399, 57, 15, 16, nullptr, 31, "Stop time"},
        {Make<&TAlarmSet::Panel2>, On::Panel, "Panel2", 8, 82, 408, 4},
        {Make<&TAlarmSet::OnceBtn>, On::Panel, "OnceBtn", 8, 97, 65, 17, "&Once", 32,
         "Set for one time only"},
        {MakeBevel<true>, On::Panel, nullptr, 85, 95, 97, 18},
        {Make<&TAlarmSet::AMonth>, On::Panel, "AMonth", 89, 96, 20, 16, nullptr, 32},
        {Make<&TAlarmSet::ASep1>, On::Panel, "ASep1", 108, 96, 7, 16, "/"},
        {Make<&TAlarmSet::ADay>, On::Panel, "ADay", 115, 96, 21, 16, nullptr, 32},
        {Make<&TAlarmSet::ASep2>, On::Panel, "ASep2", 134, 96, 7, 16, "/"},
        {Make<&TAlarmSet::AYear>, On::Panel, "AYear", 141, 96, 23, 16, nullptr, 32},
        {Make<&TAlarmSet::ADateCtrl>, On::Panel, "ADateCtrl", 166, 96, 15, 16, nullptr, 32},
        {Make<&TAlarmSet::ADayName>, On::Panel, "ADayName", 190, 96, 80, 17, "DayName"},
        {Make<&TAlarmSet::TodayBtn>, On::Panel, "TodayBtn", 275, 94, 64, 22, "&Today", 32},
        {Make<&TAlarmSet::RecursBtn>, On::Panel, "RecursBtn", 8, 123, 71, 17, "&Recurs", 33,
         "set recurring times"},
        {Make<&TAlarmSet::RecursWhich>, On::Panel, "RecursWhich", 86, 119, 98, 20, nullptr, 33},
        {Make<&TAlarmSet::RecursDay>, On::Panel, "RecursDay", 197, 119, 104, 20, nullptr, 33},
        {Make<&TAlarmSet::EveryBtn>, On::Panel, "EveryBtn", 8, 147, 66, 17, "&Every", 34,
         "Set for intervals"},
        {Make<&TAlarmSet::EveryMin>, On::Panel, "EveryMin", 86, 143, 41, 22, nullptr, 34},
        {Make<&TAlarmSet::EveryInterval>, On::Panel, "EveryInterval", 137, 144, 89, 20, nullptr, 34},
        {Make<&TAlarmSet::Label6>, On::Panel, "Label6", 233, 144, 22, 20, "on"},
        {Make<&TAlarmSet::EveryDay>, On::Panel, "EveryDay", 257, 144, 105, 20, nullptr, 34},
        {Make<&TAlarmSet::DailyBtn>, On::Panel, "DailyBtn", 8, 173, 61, 17, "Dail&y", 35,
         "Set a Daily alarm"},
        {MakeBevel<false>, On::Panel, nullptr, 225, 169, 196, 22},
        {Make<&TAlarmSet::Label3>, On::Panel, "Label3", 229, 172, 38, 16, "Next:"},
        {Make<&TAlarmSet::NextLbl>, On::Panel, "NextLbl", 268, 172, 149, 16},
        {Make<&TAlarmSet::Button5>, On::Dialog, "Button5", 435, 6, 73, 29, "&New", 37, "Add new alarm"},
        {Make<&TAlarmSet::Button4>, On::Dialog, "Button4", 435, 36, 73, 29, "&Delete", 38,
         "Delete current alarm"},
        {Make<&TAlarmSet::SaveAlarmBtn>, On::Dialog, "SaveAlarmBtn", 435, 66, 73, 29, "&Save", 39,
         "Save current alarm settings"},
        {Make<&TAlarmSet::BitBtn1>, On::Dialog, "BitBtn1", 436, 147, 73, 29, "OK"},
        {Make<&TAlarmSet::BitBtn3>, On::Dialog, "BitBtn3", 436, 177, 73, 29, "&Help", kDialogHelp},
        {Make<&TAlarmSet::AlarmListBox>, On::Dialog, "AlarmListBox", 8, 222, 504, 98},
    };
    // Panel1 has to stay the first row: a control on the panel takes the member Panel1 as its
    // parent at its own turn, and that member is set only once its row has been made.
    for (const ControlSpec& c : kControls) {
        QWidget* w = c.make(*this, c.on == On::Panel ? static_cast<QWidget*>(Panel1) : this, c);
        w->setGeometry(layout.R(c.x, c.y, c.w, c.h));
        if (!c.name) {
            w->lower(); // a bevel, behind the row it frames
            continue;
        }
        w->setObjectName(QLatin1String(c.name));
        if (c.help)
            SetHelpContext(w, c.help);
        if (c.hint)
            w->setToolTip(QLatin1String(c.hint));
    }

    // What each kind of control needs beyond its place and caption.
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(1);
    // Focus by click only keeps it out of the Tab chain; SetTabOrder leaves it and SpeedButton1
    // out as well.
    Button1->setFocusPolicy(Qt::ClickFocus);
    AlarmText->setMaxLength(100);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    QFont plain = QApplication::font();
    plain.setBold(false);
    AlarmWav->setFont(plain);
    AlarmWav->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Alt+A, from the caption St&art, then moves to the start hour.
    Label2->setBuddy(STimeHour);
    AMonth->setAccessibleName(QStringLiteral("Month"));
    ADay->setAccessibleName(QStringLiteral("Day"));
    AYear->setAccessibleName(QStringLiteral("Year"));
    // The separators take no input and no focus; they grey with their row.
    for (QLabel* separator : {Edit2, Edit3, ASep1, ASep2})
        separator->setAlignment(Qt::AlignCenter);
    // The order of the items belongs to the file format: item index plus one is the code kept in
    // the record, so "last" at index 5 is stored as 6 and "Weekday" at index 7 as 8. Moving an
    // item would change what stored alarms mean.
    const std::pair<QComboBox*, QStringList> lists[] = {
        {RecursWhich, {"every", "1st", "2nd", "3rd", "4th", "last"}},
        {RecursDay,
         {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Weekday",
          "Weekend"}},
        {EveryInterval, {"minutes", "hours"}},
        {EveryDay,
         {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Everyday",
          "Weekdays", "Weekends"}},
    };
    for (const auto& [combo, items] : lists) {
        combo->addItems(items);
        combo->setMaxVisibleItems(items.size());
    }
    EveryMin->setRange(1, kMaxEveryMinutes);
    EveryMin->setValue(1);
    NextLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Push buttons in a dialog are auto-default, so Enter would press the one with the focus. With
    // that off, Enter goes to the default button, BitBtn1.
    for (QPushButton* b : {Button5, Button4, SaveAlarmBtn, BitBtn1, BitBtn3})
        b->setAutoDefault(false);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));

    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPixelSize(layout.S(13));
    AlarmListBox->setFont(courier);
    AlarmListBox->setUniformItemSizes(true);
    AlarmListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The headings stand over the list's columns, which the fixed-pitch font fixes.
    // Glyphs are placed at fractional advances: a whole-pixel width drifts by a pixel every few columns.
    const double charWidth = QFontMetricsF(courier).horizontalAdvance(QLatin1Char('0'));
    const int listText = AlarmListBox->x() + AlarmListBox->frameWidth() + 2;
    auto heading = [&](const char* name, const char* text, int column) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        l->adjustSize();
        // Rounds after multiplying: with a width of 7.8, column 34 lies at 265.2 and goes to 265,
        // whereas a width rounded to 8 first would give 272.
        l->move(listText + static_cast<int>(std::lround(column * charWidth)), layout.S(206));
        return l;
    };
    Label4 = heading("Label4", "Start time", 0);
    Label5 = heading("Label5", "Recuring", 11);
    Label7 = heading("Label7", "Alarm Text", 34);

    for (QComboBox* c : {RecursWhich, RecursDay, EveryInterval, EveryDay}) {
        QPalette p = c->palette();
        p.setColor(QPalette::Active, QPalette::Text, Qt::black);
        p.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
        p.setColor(QPalette::Disabled, QPalette::Text, kGrey);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, kGrey);
        c->setPalette(p);
    }
    {
        QPalette p = EveryMin->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, kGrey);
        EveryMin->setPalette(p);
        // The spin box edits through an inner line edit; two characters are enough for counts up
        // to 59.
        EveryMin->findChild<QLineEdit*>()->setMaxLength(2);
    }

    // The design texts, until the first alarm is shown.
    {
        ScopedFlag quiet(applyingRule_);
        STimeHour->setText(QStringLiteral("12"));
        STimeMin->setText(QStringLiteral("00"));
        STimeAP->setText(QStringLiteral("pm"));
        CTimeHour->setText(QStringLiteral("12"));
        CtimeMin->setText(QStringLiteral("00"));
        CTimeAP->setText(QStringLiteral("pm"));
        AMonth->setText(QStringLiteral("12"));
        ADay->setText(QStringLiteral("01"));
        AYear->setText(QStringLiteral("95"));
    }
}

void TAlarmSet::ConnectControls() {
    // Two signals share one handler: currentRowChanged covers the keyboard, while a click on the
    // row that is already current changes no row and arrives through itemClicked alone.
    connect(AlarmListBox, &QListWidget::currentRowChanged, this, [this] { AlarmListBoxClick(); });
    connect(AlarmListBox, &QListWidget::itemClicked, this, [this] { AlarmListBoxClick(); });
    connect(Button5, &QPushButton::clicked, this, &TAlarmSet::Button5Click);
    connect(SaveAlarmBtn, &QPushButton::clicked, this, &TAlarmSet::SaveAlarmBtnClick);
    connect(Button4, &QPushButton::clicked, this, &TAlarmSet::Button4Click);
    connect(Button1, &QPushButton::clicked, this, &TAlarmSet::Button1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TAlarmSet::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn3, &QPushButton::clicked, this, &TAlarmSet::BitBtn3Click);
    connect(TodayBtn, &QPushButton::clicked, this, &TAlarmSet::TodayBtnClick);
    // Choosing another kind toggles two buttons, the old one off and the new one on; reacting only
    // to "on" runs the update once.
    for (QRadioButton* r : {OnceBtn, RecursBtn, EveryBtn, DailyBtn})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OnceBtnClick();
        });
    connect(Active, &QCheckBox::toggled, this, &TAlarmSet::ActiveClick);
    connect(StartMin, &QCheckBox::toggled, this, &TAlarmSet::StartMinClick);
    connect(CTimeActive, &QCheckBox::toggled, this, &TAlarmSet::CTimeActiveClick);
    connect(AlarmText, &QLineEdit::textChanged, this, &TAlarmSet::AlarmTextChange);
    // Lists run their handlers only for the user's choice.
    connect(RecursWhich, &QComboBox::activated, this, &TAlarmSet::RecursWhichChange);
    connect(RecursDay, &QComboBox::activated, this, &TAlarmSet::RecursDayChange);
    connect(EveryInterval, &QComboBox::activated, this, &TAlarmSet::EveryIntervalChange);
    connect(EveryDay, &QComboBox::activated, this, &TAlarmSet::EveryDayChange);
    connect(EveryMin, &QSpinBox::valueChanged, this, &TAlarmSet::EveryMinChange);

    // One row per text field with its handlers. A null exit means that leaving the field runs no
    // rule, as for the year, whose rules run on change and on a step.
    struct FieldHandlers {
        TFieldEdit* field;
        void (TAlarmSet::*change)();
        void (TAlarmSet::*enter)();
        void (TAlarmSet::*exit)();
        void (TAlarmSet::*key)(int*);
    };
    const FieldHandlers fields[] = {
        {STimeHour, &TAlarmSet::STimeHourChange, &TAlarmSet::STimeHourEnter, &TAlarmSet::STimeHourExit,
         &TAlarmSet::STimeHourKeyDown},
        {STimeMin, &TAlarmSet::STimeMinChange, &TAlarmSet::STimeMinEnter, &TAlarmSet::STimeMinExit,
         &TAlarmSet::STimeMinKeyDown},
        {STimeAP, &TAlarmSet::STimeAPChange, &TAlarmSet::STimeAPEnter, &TAlarmSet::STimeAPExit,
         &TAlarmSet::STimeAPKeyDown},
        {CTimeHour, &TAlarmSet::CTimeHourChange, &TAlarmSet::CTimeHourEnter, &TAlarmSet::CTimeHourExit,
         &TAlarmSet::CTimeHourKeyDown},
        {CtimeMin, &TAlarmSet::CtimeMinChange, &TAlarmSet::CtimeMinEnter, &TAlarmSet::CtimeMinExit,
         &TAlarmSet::CtimeMinKeyDown},
        {CTimeAP, &TAlarmSet::CTimeAPChange, &TAlarmSet::CTimeAPEnter, &TAlarmSet::CTimeAPExit,
         &TAlarmSet::CTimeAPKeyDown},
        {AMonth, &TAlarmSet::AMonthChange, &TAlarmSet::AMonthEnter, &TAlarmSet::AMonthExit,
         &TAlarmSet::AMonthKeyDown},
        {ADay, &TAlarmSet::ADayChange, &TAlarmSet::ADayEnter, &TAlarmSet::ADayExit, &TAlarmSet::ADayKeyDown},
        {AYear, &TAlarmSet::AYearChange, &TAlarmSet::AYearEnter, nullptr, &TAlarmSet::AYearKeyDown},
    };
    for (const FieldHandlers& h : fields) {
        connect(h.field, &QLineEdit::textChanged, this, h.change);
        connect(h.field, &TFieldEdit::Enter, this, h.enter);
        if (h.exit)
            connect(h.field, &TFieldEdit::Exit, this, h.exit);
        connect(h.field, &TFieldEdit::KeyDown, this, h.key);
    }
    connect(STimeCtrl, &TSpinButton::UpClick, this, &TAlarmSet::STimeCtrlUpClick);
    connect(STimeCtrl, &TSpinButton::DownClick, this, &TAlarmSet::STimeCtrlDownClick);
    connect(CTimeCtrl, &TSpinButton::UpClick, this, &TAlarmSet::CTimeCtrlUpClick);
    connect(CTimeCtrl, &TSpinButton::DownClick, this, &TAlarmSet::CTimeCtrlDownClick);
    connect(ADateCtrl, &TSpinButton::UpClick, this, &TAlarmSet::ADateCtrlUpClick);
    connect(ADateCtrl, &TSpinButton::DownClick, this, &TAlarmSet::ADateCtrlDownClick);
    STimeCtrl->FocusControl = STimeHour;
    CTimeCtrl->FocusControl = CTimeHour;
    ADateCtrl->FocusControl = AMonth;
}

void TAlarmSet::SetTabOrder() {
    const QList<QWidget*> order = {
        AlarmText, STimeHour, STimeMin,      STimeAP,  CTimeActive, CTimeHour, CtimeMin,     CTimeAP,
        OnceBtn,   AMonth,    ADay,          AYear,    TodayBtn,    RecursBtn, RecursWhich,  RecursDay,
        EveryBtn,  EveryMin,  EveryInterval, EveryDay, DailyBtn,    Active,    STimeCtrl,    StartMin,
        CTimeCtrl, ADateCtrl, BitBtn1,       BitBtn3,  Button5,     Button4,   SaveAlarmBtn, AlarmListBox};
    // Each call puts the second widget right after the first, so the pairs taken in order link the
    // 32 widgets with 31 calls. A new control that takes the focus needs a place in the list.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// ---- Form events

void TAlarmSet::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
    // The offscreen and some X11 setups never report an activation of a modal dialog; filling once
    // the dialog is shown keeps the first look the same everywhere.
    QMetaObject::invokeMethod(
        this, [this] { Guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TAlarmSet::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Activation may come before or after the call queued by showEvent; filled_ lets only the
    // first of them fill the list.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TAlarmSet::closeEvent(QCloseEvent* event) {
    // QDialog::closeEvent is not called, since it would call reject(), which here starts another
    // close().
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

void TAlarmSet::reject() {
    // Escape and the window's close button pass the close question as OK does.
    close();
}

void TAlarmSet::FormShow() {
    Placement1->RestorePlacement();
}

void TAlarmSet::FormActivate() {
    // Only the first activation fills the list: coming back from a file chooser while the table is
    // still empty must not wipe what the user has typed for the first alarm.
    if (filled_)
        return;
    filled_ = true;
    if (AlarmListBox->count() == 0)
        FillList();
}

bool TAlarmSet::FormCloseQuery() {
    if (!AlarmChanged)
        return true;
    const int answer = Ask(QStringLiteral("Alarm has changed.  Save Changes?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        SaveCurrentAlarm();
    // Reached after Yes and No alike. If SaveCurrentAlarm throws, this line is skipped and the
    // edit still counts as unsaved.
    AlarmChanged = false;
    return true;
}

void TAlarmSet::FormClose() {
    // OK, Escape and the window's close button all end here, so the dialog's result does not tell
    // them apart.
    done(QDialog::Accepted);
}

void TAlarmSet::FormDestroy() {
    Placement1->SavePlacement();
}

// Returns the standard button pressed, as an int to compare with the QMessageBox values. Escape
// gives Cancel where there is one, and No in a box with only Yes and No.
int TAlarmSet::Ask(const QString& text, int buttons) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning!"), text,
                    static_cast<QMessageBox::StandardButtons>(buttons), this);
    box.setObjectName(QStringLiteral("Question"));
    return box.exec();
}

// ---- Buttons and the list

void TAlarmSet::AlarmListBoxClick() {
    const int row = AlarmListBox->currentRow();
    if (row < 0)
        return;
    // Loading an alarm sets AlarmChanged through the widgets' handlers, so the flag can be cleared
    // only afterwards. Row 0 is slot 1.
    ShowAlarmInEditor(row + 1);
    CurrentAlarm = static_cast<std::int16_t>(row + 1);
    AlarmChanged = false;
}

void TAlarmSet::Button5Click() {
    if (AlarmChanged) {
        const int answer = Ask(QStringLiteral("Alarm has changed.  Save Changes?"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            AlarmText->setFocus();
            return;
        }
        if (answer == QMessageBox::Yes)
            SaveCurrentAlarm();
    }
    AlarmChanged = false;
    // Also sets CurrentAlarm to -1, so the next save adds an alarm instead of replacing the one
    // shown before.
    ClearAlarmEditor();
    AlarmText->setFocus();
}

void TAlarmSet::SaveAlarmBtnClick() {
    SaveCurrentAlarm();
    // The alarm may have moved to another slot in the save; CurrentAlarm already names the new
    // one.
    SelectLine(CurrentAlarm - 1);
    // The buffer is the record just stored, with the next time worked out during the save.
    NextLbl->setText(NextTimeText(AlarmEditBuffer));
    AlarmChanged = false;
    AlarmText->setFocus();
}

void TAlarmSet::Button4Click() {
    // With -1 the editor holds an alarm that has no slot, so there is nothing to delete and no
    // question is asked.
    if (CurrentAlarm != -1 && Ask(QStringLiteral("Are you sure you want to delete this alarm?"),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        DeleteCurrentAlarm();
        if (AlarmListBox->count() == 0) {
            ClearAlarmEditor();
        } else {
            // The alarm behind the deleted one has moved into its number: after deleting 2 of 5
            // the former 3 is shown as 2. After deleting 5 of 5 there are 4 rows, 4 < 5, and the
            // number steps down to 4.
            if (AlarmListBox->count() < CurrentAlarm)
                --CurrentAlarm;
            SelectLine(CurrentAlarm - 1);
            ShowAlarmInEditor(CurrentAlarm);
        }
        AlarmChanged = false;
    }
    AlarmText->setFocus();
}

void TAlarmSet::Button1Click() {
    if (!OpenDialog1) {
        OpenDialog1 = new QFileDialog(this);
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setFileMode(QFileDialog::ExistingFile);
        OpenDialog1->setNameFilters({QStringLiteral("Executibles (*)"), QStringLiteral("Batch files (*.sh)"),
                                     QStringLiteral("Wav Files (*.wav)")});
    }
    // Cancelling leaves the text as typed. A new path runs AlarmTextChange, which marks the alarm
    // as changed.
    if (ExecDialog(OpenDialog1) == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty())
        AlarmText->setText(QFileInfo(OpenDialog1->selectedFiles().constFirst()).absoluteFilePath());
    AlarmText->setFocus();
}

void TAlarmSet::SpeedButton1Click() {
    if (!OpenDialog2) {
        OpenDialog2 = new QFileDialog(this);
        OpenDialog2->setObjectName(QStringLiteral("OpenDialog2"));
        OpenDialog2->setFileMode(QFileDialog::ExistingFile);
        OpenDialog2->setNameFilters({QStringLiteral("wave files (*.wav)")});
    }
    if (ExecDialog(OpenDialog2) != QDialog::Accepted || OpenDialog2->selectedFiles().isEmpty())
        return;
    const QString path = QFileInfo(OpenDialog2->selectedFiles().constFirst()).absoluteFilePath();
    // Set by hand, as the wave name has no change handler.
    AlarmChanged = true;
    AlarmWav->setText(FileNamePart(path));
    // Only the file name is on screen; the full path is in the buffer alone until the save, so
    // both have to be set together.
    AlarmEditBuffer.AlarmWav = path;
}

void TAlarmSet::BitBtn3Click() {
    OpenHelpTopic(kDialogHelp, this);
}

// ---- Check boxes, radio buttons, lists

void TAlarmSet::OnceBtnClick() {
    // Serves all four kind buttons; UpdateControls finds out which one is on and marks the alarm
    // as changed.
    UpdateControls();
}

void TAlarmSet::ActiveClick() {
    AlarmChanged = true;
    NextLbl->setEnabled(Active->isChecked());
}

void TAlarmSet::StartMinClick() {
    AlarmChanged = true;
}

void TAlarmSet::CTimeActiveClick() {
    AlarmChanged = true;
    const bool on = CTimeActive->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CTimeHour, Edit3, CtimeMin, CTimeAP, CTimeCtrl})
        w->setEnabled(on);
}

void TAlarmSet::AlarmTextChange() {
    AlarmChanged = true;
}
void TAlarmSet::RecursWhichChange() {
    AlarmChanged = true;
}
void TAlarmSet::EveryDayChange() {
    AlarmChanged = true;
}

void TAlarmSet::RecursDayChange() {
    AlarmChanged = true;
    ApplyWeekdayRule();
}

void TAlarmSet::ApplyWeekdayRule() {
    const int day = RecursDay->currentIndex();
    if (day == 7 || day == 8) { // "Weekday", "Weekend": no n-th of them
        // Goes back to "every" before the list is greyed, so that code 1 is stored. Setting the
        // index in code does not send activated, so no handler runs.
        RecursWhich->setCurrentIndex(0);
        SetListEnabled(RecursWhich, false);
    } else {
        SetListEnabled(RecursWhich, true);
    }
}

void TAlarmSet::EveryMinChange() {
    AlarmChanged = true;
    // With hours chosen the limit is lowered here too, as the value may be set while the limit for
    // minutes is still in force. Lowering it can change the value and run this handler once more,
    // which then finds nothing left to lower.
    if (EveryInterval->currentIndex() == 1)
        EveryMin->setMaximum(kMaxEveryHours);
}

void TAlarmSet::EveryIntervalChange() {
    AlarmChanged = true;
    // A lower maximum also brings a larger value down to it.
    EveryMin->setMaximum(MaxEveryCount(EveryInterval->currentIndex() + 1));
}

void TAlarmSet::SetListEnabled(QWidget* w, bool enabled) {
    w->setEnabled(enabled);
}

void TAlarmSet::SelectLine(int row) {
    // The signal would run AlarmListBoxClick, which reloads the editor; callers do that themselves
    // where they want it.
    const QSignalBlocker quiet(AlarmListBox);
    AlarmListBox->setCurrentRow(row);
    if (row < 0)
        AlarmListBox->clearSelection();
}

// ---- Time and date rows

int TAlarmSet::CurrentYear() const {
    // Asked anew at each use, so the century follows the clock while the dialog stays open.
    return Clock().Now().date().year();
}

TimeFields TAlarmSet::StartRow() const {
    return {STimeHour->text(), STimeMin->text(), STimeAP->text()};
}
TimeFields TAlarmSet::StopRow() const {
    return {CTimeHour->text(), CtimeMin->text(), CTimeAP->text()};
}
DateFields TAlarmSet::DateRow() const {
    return {AMonth->text(), ADay->text(), AYear->text(), ADayName->text()};
}

void TAlarmSet::SetStartRow(const TimeFields& f) {
    // Without the flag, writing the hour would run the hour rule on a row whose minute and AM/PM
    // are still the old ones. When 11:59 AM becomes 12:00 PM the three texts arrive one by one,
    // and the handlers then only set AlarmChanged.
    ScopedFlag quiet(applyingRule_);
    SetTextIfDifferent(STimeHour, f.Hour);
    SetTextIfDifferent(STimeMin, f.Minute);
    SetTextIfDifferent(STimeAP, f.AmPm);
}

void TAlarmSet::SetStopRow(const TimeFields& f) {
    ScopedFlag quiet(applyingRule_);
    SetTextIfDifferent(CTimeHour, f.Hour);
    SetTextIfDifferent(CtimeMin, f.Minute);
    SetTextIfDifferent(CTimeAP, f.AmPm);
}

void TAlarmSet::SetDateRow(const DateFields& d) {
    ScopedFlag quiet(applyingRule_);
    SetTextIfDifferent(AMonth, d.Month);
    SetTextIfDifferent(ADay, d.Day);
    SetTextIfDifferent(AYear, d.Year);
    ADayName->setText(d.DayName);
}

// A rule works on a copy of the row and writes back what it changed; an error leaves the row as typed.
#define MIVORA_TIME_RULE(Row, SetRow, body)                                                                  \
    AlarmChanged = true;                                                                                     \
    if (applyingRule_)                                                                                       \
        return;                                                                                              \
    TimeFields f = Row();                                                                                    \
    body;                                                                                                    \
    SetRow(f)

void TAlarmSet::STimeHourChange() {
    // The rule knows no widgets, so the focus is passed in: with the focus in the hour a typed 1
    // stays 1 and can become 11, without it the 1 is padded to 01.
    MIVORA_TIME_RULE(StartRow, SetStartRow, HourChanged(f, STimeHour->hasFocus()));
}
void TAlarmSet::STimeMinChange() {
    // The hour's focus matters here for the carry: 75 typed beside the hour 09 gives 00 in the
    // minute and 10 in the hour.
    MIVORA_TIME_RULE(StartRow, SetStartRow, MinuteChanged(f, STimeHour->hasFocus()));
}
void TAlarmSet::STimeAPChange() {
    // No rule while typing, so a single letter can stand; AmPmExited completes it when the field
    // is left.
    AlarmChanged = true;
}
void TAlarmSet::CTimeHourChange() {
    MIVORA_TIME_RULE(StopRow, SetStopRow, HourChanged(f, CTimeHour->hasFocus()));
}
void TAlarmSet::CtimeMinChange() {
    MIVORA_TIME_RULE(StopRow, SetStopRow, MinuteChanged(f, CTimeHour->hasFocus()));
}
void TAlarmSet::CTimeAPChange() {
    AlarmChanged = true;
}
#undef MIVORA_TIME_RULE

void TAlarmSet::STimeHourEnter() {
    // The spin button steps the field that was entered last.
    STimeCtrl->FocusControl = STimeHour;
    STimeHour->selectAll();
}
void TAlarmSet::STimeMinEnter() {
    STimeCtrl->FocusControl = STimeMin;
}
void TAlarmSet::STimeAPEnter() {
    STimeCtrl->FocusControl = STimeAP;
}
void TAlarmSet::CTimeHourEnter() {
    CTimeCtrl->FocusControl = CTimeHour;
}
void TAlarmSet::CtimeMinEnter() {
    CTimeCtrl->FocusControl = CtimeMin;
}
void TAlarmSet::CTimeAPEnter() {
    CTimeCtrl->FocusControl = CTimeAP;
}

void TAlarmSet::STimeHourExit() {
    TimeFields f = StartRow();
    // Passing true applies the 1..12 wrap on leaving, which the stop row does not ask for. If the
    // hour is no number the rule throws before SetStartRow, and the row stays as typed.
    HourExited(f, true);
    SetStartRow(f);
}
void TAlarmSet::STimeMinExit() {
    TimeFields f = StartRow();
    MinuteExited(f);
    SetStartRow(f);
}
void TAlarmSet::STimeAPExit() {
    TimeFields f = StartRow();
    // A lone "a" becomes AM; "p" or an empty text becomes PM.
    AmPmExited(f);
    SetStartRow(f);
}
void TAlarmSet::CTimeHourExit() {
    TimeFields f = StopRow();
    HourExited(f, false);
    SetStopRow(f);
}
void TAlarmSet::CtimeMinExit() {
    TimeFields f = StopRow();
    MinuteExited(f);
    SetStopRow(f);
}
void TAlarmSet::CTimeAPExit() {
    TimeFields f = StopRow();
    AmPmExited(f);
    SetStopRow(f);
}

// One path for the arrow keys and the spin buttons. From 11:59 AM a minute step up makes 60; the
// minute rule turns it into 00, flips to PM because the hour is 11, and raises the hour to 12.
void TAlarmSet::StepTime(bool start, QWidget* field, int delta) {
    TimeFields f = start ? StartRow() : StopRow();
    TFieldEdit* hour = start ? STimeHour : CTimeHour;
    TFieldEdit* minute = start ? STimeMin : CtimeMin;
    if (field == hour)
        HourStep(f, delta, hour->hasFocus());
    else if (field == minute)
        MinuteStep(f, delta);
    else
        AmPmStep(f);
    AlarmChanged = true;
    start ? SetStartRow(f) : SetStopRow(f);
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->selectAll();
}

// The date's counterpart of StepTime. From 4/30 a day step up tries 31, which April lacks, and the
// forward check ends on 01 of the same month.
void TAlarmSet::StepDate(QWidget* field, int delta) {
    DateFields d = DateRow();
    if (field == AMonth)
        MonthStep(d, delta, CurrentYear());
    else if (field == ADay)
        DayStep(d, delta, CurrentYear());
    else
        YearStep(d, delta, CurrentYear());
    AlarmChanged = true;
    SetDateRow(d);
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->selectAll();
}

namespace {
// 38 up, 40 down; anything else is left to the field.
int DeltaOf(int* key) {
    const int delta = *key == 38 ? 1 : *key == 40 ? -1 : 0;
    // Zero marks the key as used, so that the field does not act on it as well.
    if (delta != 0)
        *key = 0;
    return delta;
}
} // namespace

void TAlarmSet::STimeHourKeyDown(int* key) {
    if (const int d = DeltaOf(key))
        StepTime(true, STimeHour, d);
}
void TAlarmSet::STimeMinKeyDown(int* key) {
    if (const int d = DeltaOf(key))
        StepTime(true, STimeMin, d);
}
void TAlarmSet::STimeAPKeyDown(int* key) {
    if (const int d = DeltaOf(key))
        StepTime(true, STimeAP, d);
}
void TAlarmSet::CTimeHourKeyDown(int* key) {
    if (const int d = DeltaOf(key))
        StepTime(false, CTimeHour, d);
}
void TAlarmSet::CtimeMinKeyDown(int* key) {
    if (const int d = DeltaOf(key))
        StepTime(false, CtimeMin, d);
}
void TAlarmSet::CTimeAPKeyDown(int* key) {
    if (const int d = DeltaOf(key))
        StepTime(false, CTimeAP, d);
}
void TAlarmSet::STimeCtrlUpClick() {
    StepTime(true, STimeCtrl->FocusControl, 1);
}
void TAlarmSet::STimeCtrlDownClick() {
    StepTime(true, STimeCtrl->FocusControl, -1);
}
void TAlarmSet::CTimeCtrlUpClick() {
    StepTime(false, CTimeCtrl->FocusControl, 1);
}
void TAlarmSet::CTimeCtrlDownClick() {
    StepTime(false, CTimeCtrl->FocusControl, -1);
}

void TAlarmSet::AMonthChange() {
    // Set before the early return, so that texts written by a rule count as a change too.
    AlarmChanged = true;
    if (applyingRule_)
        return;
    DateFields d = DateRow();
    // Lowers a day the new month lacks: 01/31 with the month changed to 02 becomes 02/28, or 02/29
    // in a leap year.
    MonthChanged(d, CurrentYear());
    SetDateRow(d);
}
void TAlarmSet::ADayChange() {
    // The day is not checked while typed, so a first digit 0 can stand; the check comes when the
    // field is left.
    AlarmChanged = true;
}
void TAlarmSet::AYearChange() {
    AlarmChanged = true;
    if (applyingRule_)
        return;
    DateFields d = DateRow();
    YearChanged(d, CurrentYear());
    SetDateRow(d);
}
void TAlarmSet::AMonthEnter() {
    AMonth->selectAll();
    ADateCtrl->FocusControl = AMonth;
}
void TAlarmSet::ADayEnter() {
    ADateCtrl->FocusControl = ADay;
}
void TAlarmSet::AYearEnter() {
    ADateCtrl->FocusControl = AYear;
}
void TAlarmSet::AMonthExit() {
    DateFields d = DateRow();
    MonthExited(d, CurrentYear());
    SetDateRow(d);
}
void TAlarmSet::ADayExit() {
    DateFields d = DateRow();
    // Unlike a change of month, this looks forward first: 02/30 becomes 02/01, while 00 becomes
    // the month's last day.
    DayExited(d, CurrentYear());
    SetDateRow(d);
}
void TAlarmSet::AMonthKeyDown(int* key) {
    if (const int d = DeltaOf(key))
        StepDate(AMonth, d);
}
void TAlarmSet::ADayKeyDown(int* key) {
    if (const int d = DeltaOf(key))
        StepDate(ADay, d);
}
void TAlarmSet::AYearKeyDown(int* key) {
    if (const int d = DeltaOf(key))
        StepDate(AYear, d);
}
void TAlarmSet::ADateCtrlUpClick() {
    StepDate(ADateCtrl->FocusControl, 1);
}
void TAlarmSet::ADateCtrlDownClick() {
    StepDate(ADateCtrl->FocusControl, -1);
}

void TAlarmSet::TodayBtnClick() {
    DateFields d = DateRow();
    SetTodayFields(d, Clock().Now().date());
    AlarmChanged = true;
    SetDateRow(d);
    AMonth->setFocus();
}

// ---- Dialog operations

void TAlarmSet::FillList() {
    // Has to come before the rows are added: a row's index is taken as its slot number less one,
    // and a gap among the slots would break that.
    CompactSlots(table_);
    {
        const QSignalBlocker quiet(AlarmListBox);
        for (const AlarmRecord& r : table_)
            if (r.AlarmKind != kAlarmEmpty)
                AlarmListBox->addItem(AlarmListLine(r));
    }
    if (AlarmListBox->count() == 0) {
        ClearAlarmEditor();
    } else {
        ShowAlarmInEditor(1);
        CurrentAlarm = 1;
        SelectLine(0);
    }
    UpdateControls();
    // The field handlers and UpdateControls have set the flag, although the user has edited
    // nothing.
    AlarmChanged = false;
}

void TAlarmSet::ClearAlarmEditor() {
    CurrentAlarm = -1;
    AlarmText->setText(QString());
    AlarmWav->setText(QString());
    // These texts are not written under applyingRule_, so the change rules run; 12 and 00 are in
    // range and padded, and the rules leave them alone.
    for (TFieldEdit* e : {STimeHour, CTimeHour})
        e->setText(QStringLiteral("12"));
    for (TFieldEdit* e : {STimeMin, CtimeMin})
        e->setText(QStringLiteral("00"));
    for (TFieldEdit* e : {STimeAP, CTimeAP})
        e->setText(QStringLiteral("PM"));
    const QDate today = Clock().Now().date();
    // The day comes last because the rules of year and month lower a day their month lacks. On 31
    // March, with a February date on show, a 31 written first could be cut to 28 or 29 by the
    // year's rule.
    AYear->setText(PadField(QString::number(today.year() % 100)));
    AMonth->setText(PadField(QString::number(today.month())));
    ADay->setText(PadField(QString::number(today.day())));
    {
        DateFields d = DateRow();
        // Setting the day runs no rule, so the weekday's name has to be worked out here.
        FixAlarmDate(d, false, today.year());
        SetDateRow(d);
    }
    OnceBtn->setChecked(true);
    // Sunday's 7 becomes 0, and Wednesday's 3 stays 3, its index in both lists.
    const int weekday = today.dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7; the lists start with Sunday
    RecursWhich->setCurrentIndex(0);
    RecursDay->setCurrentIndex(weekday);
    EveryInterval->setCurrentIndex(1);
    EveryDay->setCurrentIndex(weekday);
    SelectLine(-1);
    CTimeActive->setChecked(false);
    Active->setChecked(true);
    StartMin->setChecked(false);
    // A new alarm has no next time yet; the last one shown must not seem to be its.
    NextLbl->clear();
    UpdateControls();
    AlarmChanged = false;
    // With the name on screen cleared too, ReadAlarmEditor stores NONE unless a file is chosen.
    AlarmEditBuffer.AlarmWav = QString();
}

void TAlarmSet::ShowAlarmInEditor(int slot) {
    if (slot < 1 || slot > kAlarmSlotCount)
        return;
    const AlarmRecord& r = table_[slot - 1];
    AlarmText->setText(r.AlarmText.Text());
    AlarmWav->setText(FileNamePart(r.AlarmWav.Text()));
    // Keeps the full path for the next save; taking it from the name on screen would lose the
    // folder.
    AlarmEditBuffer.AlarmWav = r.AlarmWav;
    const TimeFields start = TimeFieldsOf(r.StartTime), stop = TimeFieldsOf(r.StopTime);
    // TimeFieldsOf gives padded texts in range, so the change rules that run on these writes leave
    // them alone: 13:05 arrives as 01, 05 and PM.
    STimeHour->setText(start.Hour);
    STimeMin->setText(start.Minute);
    STimeAP->setText(start.AmPm);
    CTimeHour->setText(stop.Hour);
    CtimeMin->setText(stop.Minute);
    CTimeAP->setText(stop.AmPm);
    switch (r.AlarmKind) {
    case kAlarmOnce:
        OnceBtn->setChecked(true);
        break;
    case kAlarmRecurs:
        RecursBtn->setChecked(true);
        break;
    case kAlarmEvery:
        EveryBtn->setChecked(true);
        break;
    case kAlarmDaily:
        DailyBtn->setChecked(true);
        break;
    default:
        break;
    }
    NextLbl->setText(NextTimeText(r));
    const double wholeDay = std::floor(r.AlarmDate);
    // Admits only days up to the end of 9999 before the value is cast to 32 bits; a NaN fails the
    // test too. Otherwise the date row stays as it was.
    if (wholeDay >= 1 && wholeDay <= DayNumber(9999, 12, 31)) {
        const CivilDate date = DateOfDay(static_cast<std::int32_t>(wholeDay));
        // Month, day, year in this order: the month's rule may lower the old day, which the next
        // line replaces, and the year's rule then sees the complete new date. So 2/29/96 shown
        // after a date in 95 keeps its 29.
        AMonth->setText(QString::number(date.month));
        ADay->setText(QString::number(date.day));
        AYear->setText(PadField(QString::number(date.year % 100)));
        // Taken from the stored day and not from the row, whose two-digit year stands for the
        // current century.
        ADayName->setText(DayNameOf(WeekdayOfDay(static_cast<std::int32_t>(wholeDay))));
    }
    auto index = [](QComboBox* c, int value) {
        // Codes count from 1, item indexes from 0. A code the list does not have, such as 0,
        // leaves the choice as it was.
        if (value >= 1 && value <= c->count())
            c->setCurrentIndex(value - 1);
    };
    index(RecursWhich, r.RecursWhich);
    index(RecursDay, r.RecursDay);
    // The interval goes in first, so that the count's own handler, which sets the hours' limit,
    // does not cut a count of minutes on its way in.
    index(EveryInterval, r.EveryInterval);
    // After an alarm in hours the limit may be 23; raising it first lets a count of 45 minutes in
    // uncut. The limit that fits the interval follows the value.
    EveryMin->setMaximum(kMaxEveryMinutes);
    EveryMin->setValue(r.EveryCount);
    EveryMin->setMaximum(MaxEveryCount(EveryInterval->currentIndex() + 1));
    index(EveryDay, r.EveryDay);
    Active->setChecked(r.Active != 0);
    StartMin->setChecked(r.RunMinimized != 0);
    CTimeActive->setChecked(r.StopActive != 0);
    // The greyed rows follow the alarm shown, also when its kind is that of the one before.
    UpdateControls();
}

// Fills only the buffer. A bad time or date throws halfway, with the buffer partly new and the
// table untouched.
void TAlarmSet::ReadAlarmEditor() {
    AlarmRecord& b = AlarmEditBuffer;
    b.AlarmText = AlarmText->text();
    // An alarm without a wave file is stored as NONE, and the editor then shows the same word.
    if (AlarmWav->text().isEmpty()) {
        AlarmWav->setText(QStringLiteral("NONE"));
        b.AlarmWav = QStringLiteral("NONE");
    }
    // Both time rows, and the date row below, are read whatever the kind, so a greyed row has to
    // hold a valid time or date as well.
    b.StartTime = ReadTimeFields(StartRow());
    b.StopTime = ReadTimeFields(StopRow());
    if (OnceBtn->isChecked())
        b.AlarmKind = kAlarmOnce;
    else if (RecursBtn->isChecked())
        b.AlarmKind = kAlarmRecurs;
    else if (EveryBtn->isChecked())
        b.AlarmKind = kAlarmEvery;
    else if (DailyBtn->isChecked())
        b.AlarmKind = kAlarmDaily;
    b.AlarmDate = ReadDateFields(DateRow(), CurrentYear());
    b.RecursWhich = static_cast<std::int16_t>(RecursWhich->currentIndex() + 1);
    b.RecursDay = static_cast<std::int16_t>(RecursDay->currentIndex() + 1);
    b.EveryInterval = static_cast<std::int16_t>(EveryInterval->currentIndex() + 1);
    b.EveryDay = static_cast<std::int16_t>(EveryDay->currentIndex() + 1);
    b.EveryCount = static_cast<std::int16_t>(EveryMin->value());
    b.Active = Active->isChecked();
    b.RunMinimized = StartMin->isChecked();
    b.StopActive = CTimeActive->isChecked();
    ComputeNextTime(b, false);
}

// Takes the alarm out of the list and the table together, which keeps row and slot one apart.
// CurrentAlarm must name a stored slot on entry and keeps its number; the callers choose the next
// one.
void TAlarmSet::DeleteCurrentAlarm() {
    {
        // Removing the current row makes the list choose another, whose signal would load that
        // alarm and, during a save, replace the wave path in the buffer.
        const QSignalBlocker quiet(AlarmListBox);
        // takeItem hands the item over to the caller, who has to delete it.
        delete AlarmListBox->takeItem(CurrentAlarm - 1);
    }
    RemoveSlot(table_, CurrentAlarm);
}

void TAlarmSet::InsertEditedAlarm() {
    const int slot = InsertInOrder(table_, AlarmEditBuffer);
    if (slot == 0)
        throw RunError(QStringLiteral("All %1 alarm slots are in use.").arg(kAlarmSlotCount));
    CurrentAlarm = static_cast<std::int16_t>(slot);
}

void TAlarmSet::SaveCurrentAlarm() {
    // The fields are read before the stored version is taken out: a field error or a full table
    // leaves the table and the list as they were.
    ReadAlarmEditor();
    // Only a new alarm needs a free slot; a stored one gives up its own first, so a table of 50
    // can still be edited.
    if (CurrentAlarm == -1 && UsedSlotCount(table_) >= kAlarmSlotCount)
        throw RunError(QStringLiteral("All %1 alarm slots are in use.").arg(kAlarmSlotCount));
    // Taken out and inserted again instead of overwritten, because a new kind or start time may
    // sort elsewhere: slot 4 with an earlier time may return as slot 2, and CurrentAlarm follows.
    if (CurrentAlarm != -1)
        DeleteCurrentAlarm();
    InsertEditedAlarm();
    const QSignalBlocker quiet(AlarmListBox);
    // Placed at slot less one, which keeps the list in step without refilling it.
    AlarmListBox->insertItem(CurrentAlarm - 1, AlarmListLine(AlarmEditBuffer));
}

void TAlarmSet::UpdateControls() {
    NextLbl->setEnabled(Active->isChecked());
    // Set on each call, so code that only shows an alarm has to clear the flag after calling this.
    AlarmChanged = true;
    const bool once = OnceBtn->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{AMonth, ASep1, ADay, ASep2, AYear, ADateCtrl, ADayName, TodayBtn})
        w->setEnabled(once);
    const bool recurs = RecursBtn->isChecked(), every = EveryBtn->isChecked();
    SetListEnabled(RecursWhich, recurs);
    SetListEnabled(RecursDay, recurs);
    SetListEnabled(EveryMin, every);
    SetListEnabled(EveryInterval, every);
    SetListEnabled(EveryDay, every);
    Label6->setEnabled(every);
    const bool stop = CTimeActive->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CTimeHour, Edit3, CtimeMin, CTimeAP, CTimeCtrl})
        w->setEnabled(stop);
    // Comes after the lists are switched, as the rule may grey RecursWhich again. It runs only for
    // Recurs, because with a plain weekday it would enable that list under another kind too.
    if (recurs)
        ApplyWeekdayRule();
}

} // namespace mivora
