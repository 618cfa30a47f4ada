// SPDX-License-Identifier: GPL-3.0-or-later
#include "timedown.h"

#include "controls/tabchain.h"

#include "alarms/fieldedit.h"
#include "alarms/spinbutton.h"
#include "base/clock.h"
#include "base/sound.h"
#include "controls/dialogs.h"
#include "controls/panel.h"
#include "help/help.h"
#include "timers/timerlook.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace mivora {

namespace Timedown {
// The QPointer becomes null when the window is deleted after its close, so it never points at a
// dead window.
QPointer<TTimerDown> TimerDown;
} // namespace Timedown

namespace {
constexpr int kWindowHelp = 45;
constexpr int kFieldsHelp = 46;
constexpr int kDescriptionHelp = 44;
const QString kZero = QStringLiteral("00:00:00");
} // namespace

// Builds the window and wires it up. The fields hold the duration, watch_ the time run, and
// Timer1Timer takes one from the other at each tick; at zero the snooze controls take the fields'
// place and the same ticks drive the ringing.
TTimerDown::TTimerDown(QWidget* parent) : QWidget(parent, kTimerWindowFlags) {
    SetUpTimerWindow(this, "TimerDown", "Down", QSize(186, 85), kWindowHelp);
    AddSayTimeKey(this, [this] { SayTimeClick(); });

    TimeLeft = NewTimerDisplay(this, "TimeLeft");

    EditPanel = new QFrame(this);
    EditPanel->setObjectName(QStringLiteral("EditPanel"));
    EditPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    EditPanel->setAutoFillBackground(true);
    QPalette base = EditPanel->palette();
    base.setColor(QPalette::Window, base.color(QPalette::Base));
    // The panel gets the background colour of an edit field, so that the three fields and their
    // colons look like one box.
    EditPanel->setPalette(base);
    EditPanel->setGeometry(4, 43, 82, 22);
    SetHelpContext(EditPanel, kFieldsHelp);
    const auto field = [this](const char* name, int x, const char* hint) {
        auto* e = new TFieldEdit(EditPanel);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, 2, 18, 18);
        e->setAlignment(Qt::AlignCenter);
        e->setToolTip(QLatin1String(hint));
        // Digits only: a letter or a sign never reaches the rules.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), e));
        // The text is set before textChanged is connected below, so no field rule runs while the
        // window is being built.
        e->setText(QStringLiteral("00"));
        return e;
    };
    const auto colon = [this](const char* name, int x) {
        auto* l = new QLabel(QStringLiteral(":"), EditPanel);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(x, 2, 5, 18);
        return l;
    };
    EditHour = field("EditHour", 3, "Set hours");
    HourColon = colon("Edit3", 21);
    EditMin = field("EditMin", 26, "Set minutes");
    MinuteColon = colon("Edit5", 44);
    EditSec = field("EditSec", 49, "Set seconds");
    SpinTime = new TSpinButton(EditPanel);
    SpinTime->setObjectName(QStringLiteral("SpinTime"));
    SpinTime->setGeometry(67, 2, 13, 18);
    SpinTime->setToolTip(QStringLiteral("Set timer time"));
    // A click on the arrows must not take the focus from a field, which would count as leaving it.
    SpinTime->setFocusPolicy(Qt::NoFocus);

    StartPauseBtn =
        NewTimerButton(this, "StartPauseBtn", style()->standardIcon(QStyle::SP_MediaPlay), 90, "Start timer");
    StartPauseBtn->setCheckable(true);
    SoundBtn =
        NewTimerButton(this, "SpeedButton1", style()->standardIcon(QStyle::SP_MediaVolume), 113, nullptr);
    SoundBtn->setAccessibleName(QStringLiteral("Choose wave sound"));
    FinishedBtn = NewTimerButton(this, "SpeedButton3", style()->standardIcon(QStyle::SP_DialogOkButton), 136,
                                 "Finished");
    HelpBtn = NewHelpButton(this, 159);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Every tick works out the delay to the next one, so a late tick does not push back those
    // after it.
    Timer1->setSingleShot(true);
    // A coarse timer may fire early, and a tick just before the second shows the second before.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TTimerDown::Timer1Timer);
    SnoozeBtn = new QToolButton(this);
    SnoozeBtn->setObjectName(QStringLiteral("SnoozeBtn"));
    SnoozeBtn->setText(QStringLiteral("Snooze"));
    SnoozeBtn->setToolTip(QStringLiteral("Ring again after the minutes beside"));
    SnoozeBtn->setGeometry(4, 43, 46, 22);
    SnoozeBtn->hide();
    SnoozeMinutes = new QSpinBox(this);
    SnoozeMinutes->setObjectName(QStringLiteral("SnoozeMinutes"));
    SnoozeMinutes->setAccessibleName(QStringLiteral("Snooze minutes"));
    SnoozeMinutes->setToolTip(QStringLiteral("Snooze minutes"));
    SnoozeMinutes->setRange(1, 1440);
    SnoozeMinutes->setValue(5);
    SnoozeMinutes->setGeometry(51, 43, 37, 22);
    // Hidden explicitly, both snooze controls stay hidden when the window is shown, until
    // Timer1Timer shows them at zero.
    SnoozeMinutes->hide();
    connect(SnoozeBtn, &QToolButton::clicked, this, &TTimerDown::SnoozeBtnClick);

    DescriptionEdit = NewDescriptionEdit(this, 68);
    SetHelpContext(DescriptionEdit, kDescriptionHelp);
    setTabOrder(EditHour, EditMin);
    setTabOrder(EditMin, EditSec);
    setTabOrder(EditSec, DescriptionEdit);

    // One handler of each kind for the three fields: the field is the signal's sender.
    for (TFieldEdit* field : {EditHour, EditMin, EditSec}) {
        // textChanged also comes from setText, so the rules' own writes arrive here too;
        // applyingRule_ makes FieldChange ignore them.
        connect(field, &QLineEdit::textChanged, this, &TTimerDown::FieldChange);
        connect(field, &TFieldEdit::Enter, this, &TTimerDown::FieldEnter);
        connect(field, &TFieldEdit::Exit, this, &TTimerDown::FieldExit);
        connect(field, &TFieldEdit::KeyDown, this, &TTimerDown::FieldKeyDown);
    }
    connect(SpinTime, &TSpinButton::UpClick, this, &TTimerDown::SpinTimeUpClick);
    connect(SpinTime, &TSpinButton::DownClick, this, &TTimerDown::SpinTimeDownClick);

    // Connected to clicked, not toggled: Timer1Timer can release the button at zero without
    // pausing the watch.
    connect(StartPauseBtn, &QToolButton::clicked, this, &TTimerDown::StartPauseBtnClick);
    connect(SoundBtn, &QToolButton::clicked, this, &TTimerDown::SoundBtnClick);
    connect(FinishedBtn, &QToolButton::clicked, this, &TTimerDown::FinishedBtnClick);
    connect(HelpBtn, &QToolButton::clicked, this, &TTimerDown::HelpBtnClick);
    // Escape is Finished, as Cancel is in a dialog.
    SetWindowKeys(this, nullptr, FinishedBtn);
}

