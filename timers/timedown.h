// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Down": counts a duration of at most 23:59:59, typed or spun in three fields, down to zero; at
// zero it blinks "00:00:00", comes to the front and rings its sound on the first five seconds of
// every minute until it is closed, or until Snooze, which puts the ringing off for the minutes
// beside it and then rings again. Modeless; every count-down command opens one of its own, and
// closing it (with a beep) discards it. Nothing of it is stored.
#include "timers/countdown.h"
#include "timers/stopwatch.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class QSpinBox;
class QToolButton;

namespace mivora {

class TFieldEdit;
class TPanel;
class TSpinButton;

class TTimerDown : public QWidget {
    Q_OBJECT
public:
    explicit TTimerDown(QWidget* parent = nullptr);

    // Reachable for tests.
    TFieldEdit* EditHour = nullptr;
    TFieldEdit* EditMin = nullptr;
    TFieldEdit* EditSec = nullptr;
    QLabel* HourColon = nullptr;
    QLabel* MinuteColon = nullptr;
    TSpinButton* SpinTime = nullptr;
    QFrame* EditPanel = nullptr;
    QToolButton* StartPauseBtn = nullptr;
    QToolButton* SoundBtn = nullptr;
    QToolButton* FinishedBtn = nullptr;
    QToolButton* HelpBtn = nullptr;
    TPanel* TimeLeft = nullptr;
    QLineEdit* DescriptionEdit = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    // In the fields' place while it rings.
    QToolButton* SnoozeBtn = nullptr;
    QSpinBox* SnoozeMinutes = nullptr; // 1..1440

    // The sound to ring: the full path of the file chosen, or "AlarmWav" (no file: the default sound).
    [[nodiscard]] const QString& AlarmWav() const { return AlarmWav_; }
    [[nodiscard]] int AlarmTime() const { return ring_.AlarmTime(); }
    [[nodiscard]] bool Ringing() const;
    // The window ticks while it runs and while it rings, at each whole second of the time run since
    // Start was pressed, so that it rings when the duration is over rather than up to a second late.
    [[nodiscard]] bool Ticking() const { return ticking_; }
    void Timer1Timer();
    [[nodiscard]] bool Snoozing() const { return snoozedUntil_ != 0; }
    // What the window shows, in whole seconds: the time run, or the time left.
    [[nodiscard]] std::int64_t ShownSeconds() const;

Q_SIGNALS:
    // The key S or "Say Time" of the right-click menu: the clock is to say what the window shows.
    void SayTimeRequested(qint64 seconds);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The three fields' handlers.
    void FieldChange();
    void FieldEnter();
    void FieldExit();
    void FieldKeyDown(int* key);
    void SpinTimeUpClick();
    void SpinTimeDownClick();
    void StartPauseBtnClick();
    void SoundBtnClick();
    void FinishedBtnClick();
    void HelpBtnClick();
    void SnoozeBtnClick();
    void SayTimeClick();
    void FormClose();

    [[nodiscard]] TFieldEdit* FieldEdit(DownField f) const;
    [[nodiscard]] DownFields Fields() const;
    // Writes the rule's texts back into the fields without running the rules again.
    void SetFields(const DownFields& f);
    [[nodiscard]] DownField FieldOf(const QObject* field) const;
    // Entering a field selects its text and points the spin button at it.
    void Enter(DownField f);
    void Step(DownField f, int delta);
    void Ring();
    // The next tick at the next whole second of the time run.
    void ScheduleTick(std::int64_t nowMs);

    QString AlarmWav_ = QStringLiteral("AlarmWav");
    Stopwatch watch_;
    RingCycle ring_;
    DownField focused_ = DownField::None; // the field being typed into
    DownField spinTarget_ = DownField::None;
    bool applyingRule_ = false;
    bool shown_ = false;
    bool ticking_ = false;          // running or ringing
    QTimer* Timer1 = nullptr;       // single shot, started again at every tick
    std::int64_t snoozedUntil_ = 0; // monotonic ms; 0 while not snoozed
};

// The latest count-down window opened; the program keeps no other reference.
namespace Timedown {
extern QPointer<TTimerDown> TimerDown;
} // namespace Timedown

} // namespace mivora
