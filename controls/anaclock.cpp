// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/anaclock.h"

#include "base/clock.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace mivora {

QRegion SecondsHandRegion(const FaceLayout& face, int second) {
    QRegion region;
    for (const QRect& r : SecondsHandStrips(face, second))
        region += r;
    return region;
}

TAnalogClock::TAnalogClock(QWidget* owner) : TGraphicControl(owner) {
    resize(60, 60);
    // Every pixel is ours: no background erase before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    ClockTimer = new QTimer(this);
    ClockTimer->setObjectName(QStringLiteral("ClockTimer"));
    connect(ClockTimer, &QTimer::timeout, this, &TAnalogClock::ClockTimerTimer);
    ClockTimer->setInterval(FInterval);
    ReadTime(Clock().Now().time());
    SwitchTimer();
}

TAnalogClock::~TAnalogClock() = default;

void TAnalogClock::ChangeLook(TColor& field, TColor value) {
    if (field == value)
        return;
    field = value;
    FacePictureStale = true;
    update();
}

void TAnalogClock::SetBackColor(TColor value) {
    ChangeLook(FBackColor, value);
}
void TAnalogClock::SetFaceColor(TColor value) {
    ChangeLook(FFaceColor, value);
}
void TAnalogClock::SetHandsColor(TColor value) {
    ChangeLook(FHandsColor, value);
}
void TAnalogClock::SetOutlineColor(TColor value) {
    ChangeLook(FOutlineColor, value);
}
void TAnalogClock::SetSecHandColor(TColor value) {
    ChangeLook(FSecHandColor, value);
}
void TAnalogClock::SetTickColor(TColor value) {
    ChangeLook(FTickColor, value);
}

void TAnalogClock::SetShape(TAnalogClockShape value) {
    if (FShape == value)
        return;
    FShape = value;
    FacePictureStale = true;
    update();
}

void TAnalogClock::SetShowSeconds(bool value) {
    if (FShowSeconds == value)
        return;
    FShowSeconds = value;
    FacePictureStale = true;
    update();
}

void TAnalogClock::SetInterval(std::uint16_t value) {
    if (FInterval == value)
        return;
    FInterval = value;
    ClockTimer->setInterval(FInterval);
    SwitchTimer();
}

void TAnalogClock::SwitchTimer() {
    // A zero interval would spin the event loop; it means "no ticks", as for the platform's timers.
    if (isEnabled() && FInterval > 0)
        ClockTimer->start();
    else
        ClockTimer->stop();
}

void TAnalogClock::ReadTime(QTime now) {
    FHour = now.hour();
    FMinute = now.minute();
    FSecond = now.second();
}

void TAnalogClock::ClockTimerTimer() {
    Advance(Clock().Now().time());
}

void TAnalogClock::Advance(QTime now) {
    ReadTime(now);
    if (FSecond != FLastSecond) {
        if (FSecond == 0) {
            // The hour and minute hands move only now.
            FacePictureStale = true;
            update();
        } else {
            ShowSecond(FSecond);
        }
    }
    Q_EMIT OnTimer(this);
}

void TAnalogClock::ShowSecond(int second) {
    if (!FShowSeconds)
        return;
    QRegion strips;
    if (FLastSecond != -1)
        strips += SecondsHandRegion(Face, FLastSecond);
    FLastSecond = second;
    strips += SecondsHandRegion(Face, second);
    repaint(strips);
}

void TAnalogClock::DrawFace(QPainter& canvas) {
    Face = LayOutFace(width(), height());
    canvas.fillRect(rect(), ToQColor(FBackColor));
    canvas.setPen(ToQColor(FOutlineColor));
    canvas.setBrush(ToQColor(FFaceColor));
    // The box's far edges are excluded; a 1-pixel outline adds one pixel to Qt's rectangle.
    const QRect box(Face.X0, Face.Y0, Face.Size - 1, Face.Size - 1);
    if (FShape == csSquare)
        canvas.drawRect(box);
    else
        canvas.drawEllipse(box);
    // Pen and brush share the tick colour, so the fill alone gives the mark.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(ToQColor(FTickColor));
    for (const HourMark& mark : HourMarks(Face))
        canvas.drawEllipse(QRect(mark.Box.topLeft(), mark.Box.size()));
}

void TAnalogClock::DrawHands(QPainter& canvas) const {
    canvas.setPen(QColor(Qt::black));
    canvas.setBrush(ToQColor(FHandsColor));
    const HandPolygon minute = MinuteHand(Face, FMinute);
    canvas.drawPolygon(minute.data(), int(minute.size()));
    const HandPolygon hour = HourHand(Face, FHour, FMinute);
    canvas.drawPolygon(hour.data(), int(hour.size()));
}

void TAnalogClock::DrawSecondsHand(QPainter& canvas) const {
    if (!FShowSeconds || FLastSecond == -1)
        return;
    // Exclusive-or with hand ^ face: over the dial the hand shows in its own colour.
    const std::uint32_t x = ColorToRGB(FSecHandColor) ^ ColorToRGB(FFaceColor);
    canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    canvas.setPen(QColor(int(x & 0xFF), int((x >> 8) & 0xFF), int((x >> 16) & 0xFF)));
    canvas.drawLine(SecondsHand(Face, FLastSecond));
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TAnalogClock::paintEvent(QPaintEvent* event) {
    QPainter canvas(this);
    // A single rectangle over everything: the platform's own repaints and ours at second 0.
    const bool whole = event->region().rectCount() == 1 && event->rect().contains(rect());
    const qreal ratio = devicePixelRatioF();
    if (whole || FacePictureStale || FacePicture.size() != size() * ratio) {
        if (FacePicture.size() != size() * ratio)
            FacePicture = QPixmap(size() * ratio);
        if (!FacePicture.isNull()) {
            FacePicture.setDevicePixelRatio(ratio);
            QPainter off(&FacePicture);
            DrawFace(off);
            DrawHands(off);
        }
        FacePictureStale = FacePicture.isNull();
        FLastSecond = FShowSeconds ? FSecond : -1;
    }
    if (!FacePicture.isNull()) {
        // Strip by strip: one blit of the whole picture through a many-rectangle clip costs more.
        for (const QRect& r : event->region())
            canvas.drawPixmap(r, FacePicture, QRectF(r.topLeft() * ratio, r.size() * ratio).toRect());
    } else {
        // No off-screen picture to be had: draw straight on, with possible flicker.
        DrawFace(canvas);
        DrawHands(canvas);
    }
    DrawSecondsHand(canvas);
}

void TAnalogClock::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        SwitchTimer();
    QWidget::changeEvent(event);
}

void TAnalogClock::resizeEvent(QResizeEvent* event) {
    FacePictureStale = true;
    QWidget::resizeEvent(event);
}

void TAnalogClock::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void TAnalogClock::dragMoveEvent(QDragMoveEvent* event) {
    event->ignore();
    Q_EMIT OnDragOver(event);
}

void TAnalogClock::dropEvent(QDropEvent* event) {
    Q_EMIT OnDragDrop(event);
}

} // namespace mivora
