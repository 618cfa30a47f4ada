// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace mivora {
namespace {

// Side of the square grid the glyph shapes are laid out on; their coordinates and pen widths are
// in its units, whatever size is drawn.
constexpr int kSize = 16;
const QColor kInk(0, 0, 128);
const QColor kRed(192, 0, 0);

// The outline grows with the face: a 14-pixel face gets a 1-pixel pen, a 28-pixel one 2.
void DrawClockFace(QPainter& p, QRectF r, int hour, int minute) {
    p.setPen(QPen(kInk, r.width() / 14.0));
    p.setBrush(Qt::white);
    p.drawEllipse(r);
    const QPointF c = r.center();
    const double radius = r.width() / 2.0;
    auto hand = [&](double turns, double length) {
        // Turns run clockwise from twelve. Sine gives x and minus cosine gives y, because y grows
        // downwards: a quarter turn points right, to three.
        const double a = turns * 2 * M_PI;
        p.drawLine(c, c + QPointF(std::sin(a) * radius * length, -std::cos(a) * radius * length));
    };
    // The hour hand creeps with the minutes: 10:10 gives (10 + 1/6) / 12, about 0.85 of a turn.
    hand((hour % 12 + minute / 60.0) / 12.0, 0.5);
    hand(minute / 60.0, 0.8);
}

QPixmap Draw(Glyph glyph, int size) {
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it must be cleared before anything is blended onto
    // it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the painter works in grid units: for a 24-pixel picture each unit is 1.5
    // pixels, pens and text included.
    p.scale(size / double(kSize), size / double(kSize));
    switch (glyph) {
    case Glyph::Preferences: { // a slider board
        p.setPen(QPen(kInk, 1.4));
        for (int i = 0; i < 3; ++i) {
            // Rows fall at y 3.5, 8 and 12.5, and the knobs step right with them, at x 3, 7 and
            // 11; only the middle one is red.
            const double y = 3.5 + i * 4.5;
            p.drawLine(QPointF(2, y), QPointF(14, y));
            p.setBrush(i == 1 ? kRed : QColor(Qt::white));
            p.drawRect(QRectF(3 + i * 4, y - 1.8, 3, 3.6));
        }
        break;
    }
    case Glyph::Alarms: { // a bell
        QPainterPath bell;
        bell.moveTo(3, 12);
        bell.cubicTo(4.5, 10, 4, 3, 8, 3);
        bell.cubicTo(12, 3, 11.5, 10, 13, 12);
        bell.closeSubpath();
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(230, 190, 40));
        p.drawPath(bell);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8, 13.3), 1.4, 1.4);
        p.drawLine(QPointF(8, 1.5), QPointF(8, 3));
        break;
    }
    case Glyph::CdPlayer: { // a disc
        QRadialGradient g(QPointF(8, 8), 7);
        g.setColorAt(0, QColor(230, 230, 250));
        g.setColorAt(1, QColor(150, 170, 210));
        p.setPen(QPen(kInk, 1));
        p.setBrush(g);
        p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
        break;
    }
    case Glyph::Timers: { // an hourglass
        QPainterPath glass;
        glass.moveTo(4, 2);
        glass.lineTo(12, 2);
        glass.lineTo(8.6, 8);
        glass.lineTo(12, 14);
        glass.lineTo(4, 14);
        glass.lineTo(7.4, 8);
        glass.closeSubpath();
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(250, 240, 200));
        p.drawPath(glass);
        p.setBrush(QColor(210, 160, 60));
        // Without this the sand would take the glass's ink outline.
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(5.6, 13.2), QPointF(10.4, 13.2), QPointF(8, 10.5)}));
        break;
    }
    case Glyph::About: { // i in a circle
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(220, 230, 255));
        p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
        // With the round cap a single point comes out as a dot two units wide.
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(8, 4.8));
        p.drawLine(QPointF(8, 7.4), QPointF(8, 11.5));
        break;
    }
    case Glyph::Help: { // a question mark
        QFont f(QStringLiteral("Liberation Serif"));
        f.setBold(true);
        // Pixels rather than points, so the screen's DPI doesn't change how the mark fills the
        // grid.
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Exit: { // a door with an arrow
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(200, 170, 120));
        p.drawRect(QRectF(2, 2, 7, 12));
        p.setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawPolyline(QPolygonF({QPointF(11.5, 5.5), QPointF(14, 8), QPointF(11.5, 10.5)}));
        break;
    }
    }
    return pm;
}

// Draws a pixmap when it is first wanted, at the first paint: the question mark needs the font
// database, which the clock does not open before its window is on the screen. Only the size a
// request picks is drawn: the speed bar shows one, and the larger ones' antialiased fills are
// where the raster engine starts worker threads.
class GlyphEngine final : public QIconEngine {
public:
    explicit GlyphEngine(Glyph glyph) : glyph_(glyph) {}
    // The copy shares only the glyph: it starts with no pictures and draws its own when asked.
    QIconEngine* clone() const override { return new GlyphEngine(glyph_); }
    // Makes sure of the pictures for both the logical and the device size before painting: a 16x16
    // rectangle at ratio 2 has the 16 and the 32 drawn.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        Drawn(rect.size());
        Drawn(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Drawn(size).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        Drawn(size);
        return Drawn(size * scale).pixmap(size, scale, mode, state);
    }
    // Even a question about size draws the picture, since the answer comes from what the inner
    // icon holds.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Drawn(size).actualSize(size, mode, state);
    }
    // Names the sizes that can be drawn, including those not drawn yet.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return Sizes(); }

private:
    // Must stay in ascending order: Drawn takes the first that is large enough and falls back on
    // the last.
    static QList<QSize> Sizes() { return {{16, 16}, {24, 24}, {32, 32}}; }

    // The icon with the size QIcon picks for `wanted` among all three drawn (the smallest that
    // is not smaller, else the largest): with that one present, it picks the same among fewer.
    const QIcon& Drawn(const QSize& wanted) {
        const QList<QSize> sizes = Sizes();
        // Sizes compare by area, in 64 bits so the product can't overflow an int. 20x20 is 400:
        // 16x16 (256) is too small, so 24x24 (576) is picked; 48x48 exceeds them all and gets
        // 32x32.
        const qint64 area = qint64(wanted.width()) * wanted.height();
        QSize pick = sizes.back();
        for (const QSize& s : sizes)
            if (qint64(s.width()) * s.height() >= area) {
                pick = s;
                break;
            }
        // Each side is drawn once and kept for the engine's life; a second pixmap of the same size
        // would only cost time.
        if (!drawnSides_.contains(pick.width())) {
            drawnSides_.append(pick.width());
            drawn_.addPixmap(Draw(glyph_, pick.width()));
        }
        return drawn_;
    }

    Glyph glyph_;
    QList<int> drawnSides_;
    QIcon drawn_;
};

} // namespace

QIcon GlyphIcon(Glyph glyph) {
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new GlyphEngine(glyph));
}

// Unlike the glyphs, all four sizes are drawn at once, on every call, so a caller should keep the
// result.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        DrawClockFace(p, QRectF(1, 1, size - 2, size - 2), 10, 10);
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace mivora
