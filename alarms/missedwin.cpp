// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/missedwin.h"

#include "controls/tabchain.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mivora {

namespace Missedwin {
// Builds the list window and keeps its summary sentence in step with the rows. Each AddRows call
// appends to what is already there and rewrites the sentence from the running total, so one open
// window can take several batches. Closing deletes the window and its total with it; this QPointer
// then turns null by itself, so test it before use.
QPointer<TMissedAlarms> MissedAlarms;
} // namespace Missedwin

TMissedAlarms::TMissedAlarms(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("MissedAlarms"));
    setWindowTitle(QStringLiteral("Missed Alarms"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(460, 240);

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    MissedList = new QTreeWidget(this);
    MissedList->setObjectName(QStringLiteral("MissedList"));
    MissedList->setAccessibleName(QStringLiteral("Missed alarms"));
    // The labels create the three columns; the resize modes below address columns 0 and 1 and need
    // them to exist.
    MissedList->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Kind"), QStringLiteral("Text")});
    MissedList->setRootIsDecorated(false);
    MissedList->setSelectionMode(QAbstractItemView::NoSelection);
    MissedList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    MissedList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    MissedList->header()->setStretchLastSection(true);
    OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TMissedAlarms::OKBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(MissedList, 1);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    ChainTabsByLayout(this);
    SetWindowKeys(this, OKBtn, OKBtn);
}

void TMissedAlarms::AddRows(const QList<MissedRow>& rows, int found) {
    for (const MissedRow& r : rows)
        new QTreeWidgetItem(MissedList, {r.Time, r.Kind, r.Text});
    // The total can exceed the rows passed in. With 80 found and 50 rows given to a new window,
    // the text counts 80 and adds that the latest 50 are listed; when the numbers agree, that
    // sentence is left out.
    found_ += found;
    const int shown = MissedList->topLevelItemCount();
    QString text = found_ == 1
                       ? QStringLiteral("1 alarm came due while the clock was not running.")
                       : QStringLiteral("%1 alarms came due while the clock was not running.").arg(found_);
    if (shown < found_)
        text += QStringLiteral(" The latest %1 are listed.").arg(shown);
    text += QStringLiteral(" None of them has run.");
    Summary->setText(text);
    MissedList->scrollToBottom();
}

void TMissedAlarms::OKBtnClick() {
    // Deletion waits for the event loop, so the button's click signal can still finish.
    close();
}

} // namespace mivora
