// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speech balloon's geometry: how large the hint window is for its text, where it goes beside
// the pointer, and where the body, the tail and the text lie inside it. Pixels throughout; window
// coordinates have (0, 0) at the hint window's top-left corner, and rectangles are given as their
// left, top, right and bottom edges with right and bottom outside the rectangle.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

namespace mivora {

enum class TBalloonShape { bsRoundRect = 0, bsRectangle = 1 };
// Value = 2 x vertical (0 above, 1 below the pointer) + horizontal (0 left, 1 right of it).
enum class TBalloonPosition { bpAboveLeft = 0, bpAboveRight = 1, bpBelowLeft = 2, bpBelowRight = 3 };

inline constexpr int kMaxShadowDepth = 16;
// The narrowest balloon: its tail alone needs this much.
inline constexpr int kMinBalloonWidth = 61;

// A left-top-right-bottom rectangle, right and bottom exclusive.
struct Edges {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    [[nodiscard]] int Width() const { return Right - Left; }
    [[nodiscard]] int Height() const { return Bottom - Top; }
    [[nodiscard]] Edges Offset(int dx, int dy) const {
        return {Left + dx, Top + dy, Right + dx, Bottom + dy};
    }
    friend bool operator==(const Edges&, const Edges&) = default;
};

// MaxWidth as stored: at most the screen's width. A negative value divides the screen's width.
[[nodiscard]] int StoredMaxWidth(int maxWidth, int screenWidth);
// The widest balloon allowed: MaxWidth itself when 0 or more, else screenWidth / -MaxWidth.
[[nodiscard]] int EffectiveMaxWidthOf(int maxWidth, int screenWidth);

// The width the text wraps at, for a pointer at pointerX on a screen spanning screenLeft to
// screenLeft + screenWidth: the widest balloon that fits the larger side of the pointer, less the
// room the tail and the shadow take. Never below 1, so that a word always gets a line of its own.
[[nodiscard]] int WrapWidth(int effectiveMaxWidth, int shadowDepth, int pointerX, int screenLeft,
                            int screenWidth);
// The hint window's size for text that takes textSize once wrapped.
[[nodiscard]] QSize BalloonSize(QSize textSize, int shadowDepth);

struct BalloonPlace {
    QPoint TopLeft;                 // in screen coordinates
    TBalloonPosition Orientation{}; // the side actually used
};
// Where a balloon of `size` goes for a pointer at `pointer` (both in the coordinates of `screen`,
// the geometry of the screen that holds the pointer), preferring `preferred`: the corner that holds
// the tail's tip lands on the pointer, and the balloon flips to the other side of the pointer where
// the preferred side runs off the screen. A balloon too large for either side is moved back onto
// the screen, at the pointer's edge of it.
[[nodiscard]] BalloonPlace PlaceBalloon(QSize size, QPoint pointer, const QRect& screen,
                                        TBalloonPosition preferred);

struct BalloonGeometry {
    Edges Body;
    std::array<QPoint, 3> Tail{}; // the tip, at the pointer, then the two points on the body
    Edges Joint;                  // painted in the body's colour without outline: opens the body to the tail
    Edges Text;
};
[[nodiscard]] BalloonGeometry BalloonGeometryOf(QSize size, int shadowDepth, TBalloonPosition orientation);

// The 8 x 8 shadow pattern: black where x and y are both even or both odd.
[[nodiscard]] constexpr bool ShadowPatternBlack(int x, int y) {
    return ((x ^ y) & 1) == 0;
}

} // namespace mivora
