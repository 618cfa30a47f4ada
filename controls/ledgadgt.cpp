// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ledgadgt.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace mivora {

// Holds the text, colours and grid of an LED display and paints them. Setters that affect the
// geometry go through ApplySize, which resizes the control, while the colour setters only ask for
// a repaint. paintEvent has Draw fill the background and draw the cells that LayOutLedText
// returns, by default into a pixmap that is then copied to the screen. The widget is declared
// opaque, so Draw has to cover its whole rectangle.
TLEDGadget::TLEDGadget(QWidget* owner) : TGraphicControl(owner) {
    resize(FDesignSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TLEDGadget::SetBackColor(TColor value) {
    if (FBackColor == value)
        return;
    FBackColor = value;
    update();
}

void TLEDGadget::SetUnlitColor(TColor value) {
    if (FUnlitColor == value)
        return;
    FUnlitColor = value;
    update();
}

void TLEDGadget::SetLitColor(TColor value) {
    if (FLitColor == value)
        return;
    FLitColor = value;
    update();
}

void TLEDGadget::SetDrawMode(TLEDDrawMode value) {
    if (FDrawMode == value)
        return;
    FDrawMode = value;
    ApplySize();
}

void TLEDGadget::SetDrawOnScreen(bool value) {
    FDrawOnScreen = value;
    update();
}

void TLEDGadget::SetSegmentSize(int value) {
    // Clamped before the comparison, so asking for 20 when the size is 16 changes nothing. The
    // lower bound keeps the drawing unit at 1 or more.
    value = std::clamp(value, 1, 16);
    if (FSegmentSize == value)
        return;
    FSegmentSize = value;
    ApplySize();
}

void TLEDGadget::SetCaption(const QString& value) {
    if (FCaption == value)
        return;
    FCaption = value;
    // The reader gets row breaks and runs of spaces as single spaces: "12\r\n34" is read as "12
    // 34".
    SetReadoutText(value.simplified());
    repaint();
}

void TLEDGadget::SetColumns(int value) {
    if (FColumns == value)
        return;
    FColumns = value;
    ApplySize();
}

void TLEDGadget::SetRows(int value) {
    if (FRows == value)
        return;
    FRows = value;
    ApplySize();
}

void TLEDGadget::ApplySize() {
    // Set before updateGeometry, because sizeHint returns this value when a layout asks again.
    FDesignSize = LedControlSize(FDrawMode, FSegmentSize, FColumns, FRows);
    resize(FDesignSize); // keeps the top left corner
    updateGeometry();
    update();
}

void TLEDGadget::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (!FDrawOnScreen) {
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels: at ratio 2 a control of 75 x 31 gets a pixmap of 150 x 62.
        // Setting the ratio on the pixmap lets Draw go on using widget coordinates.
        QPixmap picture(size() * ratio);
        // A null pixmap, as for an empty control, falls through to drawing straight on the widget.
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(ratio);
            {
                // The inner block ends this painter before the pixmap is drawn from.
                QPainter off(&picture);
                Draw(off);
            }
            canvas.drawPixmap(0, 0, picture);
            return;
        }
    }
    Draw(canvas);
}

void TLEDGadget::Draw(QPainter& canvas) const {
    canvas.fillRect(rect(), ToQColor(FBackColor));
    const LedStyle style = LedStyleFor(FDrawMode, FSegmentSize);
    for (const LedCell& cell : LayOutLedText(FCaption, FColumns, FRows, FDrawMode, FSegmentSize))
        DrawCell(canvas, style, cell);
}

void TLEDGadget::DrawCell(QPainter& canvas, const LedStyle& style, const LedCell& cell) const {
    const std::uint32_t back = ColorToRGB(FBackColor);
    const auto draw = [&](int segment, TColor colour) {
        // A stroke in the background colour is skipped, so an unlit colour equal to the background
        // leaves only the lit strokes.
        if (ColorToRGB(colour) == back)
            return;
        const QColor c = ToQColor(colour);
        if (style.Lines) {
            QPen pen(c, style.Unit, Qt::SolidLine, style.Unit > 1 ? Qt::RoundCap : Qt::FlatCap,
                     Qt::RoundJoin);
            canvas.setPen(pen);
            canvas.drawLine(SegmentLine(segment, style.Unit, cell.Origin));
        } else {
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(c);
            const std::vector<QPoint> outline = SegmentOutline(segment, style.Unit, cell.Origin);
            canvas.drawPolygon(outline.data(), int(outline.size()));
        }
    };
    // A colon cell has just its two dots, with no unlit strokes behind them.
    if (cell.Glyph.Colon) {
        draw(17, FLitColor);
        draw(18, FLitColor);
        return;
    }
    // Unlit first: neighbouring strokes share end points, and a lit stroke must not lose pixels to
    // a dark one drawn after it.
    for (int segment = 1; segment <= 16; ++segment) {
        // The point and the comma are drawn only when lit; unlit they leave no mark.
        if (!SegmentLit(cell.Glyph.Pattern, segment) && segment != kDecimalPoint && segment != kComma)
            draw(segment, FUnlitColor);
    }
    for (int segment = 1; segment <= 16; ++segment) {
        if (SegmentLit(cell.Glyph.Pattern, segment))
            draw(segment, FLitColor);
    }
}

} // namespace mivora