void TTimerDown::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again later, for instance when Ring brings the window back; only the first
    // may move the focus.
    if (shown_)
        return;
    shown_ = true;
    // The window opens in the hours field: that is entering it, though the focus comes with the
    // window's own activation.
    EditHour->setFocus();
    Enter(DownField::Hour);
}

// The disabled panel is itself the record of having reached zero. Nothing enables it again, so
// this stays true through a snooze and until the window closes.
bool TTimerDown::Ringing() const {
    return !EditPanel->isEnabled();
}

TFieldEdit* TTimerDown::FieldEdit(DownField f) const {
    switch (f) {
    case DownField::Hour:
        return EditHour;
    case DownField::Min:
        return EditMin;
    case DownField::Sec:
        return EditSec;
    default:
        // DownField::None has no widget: callers rule it out before they use the result.
        return nullptr;
    }
}

DownFields TTimerDown::Fields() const {
    return {EditHour->text(), EditMin->text(), EditSec->text()};
}

void TTimerDown::SetFields(const DownFields& f) {
    const bool was = applyingRule_;
    applyingRule_ = true;
    for (const DownField which : {DownField::Hour, DownField::Min, DownField::Sec}) {
        // Only a text that differs is written, because setText moves the cursor to the end even
        // when the text is the same.
        if (FieldEdit(which)->text() != f.Text(which))
            FieldEdit(which)->setText(f.Text(which));
    }
    applyingRule_ = was;
}

