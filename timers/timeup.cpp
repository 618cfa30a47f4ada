// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeup.h"

#include "controls/tabchain.h"

#include "base/clock.h"
#include "controls/panel.h"
#include "help/help.h"
#include "shell/errorbox.h"
#include "timers/rates.h"
#include "timers/secondtick.h"
#include "timers/timerlook.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QLocale>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace mivora {

namespace Timeup {
QPointer<TTimerUp> TimerUp;
} // namespace Timeup

namespace {
constexpr int kWindowHelp = 42;
constexpr int kMoneyBoxHelp = 43;
constexpr int kDescriptionHelp = 44;
} // namespace

TTimerUp::TTimerUp(const QString& programDir, QWidget* parent)
    : QWidget(parent, kTimerWindowFlags), ratesPath_(programDir + QLatin1String(kRatesFileName)) {
    SetUpTimerWindow(this, "TimerUp", "Up", QSize(186, 84), kWindowHelp);
    AddSayTimeKey(this, [this] { SayTimeClick(); });

    Elapsed = NewTimerDisplay(this, "Elapsed");

    MoneyBox = new QComboBox(this);
    MoneyBox->setObjectName(QStringLiteral("MoneyBox"));
    MoneyBox->setEditable(true);
    // A rate joins the list only when its cost is asked for, not when Enter is pressed.
    MoneyBox->setInsertPolicy(QComboBox::NoInsert);
    MoneyBox->setGeometry(4, 43, 82, 22);
    MoneyBox->setToolTip(QStringLiteral("Dollar Amount Per Hour"));
    SetHelpContext(MoneyBox, kMoneyBoxHelp);

    RunPauseBtn =
        NewTimerButton(this, "RunPauseBtn", style()->standardIcon(QStyle::SP_MediaPlay), 90, "Start timer");
    RunPauseBtn->setCheckable(true);
    MoneyBtn = NewTimerButton(this, "MoneyBtn", QIcon(), 113, "Use dollar amount");
    MoneyBtn->setText(QStringLiteral("$"));
    MoneyBtn->setCheckable(true);
    FinishedBtn = NewTimerButton(this, "SpeedButton3", style()->standardIcon(QStyle::SP_DialogOkButton), 136,
                                 "Finished");
    HelpBtn = NewHelpButton(this, 159);

    DescriptionEdit = NewDescriptionEdit(this, 67);
    SetHelpContext(DescriptionEdit, kDescriptionHelp);

    connect(RunPauseBtn, &QToolButton::clicked, this, &TTimerUp::RunPauseBtnClick);
    connect(MoneyBtn, &QToolButton::clicked, this, &TTimerUp::MoneyBtnClick);
    connect(FinishedBtn, &QToolButton::clicked, this, &TTimerUp::FinishedBtnClick);
    connect(HelpBtn, &QToolButton::clicked, this, &TTimerUp::HelpBtnClick);
    ChainTabsByLayout(this);
    // Escape is Finished, as Cancel is in a dialog.
    SetWindowKeys(this, nullptr, FinishedBtn);
}

void TTimerUp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        FormShow();
    }
}

void TTimerUp::FormShow() {
    watch_ = Stopwatch();
    FiguredTime_ = 0;
    Elapsed->SetCaption(DurationText(0));
    const RatesLoad load = LoadRates(ratesPath_);
    ratesTail_ = load.tail;
    ratesUnreadable_ = load.unreadable;
    MoneyBox->clear();
    MoneyBox->addItems(load.list);
    MoneyBox->setCurrentIndex(0);
    // The window is whole before the message: it runs with the one rate "00.00".
    if (!load.error.isEmpty())
        ShowErrorBox(load.error);
}

void TTimerUp::RunPauseBtnClick() {
    const std::int64_t now = Clock().MonotonicMs();
    if (RunPauseBtn->isChecked()) {
        RunPauseBtn->setToolTip(QStringLiteral("Pause Timer"));
        watch_.Run(now);
        if (!Timer1)
            Timer1 = connect(&SecondTick::Shared(), &SecondTick::Tick, this, &TTimerUp::Timer1Timer);
    } else {
        RunPauseBtn->setToolTip(QStringLiteral("Start Timer"));
        watch_.Pause(now);
        disconnect(Timer1);
    }
}

void TTimerUp::Timer1Timer() {
    const std::int64_t now = Clock().MonotonicMs();
    FiguredTime_ = watch_.ElapsedMs(now) / 1000;
    // A rate that is no number was reported when the cost was asked for; the time goes on showing.
    if (!MoneyBtn->isChecked() || !ShowCostOfRate(FiguredTime_))
        Elapsed->SetCaption(DurationText(FiguredTime_));
}

bool TTimerUp::ShowCostOfRate(std::int64_t seconds) {
    const RateReading reading = ReadRate(MoneyBox->currentText(), QLocale());
    if (!reading.rate || reading.rate->IsZero())
        return false;
    Elapsed->SetCaption(CostText(CostOf(*reading.rate, seconds), QLocale().decimalPoint()));
    return true;
}

void TTimerUp::MoneyBtnClick() {
    if (!MoneyBtn->isChecked()) {
        MoneyBox->setEnabled(true);
        MoneyBtn->setToolTip(QStringLiteral("Use Dollar Amount"));
        Elapsed->SetCaption(DurationText(FiguredTime_));
        return;
    }
    MoneyBox->setEnabled(false);
    MoneyBtn->setToolTip(QStringLiteral("See Elapsed Time"));
    if (MoneyBox->currentText().trimmed().isEmpty())
        MoneyBox->setEditText(QStringLiteral("0"));
    // Kept as typed, without the blanks around it, which would make "45" and " 45" two rates.
    const QString text = MoneyBox->currentText().trimmed();
    const RateReading reading = ReadRate(text, QLocale());
    if (!reading.rate) {
        // The button stays down and the box locked until the user releases it.
        ShowErrorBox(reading.error);
        return;
    }
    QStringList list;
    for (int i = 0; i < MoneyBox->count(); ++i)
        list.append(MoneyBox->itemText(i));
    QString saveError;
    if (RememberRate(list, text, reading.rate->IsZero())) {
        MoneyBox->clear();
        MoneyBox->addItems(list);
        MoneyBox->setCurrentIndex(0);
        // A file that could not be read was reported at the show; this window's list would
        // replace the rates it holds.
        if (!ratesUnreadable_)
            saveError = SaveRates(ratesPath_, list, ratesTail_);
    }
    // A zero rate shows $0.00 here; the next tick goes back to the time.
    Elapsed->SetCaption(CostText(CostOf(*reading.rate, FiguredTime_), QLocale().decimalPoint()));
    if (!saveError.isEmpty())
        ShowErrorBox(saveError);
}

void TTimerUp::FinishedBtnClick() {
    close();
}

void TTimerUp::HelpBtnClick() {
    OpenHelpTopic(kWindowHelp, this);
}

std::int64_t TTimerUp::ShownSeconds() const {
    return FiguredTime_;
}

void TTimerUp::SayTimeClick() {
    Q_EMIT SayTimeRequested(ShownSeconds());
}

void TTimerUp::contextMenuEvent(QContextMenuEvent* event) {
    ShowSayTimeMenu(this, event->globalPos(), [this] { SayTimeClick(); });
}

} // namespace mivora
