// SPDX-License-Identifier: GPL-3.0-or-later
#include "balloongeom.h"

#include <algorithm>

namespace mivora {
namespace {

// Room the tail (35 pixels of width) and the shadow take beside the text.
int ExtraWidth(int shadowDepth) {
    // 15 pixels beside the body plus the text's margin of 10 on either side, as BalloonGeometryOf
    // lays them out.
    return shadowDepth + 35;
}

// The window's top left corner that brings the tail's tip to the pointer; below right it lands one
// pixel further down and right.
QPoint Offset(TBalloonPosition o, QSize size, QPoint pointer) {
    switch (o) {
    case TBalloonPosition::bpAboveLeft:
        return {pointer.x() - size.width(), pointer.y() - size.height()};
    case TBalloonPosition::bpAboveRight:
        return {pointer.x(), pointer.y() - size.height()};
    case TBalloonPosition::bpBelowLeft:
        return {pointer.x() - size.width(), pointer.y()};
    case TBalloonPosition::bpBelowRight:
        break;
    }
    return {pointer.x() + 1, pointer.y() + 1};
}

} // namespace

int StoredMaxWidth(int maxWidth, int screenWidth) {
    return std::min(maxWidth, screenWidth);
}

int EffectiveMaxWidthOf(int maxWidth, int screenWidth) {
    // -4 on a screen 1920 wide gives 480. Zero takes the first branch, so the division never sees
    // it.
    return maxWidth >= 0 ? maxWidth : screenWidth / -maxWidth;
}

int WrapWidth(int effectiveMaxWidth, int shadowDepth, int pointerX, int screenLeft, int screenWidth) {
    const int x = pointerX - screenLeft;
    // PlaceBalloon can flip to the roomier side, so that side sets the limit. With x = 1500 of
    // 1920, a maximum of 480 and shadow 8, the text wraps at 480 - 43 = 437.
    const int room = std::max(x, screenWidth - x);
    return std::max(1, std::min(effectiveMaxWidth, room) - ExtraWidth(shadowDepth));
}

QSize BalloonSize(QSize textSize, int shadowDepth) {
    return {std::max(kMinBalloonWidth, textSize.width() + ExtraWidth(shadowDepth)),
            textSize.height() + 40 + shadowDepth};
}

BalloonPlace PlaceBalloon(QSize size, QPoint pointer, const QRect& screen, TBalloonPosition preferred) {
    const QPoint first = Offset(preferred, size, pointer);
    // All four tests look at the preferred place, not the flipped one, and the later test of each
    // pair wins when both edges are crossed. A 200 x 100 balloon above right of (1900, 50) on a
    // 1920 x 1080 screen gets v = 1, h = 0: below left, at (1700, 50).
    int v = int(preferred) / 2;
    int h = int(preferred) % 2;
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    if (first.y() + size.height() > screenBottom)
        v = 0;
    if (first.y() < screen.y())
        v = 1;
    if (first.x() + size.width() > screenRight)
        h = 0;
    if (first.x() < screen.x())
        h = 1;
    BalloonPlace place{first, TBalloonPosition(2 * v + h)};
    if (place.Orientation != preferred)
        place.TopLeft = Offset(place.Orientation, size, pointer);
    // Larger than the room on both sides: on the screen, with the tail as near the pointer as it goes.
    place.TopLeft.setX(std::max(screen.x(), std::min(place.TopLeft.x(), screenRight - size.width())));
    // The outer max wins for a balloon taller than the screen: its top stays visible and its
    // bottom is cut off.
    place.TopLeft.setY(std::max(screen.y(), std::min(place.TopLeft.y(), screenBottom - size.height())));
    return place;
}

BalloonGeometry BalloonGeometryOf(QSize size, int shadowDepth, TBalloonPosition orientation) {
    const int W = size.width(), H = size.height(), S = shadowDepth;
    BalloonGeometry g;
    // The shadow's strip at the right and bottom stays outside the body, as do 15 columns and 19
    // rows for the tail.
    const Edges body{0, 0, W - S - 15, H - S - 19};
    switch (orientation) {
    case TBalloonPosition::bpAboveLeft:
        g.Body = body;
        // The base is at H - S - 20 because Bottom is exclusive: that is the body's last row, so
        // tail and body overlap there.
        g.Tail = {QPoint(W - S, H - S), QPoint(W - S - 21, H - S - 20), QPoint(W - S - 41, H - S - 20)};
        g.Joint = {g.Tail[2].x() + 2, g.Body.Bottom - 1, g.Tail[1].x() - 1, g.Body.Bottom + 1};
        break;
    case TBalloonPosition::bpAboveRight:
        g.Body = body.Offset(15, 0);
        g.Tail = {QPoint(0, H - S), QPoint(21, H - S - 20), QPoint(41, H - S - 20)};
        g.Joint = {g.Tail[1].x() + 1, g.Body.Bottom - 1, g.Tail[2].x() - 1, g.Body.Bottom + 1};
        break;
    case TBalloonPosition::bpBelowLeft:
        g.Body = body.Offset(0, 19);
        g.Tail = {QPoint(W - S, 0), QPoint(W - S - 21, 19), QPoint(W - S - 41, 19)};
        g.Joint = {g.Tail[2].x() + 2, g.Body.Top, g.Tail[1].x() - 1, g.Body.Top + 2};
        break;
    case TBalloonPosition::bpBelowRight:
        g.Body = body.Offset(15, 19);
        g.Tail = {QPoint(0, 0), QPoint(21, 19), QPoint(41, 19)};
        g.Joint = {g.Tail[1].x() + 1, g.Body.Top, g.Tail[2].x() - 1, g.Body.Top + 2};
        break;
    }
    // Undoes the sums in BalloonSize: the wrapped text gets at least its own width, and one spare
    // row.
    g.Text = {g.Body.Left + 10, g.Body.Top + 10, g.Body.Right - 10, g.Body.Bottom - 10};
    return g;
}

} // namespace mivora
