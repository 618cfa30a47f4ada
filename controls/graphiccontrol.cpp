// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphiccontrol.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QTimer>

namespace mivora {

// Turns Qt's mouse events into the control's signals, and changes of its readout text into screen
// reader notices. A left press arms FClicked, and the release spends it on a click if the pointer
// is still inside. SetReadoutText lets the pacer decide between telling now, telling later by a
// timer, and leaving the change to a notice already due; NotifyReadout reports back to the pacer.
void TGraphicControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        FClicked = true;
    Q_EMIT OnMouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TGraphicControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Q_EMIT OnMouseUp(event->button(), event->modifiers(), pos);
    if (event->button() == Qt::LeftButton && FClicked) {
        FClicked = false;
        if (rect().contains(pos))
            Q_EMIT OnClick();
    }
}

void TGraphicControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is no click of its own.
    if (event->button() == Qt::LeftButton) {
        FClicked = false;
        Q_EMIT OnDblClick();
    }
    Q_EMIT OnMouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TGraphicControl::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT OnMouseMove(event->modifiers(), event->position().toPoint());
}

void TGraphicControl::SetReadoutText(const QString& text) {
    if (readout_ == text)
        return;
    readout_ = text;
    // The text is stored by now, so a reader that asks gets it even when no notice is sent.
    if (!readoutFollowed_ || !QAccessible::isActive())
        return;
    const qint64 wait = pacer_.Changed(since_.elapsed());
    if (wait == 0)
        NotifyReadout();
    else if (wait > 0)
        QTimer::singleShot(wait, this, &TGraphicControl::PendingNotice);
}

void TGraphicControl::PendingNotice() {
    NotifyReadout();
}

void TGraphicControl::NotifyReadout() {
    // Told comes before the test for an active reader: if the reader went away while a notice was
    // due, the pacer would otherwise stay in that state and answer -1 to every later change.
    pacer_.Told(since_.elapsed());
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace mivora
