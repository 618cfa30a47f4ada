// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Missed Alarms": the alarm occurrences that passed while the clock was not there to act (closed,
// the machine off or asleep), one line each with its time, kind and text. Nothing listed here runs
// late. One window for the program: later findings are added to the open one.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace mivora {

struct MissedRow {
    QString Time;
    QString Kind;
    QString Text;
};

class TMissedAlarms : public QWidget {
    Q_OBJECT
public:
    explicit TMissedAlarms(QWidget* parent = nullptr);

    // Adds rows at the end; found: how many occurrences were found, shown or not (a long absence
    // lists only the latest).
    void AddRows(const QList<MissedRow>& rows, int found);
    [[nodiscard]] int Found() const { return found_; }

    QLabel* Summary = nullptr;
    QTreeWidget* MissedList = nullptr;
    QPushButton* OKBtn = nullptr;

private:
    void OKBtnClick();

    int found_ = 0;
};

namespace Missedwin {
extern QPointer<TMissedAlarms> MissedAlarms;
} // namespace Missedwin

} // namespace mivora
