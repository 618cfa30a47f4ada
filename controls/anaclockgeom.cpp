// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/anaclockgeom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mivora {
namespace {

// n / d rounded, halves to even, d > 0: the hand lengths are exact decimal fractions of the
// radius and must round like the decimal numbers they stand for.
int RoundRatio(int n, int d) {
    int q = n / d;
    int r = n % d;
    // Division truncates toward zero, so a negative n leaves a negative remainder. Stepping q down
    // to the floor puts r in 0..d-1, as the half test needs: -7/10 becomes q = -1, r = 3.
    if (r < 0) {
        r += d;
        --q;
    }
    // 45/10 has q = 4 and stays 4; 135/10 has q = 13 and becomes 14.
    if (2 * r > d || (2 * r == d && (q & 1)))
        ++q;
    return q;
}

} // namespace

int RoundHalfEven(long double value) {
    // By hand rather than nearbyint: the result must not depend on the floating-point rounding mode.
    const long double whole = std::floor(value);
    const long double frac = value - whole;
    long double result = whole;
    // fmod keeps the sign of whole, so an odd negative gives -1 and the test against 0 still
    // holds: -2.5 has whole = -3 and rounds to -2.
    if (frac > 0.5L || (frac == 0.5L && std::fmod(whole, 2.0L) != 0.0L))
        result = whole + 1.0L;
    return int(result);
}

FaceLayout LayOutFace(int width, int height) {
    FaceLayout f;
    f.Size = std::max(0, std::min(width, height));
    f.X0 = (width - f.Size) / 2;
    f.Y0 = (height - f.Size) / 2;
    const int half = f.Size / 2;
    f.CenterX = f.X0 + half;
    f.CenterY = f.Y0 + half;
    const int r = RoundRatio(half * 9, 10);
    // At position 0 the cosine is 1, so this comes out as r itself. A 200 x 150 control has Size
    // 150, half 75 and r = 675/10, an exact half that goes to the even 68.
    f.MarkRadius = ClockPoint({f.CenterX, f.CenterY}, 0, r).x() - f.CenterX;
    return f;
}

QPoint ClockPoint(QPoint center, int a, long double distance) {
    const long double angle = kClockStep * a;
    // The offset is rounded before the centre is added, so a half goes the same way wherever the
    // face lies. At distance 5, position 10 gives just over 2.5 and rounds to 3.
    return {center.x() + RoundHalfEven(std::cos(angle) * distance),
            center.y() + RoundHalfEven(std::sin(angle) * distance)};
}

int MinuteHandLength(int markRadius) {
    return RoundRatio(markRadius * 9, 10);
}
int HourHandLength(int markRadius) {
    return RoundRatio(markRadius * 6, 10);
}
int MinuteHandPosition(int minute) {
    // Adding 45 rather than subtracting 15 keeps the operand of % from going negative in minutes
    // 0..14.
    return (minute + 45) % 60;
}

int HourSteps(int hour, int minute) {
    const int h = hour <= 12 ? hour : hour - 12;
    // 15:40 gives 5 * 3 + 3 = 18, which HourHandPosition turns into 3.
    return 5 * (h % 12) + minute / 12;
}

int HourHandPosition(int hour, int minute) {
    return (HourSteps(hour, minute) + 45) % 60;
}
int SecondsHandPosition(int second) {
    // Second 15 gives 60, a full turn, which ClockPoint rounds to the same pixel as position 0.
    return second <= 15 ? second + 45 : second - 15;
}

HandPolygon HandPoints(QPoint center, int tipPosition, int length) {
    const long double shortLength = length * 0.0625L;
    const QPoint tip = ClockPoint(center, tipPosition, length);
    return {tip, ClockPoint(center, (tipPosition + 15) % 60, shortLength),
            ClockPoint(center, (tipPosition + 30) % 60, shortLength),
            ClockPoint(center, (tipPosition + 45) % 60, shortLength), tip};
}

HandPolygon MinuteHand(const FaceLayout& face, int minute) {
    return HandPoints({face.CenterX, face.CenterY}, MinuteHandPosition(minute),
                      MinuteHandLength(face.MarkRadius));
}

HandPolygon HourHand(const FaceLayout& face, int hour, int minute) {
    return HandPoints({face.CenterX, face.CenterY}, HourHandPosition(hour, minute),
                      HourHandLength(face.MarkRadius));
}

QLine SecondsHand(const FaceLayout& face, int second) {
    const QPoint center(face.CenterX, face.CenterY);
    return {center, ClockPoint(center, SecondsHandPosition(second), MinuteHandLength(face.MarkRadius))};
}

QRect SecondsHandBox(const FaceLayout& face, int second) {
    const QLine l = SecondsHand(face, second);
    // The tip can lie on any side of the centre, so the corners are sorted first; QRect counts
    // both corner pixels as inside.
    return QRect(QPoint(std::min(l.x1(), l.x2()), std::min(l.y1(), l.y2())),
                 QPoint(std::max(l.x1(), l.x2()), std::max(l.y1(), l.y2())))
        .adjusted(-1, -1, 1, 1);
}

QRect SecondsMoveRect(const FaceLayout& face, int from, int to) {
    const QRect box = SecondsHandBox(face, to);
    return from == -1 ? box : box.united(SecondsHandBox(face, from));
}

std::vector<QRect> RowRuns(const std::vector<int>& offsets, int stride) {
    std::vector<QRect> runs;
    if (stride <= 0)
        return runs;
    // With stride 10, offsets 8, 9, 10, 11 give two runs of two pixels, at (8, 0) and (0, 1). A
    // repeated offset starts a new run.
    for (std::size_t i = 0; i < offsets.size();) {
        const int first = offsets[i];
        std::size_t j = i + 1;
        // A run ends at a gap or at the row's end.
        while (j < offsets.size() && offsets[j] == offsets[j - 1] + 1 && offsets[j] % stride != 0)
            ++j;
        runs.emplace_back(first % stride, first / stride, int(j - i), 1);
        i = j;
    }
    return runs;
}

std::vector<HourMark> HourMarks(const FaceLayout& face) {
    std::vector<HourMark> marks;
    const QPoint center(face.CenterX, face.CenterY);
    const int r = RoundRatio((face.Size / 2) * 9, 10);
    for (int i = 0; i < 60; i += 5) {
        const QPoint p = ClockPoint(center, i, r);
        HourMark m;
        m.Position = i;
        m.Large = i % 15 == 0;
        // Corners (x-2, y+2)-(x+2, y-2) and (x-1, y+1)-(x+2, y-2), the far edges excluded.
        m.Box = m.Large ? QRect(QPoint(p.x() - 2, p.y() - 2), QPoint(p.x() + 1, p.y() + 1))
                        : QRect(QPoint(p.x() - 1, p.y() - 2), QPoint(p.x() + 1, p.y()));
        marks.push_back(m);
    }
    return marks;
}

} // namespace mivora
