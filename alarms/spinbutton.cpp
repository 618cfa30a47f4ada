// SPDX-License-Identifier: GPL-3.0-or-later
#include "spinbutton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QStyleOption>
#include <QTimer>
#include <qdrawutil.h>

namespace mivora {

// Turns mouse presses and arrow keys into UpClick and DownClick signals. A left press records its
// half in pressed_, starts the repeat timer and steps once; each timeout then steps again through
// Step until a release clears pressed_ and stops the timer. Painting reads pressed_ to draw the
// held half sunken. Keys emit the signals directly and touch neither pressed_ nor the timer.
TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
    repeat_ = new QTimer(this);
    connect(repeat_, &QTimer::timeout, this, [this] {
        // Shortens the first wait of 400 ms to 100 ms: a button held for 650 ms steps at 0, 400,
        // 500 and 600.
        repeat_->setInterval(100);
        Step();
    });
}

void TSpinButton::Step() {
    try {
        if (pressed_ > 0)
            Q_EMIT UpClick();
        else if (pressed_ < 0)
            Q_EMIT DownClick();
    } catch (...) {
        // A field that cannot be stepped shows its error once, not at every repeat.
        pressed_ = 0;
        repeat_->stop();
        update();
        throw;
    }
}

void TSpinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel: a height of 17 gives 8 and 9. mousePressEvent splits at
    // the same height() / 2.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    const QPalette& pal = palette();
    for (int i = 0; i < 2; ++i) {
        const QRect r = halves[i];
        const bool down = (i == 0 && pressed_ > 0) || (i == 1 && pressed_ < 0);
        qDrawShadePanel(&p, r, pal, down, 1, &pal.brush(QPalette::Button));
        const QColor arrow = isEnabled() ? pal.color(QPalette::ButtonText)
                                         : pal.color(QPalette::Disabled, QPalette::ButtonText);
        p.setPen(Qt::NoPen);
        p.setBrush(arrow);
        const QPointF c = QRectF(r).center() + (down ? QPointF(0.5, 0.5) : QPointF());
        // At 15 by 16 each half is 8 high, so w is 3.75 and h is 2; the minimums keep the arrow
        // visible in smaller sizes.
        const qreal w = std::max(2.0, r.width() / 4.0), h = std::max(1.5, r.height() / 4.0);
        const QPolygonF tri =
            i == 0 ? QPolygonF({c + QPointF(-w, h / 2), c + QPointF(w, h / 2), c + QPointF(0, -h)})
                   : QPolygonF({c + QPointF(-w, -h / 2), c + QPointF(w, -h / 2), c + QPointF(0, h)});
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPolygon(tri);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = event->position().y() < height() / 2 ? 1 : -1;
    update();
    // Started before Step, so that a stop during the step, by a throwing slot or a release handled
    // in a nested event loop, has the last word.
    repeat_->start(400);
    Step();
}

void TSpinButton::mouseReleaseEvent(QMouseEvent*) {
    pressed_ = 0;
    repeat_->stop();
    update();
}

void TSpinButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        Q_EMIT UpClick();
    else if (event->key() == Qt::Key_Down)
        Q_EMIT DownClick();
    else
        QWidget::keyPressEvent(event);
}

} // namespace mivora
