#include "graphiccontrol.h"

#include <QMouseEvent>

namespace mivora {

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

} // namespace mivora
