// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the analog face puts things, in pixels of the control (y grows downward). Clock positions a
// run 0..59 clockwise from three o'clock, so twelve o'clock is 45. Every real-to-integer step rounds
// to the nearest integer, halves to the even neighbour.
#include <QLine>
#include <QPoint>
#include <QRect>

#include <array>
#include <vector>

namespace mivora {

// 6 degrees, as a 40-bit-mantissa real: its tiny shortfall from pi/30 decides the points that fall
// exactly on a half (cos 60 degrees times an odd distance), so it is kept on purpose.
inline constexpr long double kClockStep = 921124707295.0L / 8796093022208.0L; // / 2^43

[[nodiscard]] int RoundHalfEven(long double value);

struct FaceLayout {
    int Size = 0;       // the face's square edge: the smaller of width and height
    int X0 = 0, Y0 = 0; // its top left corner
    int CenterX = 0, CenterY = 0;
    int MarkRadius = 0; // distance of the hour marks from the centre
};
[[nodiscard]] FaceLayout LayOutFace(int width, int height);

// The point at clock position a and distance d from the centre.
[[nodiscard]] QPoint ClockPoint(QPoint center, int a, long double distance);

[[nodiscard]] int MinuteHandLength(int markRadius); // also the seconds hand
[[nodiscard]] int HourHandLength(int markRadius);
// Clock position 0..59 of the hand tips; hour 0..23.
[[nodiscard]] int MinuteHandPosition(int minute);
// 5 x (12-hour hour) + minute div 12, so the hand steps every 12 minutes and 0 and 12 both stand up.
[[nodiscard]] int HourSteps(int hour, int minute);
[[nodiscard]] int HourHandPosition(int hour, int minute);
[[nodiscard]] int SecondsHandPosition(int second); // 0..15 give 45..60

using HandPolygon = std::array<QPoint, 5>; // tip, three short points, tip again
[[nodiscard]] HandPolygon HandPoints(QPoint center, int tipPosition, int length);
[[nodiscard]] HandPolygon MinuteHand(const FaceLayout& face, int minute);
[[nodiscard]] HandPolygon HourHand(const FaceLayout& face, int hour, int minute);
[[nodiscard]] QLine SecondsHand(const FaceLayout& face, int second);
// Every pixel the seconds hand at this second can touch: its line's box, one pixel wider all round
// for the rasteriser's choice of pixel on either side.
[[nodiscard]] QRect SecondsHandBox(const FaceLayout& face, int second);
// What a move of the seconds hand from one second to the next repaints: one rectangle over both
// hands (from -1: none shown yet). One blit of it costs less than one per strip along the hands.
[[nodiscard]] QRect SecondsMoveRect(const FaceLayout& face, int from, int to);

// Pixels given as offsets into rows of `stride` pixels, in ascending order, as one-pixel-high
// rectangles: each a run of neighbours along a row.
[[nodiscard]] std::vector<QRect> RowRuns(const std::vector<int>& offsets, int stride);

struct HourMark {
    int Position = 0;   // 0, 5, ... 55
    bool Large = false; // the quarters
    QRect Box;          // the filled ellipse's box; right and bottom edges are the last pixels inside
};
[[nodiscard]] std::vector<HourMark> HourMarks(const FaceLayout& face);

} // namespace mivora
