// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Up": a stopwatch with pause that can show instead what the time run has cost at an hourly
// rate. Modeless; every count-up command opens one of its own, and closing it discards it. The
// rates used last are kept in "Timeup.Rec" in the program's folder; the time run is never stored.
#include "timers/stopwatch.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace mivora {

class TPanel;

class TTimerUp : public QWidget {
    Q_OBJECT
public:
    // programDir: the folder of the record files, ending in '/'.
    explicit TTimerUp(const QString& programDir, QWidget* parent = nullptr);

    // Reachable for tests.
    QComboBox* MoneyBox = nullptr;
    QToolButton* MoneyBtn = nullptr;
    QToolButton* RunPauseBtn = nullptr;
    QToolButton* FinishedBtn = nullptr;
    QToolButton* HelpBtn = nullptr;
    TPanel* Elapsed = nullptr;
    QLineEdit* DescriptionEdit = nullptr;

    // Whole seconds run, pauses excluded, as the last tick found them.
    [[nodiscard]] std::int64_t FiguredTime() const { return FiguredTime_; }
    // The window ticks while it runs, on the program's shared second tick.
    [[nodiscard]] bool Ticking() const { return bool(Timer1); }
    void Timer1Timer();
    // What the window shows, in whole seconds: the time run, or the time left.
    [[nodiscard]] std::int64_t ShownSeconds() const;

Q_SIGNALS:
    // The key S or "Say Time" of the right-click menu: the clock is to say what the window shows.
    void SayTimeRequested(qint64 seconds);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void RunPauseBtnClick();
    void MoneyBtnClick();
    void FinishedBtnClick();
    void HelpBtnClick();
    void SayTimeClick();

    // The cost at the rate in the box, when it is a rate that is not 0.
    [[nodiscard]] bool ShowCostOfRate(std::int64_t seconds);

    QString ratesPath_;
    QByteArray ratesTail_;         // what the file holds past its text, written back after the list
    bool ratesUnreadable_ = false; // the file could not be read at the show: it is left as it is
    Stopwatch watch_;
    std::int64_t FiguredTime_ = 0;
    bool shown_ = false;
    QMetaObject::Connection Timer1; // to the shared tick while running
};

// The latest count-up window opened; the program keeps no other reference.
namespace Timeup {
extern QPointer<TTimerUp> TimerUp;
} // namespace Timeup

} // namespace mivora