DownField TTimerDown::FieldOf(const QObject* field) const {
    // Whatever is not the hours or minutes field counts as seconds, so the handlers that pass
    // sender() must be run by a field's signal.
    return field == EditHour ? DownField::Hour : field == EditMin ? DownField::Min : DownField::Sec;
}

void TTimerDown::FieldChange() {
    if (applyingRule_)
        return;
    const DownField f = FieldOf(sender());
    DownFields d = Fields();
    // The rule gets all three texts and the focused field, and may alter any of them; SetFields
    // then writes back what changed.
    DownFieldChanged(d, f, focused_);
    SetFields(d);
}

void TTimerDown::FieldEnter() {
    Enter(FieldOf(sender()));
}

void TTimerDown::Enter(DownField f) {
    // A field the focus left while the window was inactive was never told it was left.
    if (focused_ != DownField::None && focused_ != f) {
        DownFields d = Fields();
        DownFieldExited(d, focused_);
        SetFields(d);
    }
    focused_ = f;
    // Unlike focused_, this outlasts the field's exit, so the arrows still act on the last field
    // entered.
    spinTarget_ = f;
    SpinTime->FocusControl = FieldEdit(f);
    // After the click that brought the focus has placed the cursor.
    QTimer::singleShot(0, FieldEdit(f), &QLineEdit::selectAll);
}

void TTimerDown::FieldExit() {
    const DownField f = FieldOf(sender());
    // If another field has been entered meanwhile, focused_ already names that one and must be
    // kept.
    if (focused_ == f)
        focused_ = DownField::None;
    DownFields d = Fields();
    DownFieldExited(d, f);
    SetFields(d);
}

void TTimerDown::FieldKeyDown(int* key) {
    // Two key codes are handled, 38 for a step up and 40 for a step down. A handled key is set to
    // 0; others are left as they came.
    if (*key != 38 && *key != 40)
        return;
    Step(FieldOf(sender()), *key == 38 ? 1 : -1);
    *key = 0;
}

void TTimerDown::Step(DownField f, int delta) {
    DownFields d = Fields();
    StepDownField(d, f, delta);
    SetFields(d);
    // Writing a new text drops the selection, so it is made again: the next digit typed replaces
    // the whole number.
    FieldEdit(f)->selectAll();
}

void TTimerDown::SpinTimeUpClick() {
    // Before a field has been entered the arrows act on none.
    if (spinTarget_ == DownField::None)
        return;
    FieldEdit(spinTarget_)->setFocus(Qt::OtherFocusReason);
    Step(spinTarget_, 1);
}

void TTimerDown::SpinTimeDownClick() {
    if (spinTarget_ == DownField::None)
        return;
    FieldEdit(spinTarget_)->setFocus(Qt::OtherFocusReason);
    Step(spinTarget_, -1);
}

void TTimerDown::StartPauseBtnClick() {
    // One reading serves both the watch and the tick, so the delay is worked out for the very
    // moment the watch starts.
    const std::int64_t now = Clock().MonotonicMs();
    if (StartPauseBtn->isChecked()) {
        watch_.Run(now);
        StartPauseBtn->setToolTip(QStringLiteral("Pause timer"));
        ticking_ = true;
        ScheduleTick(now);
    } else {
        // The part of a second already run is kept: paused at 2300 ms, the count ticks 700 ms
        // after it resumes.
        watch_.Pause(now);
        StartPauseBtn->setToolTip(QStringLiteral("Start timer"));
        ticking_ = false;
        Timer1->stop();
    }
}

void TTimerDown::ScheduleTick(std::int64_t nowMs) {
    // The delay is 1 to 1000 ms: at 2300 ms run it is 700, and at exactly 3000 it is 1000, never
    // 0.
    Timer1->start(int(1000 - watch_.ElapsedMs(nowMs) % 1000));
}

