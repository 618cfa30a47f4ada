#pragma once
// "Up": a stopwatch with pause that can show instead what the time run has cost at an hourly
// rate. Modeless; every count-up command opens one of its own, and closing it discards it. The
// rates used last are kept in "Timeup.Rec" in the program's folder; the time run is never stored.
#include "timers/stopwatch.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTimer;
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
    QTimer* Timer1 = nullptr;

    // Whole seconds run, pauses excluded, as the last tick found them.
    [[nodiscard]] std::int64_t FiguredTime() const { return FiguredTime_; }
    // The tick; the window's timer runs it at each whole second of the time run.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void RunPauseBtnClick();
    void MoneyBtnClick();
    void FinishedBtnClick();
    void HelpBtnClick();

    // The cost at the rate in the box, when it is a rate that is not 0.
    [[nodiscard]] bool ShowCostOfRate(std::int64_t seconds);
    void ScheduleTick(std::int64_t nowMs);

    QString ratesPath_;
    Stopwatch watch_;
    std::int64_t FiguredTime_ = 0;
    bool shown_ = false;
};

// The latest count-up window opened; the program keeps no other reference.
namespace Timeup {
extern QPointer<TTimerUp> TimerUp;
} // namespace Timeup

} // namespace mivora
