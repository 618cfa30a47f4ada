// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of a message alarm: shows the alarm's text and rings its wave on the first five
// seconds of every minute until OK, or until Snooze, which closes it and asks for the same message
// again after the minutes beside the button. Modeless; every message alarm opens one of its own,
// and each is destroyed when it closes.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QTimer;

namespace mivora {

class TMsgAlrm : public QWidget {
    Q_OBJECT
public:
    // parent: the window it closes with; it stays a window of its own, centred on the screen.
    explicit TMsgAlrm(QWidget* parent = nullptr);

    // Reachable for the dispatcher and for tests.
    QTextEdit* Memo1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* SnoozeBtn = nullptr;
    QSpinBox* SnoozeMinutes = nullptr; // 1..1440
    QLabel* AlarmWav = nullptr;        // hidden: the wave path to ring, or "NONE"
    QLabel* AlarmTime = nullptr;       // hidden: the ring counter, "AlarmTime" until the first tick
    QTimer* Timer1 = nullptr;

    void Timer1Timer();
    // What the two buttons do, also for the desktop's notification of this window.
    void OKBtnClick();
    void SnoozeBtnClick();

Q_SIGNALS:
    // Snooze was chosen: the same message (Memo1's text, AlarmWav's wave) is wanted again after
    // `minutes`. The window closes right after.
    void Snoozed(const QString& alarmWav, const QString& text, int minutes);
    // The window is closing, whichever way.
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
};

// The latest message window opened; the program keeps no other reference.
namespace Mymsgbox {
extern QPointer<TMsgAlrm> MsgAlrm;
} // namespace Mymsgbox

} // namespace mivora
