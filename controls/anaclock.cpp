// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/anaclock.h"

#include "base/clock.h"
#include "base/windowsurface.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace mivora {

TAnalogClock::TAnalogClock(QWidget* owner) : TGraphicControl(owner) {
    resize(60, 60);
    // Every pixel is ours: no background erase before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    if (WindowSurfacesInstalled()) {
        // A window of the face's own, painted by the face alone: the toolkit then neither repaints
        // its backing store for the seconds hand nor copies it out, and an exposure comes to
        // paintEvent as it is. The panel around it stays in the toolkit's hands.
        // The window itself is made when the face is first shown: a digital clock never needs it,
        // and making it costs the start a window's set-up on the X server.
        FDirect = true;
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_PaintOnScreen);
    }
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
            if (!MoveHands()) {
                FacePictureStale = true;
                update();
            }
        } else {
            ShowSecond(FSecond);
        }
    }
    Q_EMIT OnTimer(this);
}

void TAnalogClock::ShowSecond(int second) {
    if (!FShowSeconds)
        return;
    FLastSecond = second;
    // A resize or a new screen has made the pictures stale already: a second's move is spared
    // asking the window for its scale.
    if (FacePictureStale || FPictureHour != FHour || FPictureMinute != FMinute || ShownPicture.isNull()) {
        // Nothing current to lay the hand on: the next paint draws everything.
        update();
        return;
    }
    if (FSurface) {
        // Old and new hand in one request: a pixel of both is exclusive-or'ed twice, so stays.
        FMoveRuns.clear();
        if (FShownHand != -1)
            FMoveRuns = FHandRuns[std::size_t(FShownHand)];
        (void)HandPixels(second);
        const std::vector<QRect>& runs = FHandRuns[std::size_t(second)];
        FMoveRuns.insert(FMoveRuns.end(), runs.begin(), runs.end());
        FSurface->Xor(FMoveRuns, FHandXor);
        LayHand(second);
        return;
    }
    // One rectangle over the old hand and the new: one blit, and one piece to send to the screen.
    const QRect move = SecondsMoveRect(Face, FShownHand, second);
    LayHand(second);
    repaint(move);
}

bool TAnalogClock::MoveHands() {
    // On the face's own window only: through the toolkit the whole face is repainted.
    if (!FSurface || FacePictureStale || ShownPicture.isNull() || FPictureHour == -1)
        return false;
    // All that changes lies in the boxes of the hands that go and of those that come, the
    // seconds hand's included; a margin takes in the outline's pixels at any scale.
    const auto box = [](const HandPolygon& hand) {
        QRect r(hand[0], hand[0]);
        for (const QPoint& p : hand)
            r |= QRect(p, p);
        return r;
    };
    QRect area = box(MinuteHand(Face, FPictureMinute)) | box(HourHand(Face, FPictureHour, FPictureMinute)) |
                 box(MinuteHand(Face, FMinute)) | box(HourHand(Face, FHour, FMinute));
    area = area.adjusted(-2, -2, 2, 2);
    if (FShownHand != -1)
        area |= SecondsHandBox(Face, FShownHand);
    if (FShowSeconds)
        area |= SecondsHandBox(Face, FSecond);
    const qreal ratio = FacePicture.devicePixelRatio();
    const QRect pixels = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio)
                             .toAlignedRect()
                             .intersected(FacePicture.rect());
    {
        QPainter off(&FacePicture);
        off.setClipRect(area);
        DrawFace(off);
        DrawHands(off);
    }
    FPictureHour = FHour;
    FPictureMinute = FMinute;
    // The old seconds hand lay wholly inside: the shown picture there is the bare face again.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        std::copy_n(reinterpret_cast<const quint32*>(FacePicture.constScanLine(y)) + pixels.x(),
                    pixels.width(), reinterpret_cast<quint32*>(ShownPicture.scanLine(y)) + pixels.x());
    FShownHand = -1;
    FLastSecond = FShowSeconds ? FSecond : -1;
    LayHand(FLastSecond);
    PutOnWindow(QRegion(area));
    return true;
}

const std::vector<int>& TAnalogClock::HandPixels(int second) {
    std::vector<int>& pixels = FHandPixels[std::size_t(second)];
    if (FHandPixelsKnown[std::size_t(second)])
        return pixels;
    FHandPixelsKnown[std::size_t(second)] = true;
    // The painter draws the line once, by exclusive-or of all ones onto a black patch: a pixel it
    // touched an odd number of times is one that the hand on screen changes.
    const qreal ratio = ShownPicture.devicePixelRatio();
    const QRect box = QRectF(QPointF(SecondsHandBox(Face, second).topLeft()) * ratio,
                             QSizeF(SecondsHandBox(Face, second).size()) * ratio)
                          .toAlignedRect()
                          .intersected(ShownPicture.rect());
    if (box.isEmpty())
        return pixels;
    QImage patch(box.size(), QImage::Format_RGB32);
    patch.fill(0);
    {
        QPainter p(&patch);
        p.setTransform(QTransform(ratio, 0, 0, ratio, -box.x(), -box.y()));
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QColor(Qt::white));
        p.drawLine(SecondsHand(Face, second));
    }
    const int stride = int(ShownPicture.bytesPerLine() / 4);
    for (int y = 0; y < patch.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(patch.constScanLine(y));
        for (int x = 0; x < patch.width(); ++x)
            if (row[x] & 0xFFFFFF)
                pixels.push_back((box.y() + y) * stride + box.x() + x);
    }
    FHandRuns[std::size_t(second)] = RowRuns(pixels, stride);
    return pixels;
}

