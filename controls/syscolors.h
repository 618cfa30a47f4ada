// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's 32-bit colour values and the one place that turns them into screen colours.
// A non-negative value is 0x00BBGGRR (the high byte is ignored); a negative value names a system
// colour, which follows the desktop's palette so the faces and forms match the user's theme.
#include <QColor>
#include <cstdint>

namespace mivora {

using TColor = std::int32_t;

// System colours: -(index + 1) of the classic system colour table.
inline constexpr TColor clScrollBar = -1;
inline constexpr TColor clBackground = -2;
inline constexpr TColor clActiveCaption = -3;
inline constexpr TColor clInactiveCaption = -4;
inline constexpr TColor clMenu = -5;
inline constexpr TColor clWindow = -6;
inline constexpr TColor clWindowFrame = -7;
inline constexpr TColor clMenuText = -8;
inline constexpr TColor clWindowText = -9;
inline constexpr TColor clCaptionText = -10;
inline constexpr TColor clActiveBorder = -11;
inline constexpr TColor clInactiveBorder = -12;
inline constexpr TColor clAppWorkSpace = -13;
inline constexpr TColor clHighlight = -14;
inline constexpr TColor clHighlightText = -15;
inline constexpr TColor clBtnFace = -16;
inline constexpr TColor clBtnShadow = -17;
inline constexpr TColor clGrayText = -18;
inline constexpr TColor clBtnText = -19;
inline constexpr TColor clInactiveCaptionText = -20;
inline constexpr TColor clBtnHighlight = -21;

// Plain colours, 0x00BBGGRR.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// The colour as 0x00BBGGRR. System colours come from the application's palette (the default palette
// when no application object exists); an unknown negative value gives black.
[[nodiscard]] std::uint32_t ColorToRGB(TColor color);
// The colour as an opaque QColor, through ColorToRGB.
[[nodiscard]] QColor ToQColor(TColor color);
// The reverse: an opaque colour as 0x00BBGGRR (alpha is dropped).
[[nodiscard]] TColor QColorToTColor(const QColor& color);

} // namespace mivora