void TTimerDown::Timer1Timer() {
    const std::int64_t now = Clock().MonotonicMs();
    // The next tick is set before anything else, since the paths below return early and the window
    // must go on ticking on all of them.
    if (ticking_)
        ScheduleTick(now);
    if (!Ringing()) {
        // The fields are read afresh at each tick, so a duration edited during the run counts from
        // the next tick on. With 10 seconds set and 3002 ms run, 6998 ms remain and "00:00:07"
        // shows.
        const std::int64_t remainingMs = std::int64_t(DurationSecs(Fields())) * 1000 - watch_.ElapsedMs(now);
        if (remainingMs > 0) {
            // A second that has begun counts whole: "00:00:01" is the last second before zero.
            TimeLeft->SetCaption(DurationText((remainingMs + 999) / 1000));
            return;
        }
        // setChecked emits no clicked signal, so StartPauseBtnClick does not run: the watch and
        // ticking_ stay on, and the ringing needs both for its ticks.
        StartPauseBtn->setChecked(false);
        StartPauseBtn->setEnabled(false);
        // From here on Ringing() is true, and later ticks skip the countdown.
        EditPanel->setEnabled(false);
        EditPanel->hide();
        SnoozeBtn->show();
        SnoozeMinutes->show();
        TimeLeft->SetCaption(kZero);
    }
    if (snoozedUntil_ != 0) {
        // The ticks go on during a snooze but do nothing, so the ringing resumes at the first tick
        // at or after the time set.
        if (now < snoozedUntil_)
            return;
        snoozedUntil_ = 0;
        ring_ = RingCycle(); // rings at once, as at zero
    }
    Ring();
}

// Takes one step of the cycle per tick. Each step blinks the display; only a step with sound also
// brings the window to the front, so between those the user can put it behind others.
void TTimerDown::Ring() {
    const RingCycle::Step step = ring_.Next();
    TimeLeft->SetCaption(step.Shown ? kZero : QString());
    if (!step.Sound)
        return;
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    // SND_ASYNC keeps the window responsive while the sound plays, and SND_NOSTOP leaves a sound
    // that is already playing to finish.
    Sound().PlayFile(AlarmWav_, SND_ASYNC | SND_NOSTOP);
}

void TTimerDown::SoundBtnClick() {
    // The dialog is made at the first click and used again after that; the window owns it.
    if (!OpenDialog1) {
        OpenDialog1 = new QFileDialog(this);
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setFileMode(QFileDialog::ExistingFile);
        OpenDialog1->setNameFilters({QStringLiteral("Wave files (*.wav)")});
    }
    // On a cancel the sound chosen before stays.
    if (ExecDialog(OpenDialog1) != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    // The full path: nothing later depends on the folder the program happens to be in.
    AlarmWav_ = QFileInfo(OpenDialog1->selectedFiles().constFirst()).absoluteFilePath();
}

void TTimerDown::SnoozeBtnClick() {
    // Counted from this click, so another click during a snooze starts the wait anew. Five minutes
    // put the ringing off by 300000 ms.
    snoozedUntil_ = Clock().MonotonicMs() + std::int64_t(SnoozeMinutes->value()) * 60000;
    // The blink may have just blanked the display, and no tick writes to it again until the snooze
    // is over.
    TimeLeft->SetCaption(kZero);
    showMinimized();
}

void TTimerDown::FinishedBtnClick() {
    close();
}

void TTimerDown::HelpBtnClick() {
    OpenHelpTopic(kWindowHelp, this);
}

void TTimerDown::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// Released by WA_DeleteOnClose once the close has finished, whichever way it came.
void TTimerDown::FormClose() {
    Sound().Beep();
    // The window is deleted only after the close has finished, so the ticks are stopped here: a
    // late one could ring or bring the window back.
    ticking_ = false;
    Timer1->stop();
}

std::int64_t TTimerDown::ShownSeconds() const {
    // Read from the display rather than the watch, so the time spoken is the one shown; a display
    // blanked by the blink gives 0.
    return SecondsOfDurationText(TimeLeft->Caption());
}

void TTimerDown::SayTimeClick() {
    Q_EMIT SayTimeRequested(ShownSeconds());
}

void TTimerDown::contextMenuEvent(QContextMenuEvent* event) {
    ShowSayTimeMenu(this, event->globalPos(), [this] { SayTimeClick(); });
}

} // namespace mivora