void TAnalogClock::LayHand(int second) {
    auto* shown = reinterpret_cast<quint32*>(ShownPicture.bits());
    const auto* face = reinterpret_cast<const quint32*>(FacePicture.constBits());
    if (FShownHand != -1)
        for (const int i : HandPixels(FShownHand))
            shown[i] = face[i];
    FShownHand = second;
    if (second != -1)
        for (const int i : HandPixels(second))
            shown[i] = face[i] ^ FHandXor;
}

bool TAnalogClock::PicturesCurrent() const {
    const qreal ratio = devicePixelRatioF();
    return !FacePictureStale && FacePicture.size() == size() * ratio &&
           FacePicture.devicePixelRatio() == ratio && FPictureHour == FHour && FPictureMinute == FMinute;
}

void TAnalogClock::RebuildPictures() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    const FaceLayout face = LayOutFace(width(), height());
    if (FacePicture.size() != pixels || FacePicture.devicePixelRatio() != ratio || face.Size != Face.Size ||
        face.CenterX != Face.CenterX || face.CenterY != Face.CenterY) {
        FHandPixels = {};
        FHandPixelsKnown = {};
        FHandRuns = {};
    }
    if (FacePicture.size() != pixels)
        FacePicture = pixels.isEmpty() ? QImage() : QImage(pixels, QImage::Format_RGB32);
    if (FacePicture.isNull()) {
        ShownPicture = QImage();
        return;
    }
    FacePicture.setDevicePixelRatio(ratio);
    {
        QPainter off(&FacePicture);
        DrawFace(off);
        DrawHands(off);
    }
    FPictureHour = FHour;
    FPictureMinute = FMinute;
    FHandXor = HandXorColor().rgb() & 0xFFFFFF;
    ShownPicture = FacePicture.copy();
    ShownPicture.setDevicePixelRatio(ratio);
    FShownHand = -1;
    FacePictureStale = false;
    // All at once, while the whole face is drawn anyway: found one a second, each would cost a
    // second's move again.
    if (FShowSeconds)
        for (int second = 0; second < 60; ++second)
            (void)HandPixels(second);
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

QColor TAnalogClock::HandXorColor() const {
    // Exclusive-or with hand ^ face: over the dial the hand shows in its own colour.
    const std::uint32_t x = ColorToRGB(FSecHandColor) ^ ColorToRGB(FFaceColor);
    return {int(x & 0xFF), int((x >> 8) & 0xFF), int((x >> 16) & 0xFF)};
}

void TAnalogClock::DrawSecondsHand(QPainter& canvas, int second) const {
    canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    canvas.setPen(HandXorColor());
    canvas.drawLine(SecondsHand(Face, second));
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QPaintEngine* TAnalogClock::paintEngine() const {
    return FDirect ? nullptr : QWidget::paintEngine();
}

void TAnalogClock::setVisible(bool visible) {
    if (visible && FDirect && !testAttribute(Qt::WA_NativeWindow))
        setAttribute(Qt::WA_NativeWindow);
    TGraphicControl::setVisible(visible);
}

bool TAnalogClock::event(QEvent* event) {
    // A new native window (the old one destroyed) is drawn on afresh, once it is exposed.
    if (event->type() == QEvent::WinIdChange)
        FSurface.reset();
    // Another screen may have another scale: the next paint finds out.
    if (event->type() == QEvent::ScreenChangeInternal) {
        FacePictureStale = true;
        update();
    }
    return TGraphicControl::event(event);
}

void TAnalogClock::PutOnWindow(const QRegion& region) {
    const qreal ratio = ShownPicture.devicePixelRatio();
    const auto* bits = reinterpret_cast<const std::uint32_t*>(ShownPicture.constBits());
    const int stride = int(ShownPicture.bytesPerLine() / 4);
    for (const QRect& r : region)
        FSurface->Put(bits, stride, ShownPicture.size(),
                      QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect());
}

void TAnalogClock::paintEvent(QPaintEvent* event) {
    if (FDirect && !FSurface && !(FSurface = NewWindowSurface(winId()))) {
        // The window system cannot draw on this window after all: the toolkit paints it.
        FDirect = false;
        setAttribute(Qt::WA_PaintOnScreen, false);
        update();
        return;
    }
    // A single rectangle over everything: the platform's own repaints and ours at second 0.
    const bool whole = event->region().rectCount() == 1 && event->rect().contains(rect());
    const qreal ratio = devicePixelRatioF();
    if (!PicturesCurrent())
        RebuildPictures();
    if (whole)
        FLastSecond = FShowSeconds ? FSecond : -1;
    if (FSurface) {
        if (ShownPicture.isNull())
            return;
        if (FShownHand != FLastSecond)
            LayHand(FLastSecond);
        PutOnWindow(event->region());
        return;
    }
    QPainter canvas(this);
    if (!ShownPicture.isNull()) {
        if (FShownHand != FLastSecond)
            LayHand(FLastSecond);
        // Device pixel for device pixel: the face stays sharp at any scale.
        for (const QRect& r : event->region())
            canvas.drawImage(r, ShownPicture, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    } else {
        // No off-screen picture to be had: draw straight on, with possible flicker.
        DrawFace(canvas);
        DrawHands(canvas);
        if (FLastSecond != -1)
            DrawSecondsHand(canvas, FLastSecond);
    }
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
