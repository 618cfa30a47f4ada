// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel.h"

#include "syscolors.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace mivora {
namespace {

// One bevel of the given width, light above and left when raised.
void DrawBevel(QPainter& p, QRect& r, Bevel bevel, int width, const QColor& light, const QColor& dark) {
    // Without a bevel r stays as it is, so no space is taken from what lies inside.
    if (bevel == Bevel::None || width <= 0)
        return;
    const QColor topLeft = bevel == Bevel::Raised ? light : dark;
    const QColor bottomRight = bevel == Bevel::Raised ? dark : light;
    // Each pass draws a ring one pixel wide and shrinks r by it; the caller goes on with the r
    // that is left. The loop stops early when a side is down to one pixel.
    for (int i = 0; i < width && r.width() > 1 && r.height() > 1; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        p.setPen(bottomRight);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace

QFont FontWithCellHeight(QFont font, int cellHeight) {
    const int h = std::max(1, cellHeight);
    font.setPixelSize(h);
    const int cell = QFontMetrics(font).height();
    // The pixel size is not the line height, so it is corrected by the ratio measured: for a
    // wanted 20 and a measured 24, 20 x 20 / 24 gives 17. The result is not measured again and may
    // be slightly off.
    if (cell > 0 && cell != h)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * h / cell))));
    return font;
}

TPanel::TPanel(QWidget* parent) : TGraphicControl(parent) {
    // Qt does not erase an opaque widget first, so paintEvent has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::SetCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    SetReadoutText(caption.trimmed());
    update();
}

void TPanel::SetBevelInner(Bevel b) {
    bevelInner_ = b;
    update();
}

void TPanel::SetBevelOuter(Bevel b) {
    bevelOuter_ = b;
    update();
}

void TPanel::SetBevelWidth(int w) {
    bevelWidth_ = std::max(0, w);
    update();
}

void TPanel::SetBorderWidth(int w) {
    borderWidth_ = std::max(0, w);
    update();
}

void TPanel::SetColor(const QColor& c) {
    color_ = c;
    update();
}

void TPanel::SetFontColor(const QColor& c) {
    fontColor_ = c;
    update();
}

void TPanel::SetFontHeight(int height) {
    fontHeight_ = height;
    ApplyFontHeight();
}

void TPanel::SetCaptionFont(const QFont& f) {
    // The size in f does not last: ApplyFontHeight puts the height set for the panel back on it.
    setFont(f);
    ApplyFontHeight();
}

void TPanel::ApplyFontHeight() {
    QFont f = font();
    // A negative height is the font's pixel size, -12 giving 12 pixels; zero or more is the height
    // of the whole line. Both replace the size the font has now, so repeated calls do not add up.
    if (fontHeight_ < 0)
        f.setPixelSize(-fontHeight_);
    else
        f = FontWithCellHeight(f, fontHeight_);
    setFont(f);
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor light = ToQColor(clBtnHighlight);
    const QColor dark = ToQColor(clBtnShadow);
    QRect r = rect();
    p.fillRect(r, color_);
    DrawBevel(p, r, bevelOuter_, bevelWidth_, light, dark);
    // The border lies between the two bevels. A panel of 100 x 40 with bevels of width 1 and a
    // border of 2 goes to 98 x 38, then 94 x 34, and leaves 92 x 32 for the caption.
    r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    DrawBevel(p, r, bevelInner_, bevelWidth_, light, dark);
    // A wide border can use up the rectangle; the caption is then left out.
    if (!caption_.isEmpty() && r.isValid()) {
        p.setPen(fontColor_);
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

} // namespace mivora
