// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options dialog's rules, without a window: what each list shows and stores, the sample's font
// height, the limits of the stored texts, and where the dialog may reopen.
#include "controls/panellook.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mivora {

// The minute intervals the list offers, items 0 to 5.
[[nodiscard]] QStringList IntervalItems();
// The item of an interval; -1 for an interval the list does not offer (it then shows none).
[[nodiscard]] int IntervalIndexOf(int howOften);
// The interval of an item; nothing for -1 (typed text) or any other index.
[[nodiscard]] std::optional<std::int16_t> IntervalOfIndex(int index);

// The bevel lists: "Raised", "Lowered", "None"; codes 0 none, 1 lowered, 2 raised.
[[nodiscard]] QStringList BevelItems();
// Nothing for a text the list does not have.
[[nodiscard]] std::optional<std::int16_t> BevelCodeOf(const QString& text);
// Empty for a code outside 0..2.
[[nodiscard]] QString BevelTextOf(int code);

// The font name list: each family once, without the foundry that the font database adds in
// brackets where two foundries make a family of the same name ("Nimbus Sans [URW ]"), sorted
// without regard to case.
[[nodiscard]] QStringList FontFamilyItems(const QStringList& families);
// The item that shows the font `name`: its own, else the item of `drawnBy`, the family that
// draws it (the metric stand-in for a font the machine does not have); -1 for neither. Case
// counts only between names that differ in nothing else.
[[nodiscard]] int FontFamilyIndexOf(const QStringList& items, const QString& name, const QString& drawnBy);

// The sample's font cell height in pixels for a sample sampleHeight pixels high: the room inside
// its border and one bevel (both bevels when neither is "None"). Never below 1.
[[nodiscard]] int SampleFontHeight(int sampleHeight, int borderWidth, int bevelWidth, bool bothBevels);
// After another font is picked, until the next fit. Never below 1.
[[nodiscard]] int PickedFontHeight(int sampleHeight);

// The stored texts' limits in characters.
inline constexpr int kMaxWaveFile = 100;
inline constexpr int kMaxFontName = 40;
inline constexpr int kMaxFontStyle = 15;
// A wave path longer than the setting holds would name another file once cut: it is refused.
[[nodiscard]] bool WaveFileFits(const QString& path);

// The spin fields bring a value into 0..100 when they are left, and within the limits below.
inline constexpr int kMinWidth = 0, kMaxWidth = 100;

// The panel height the stored widths are for; the clock scales them with its own panel.
inline constexpr int kWidthsPanelHeight = 66;
// The widest bevel, and the widest border, that leave the time a third of a panel panelHeight
// pixels high at least: 2 x border + bevels x bevel (bevels 4 when neither bevel is "None", else 2,
// as the font is fitted) stays within two thirds of it. The other width counts from 0; the result
// is within kMinWidth..kMaxWidth.
[[nodiscard]] int MaxBevelWidth(int panelHeight, int borderWidth, bool bothBevels);
[[nodiscard]] int MaxBorderWidth(int panelHeight, int bevelWidth, bool bothBevels);

// A width field's text: its whole number, or the message for a text that is none ("'' is not a
// valid integer value" for an emptied field).
struct WidthReading {
    std::optional<int> width;
    QString error;
};
[[nodiscard]] WidthReading ReadWidth(const QString& text);
// What the voice page says of a folder pack's clips: that it has them all, or how many and which
// it lacks (the built-in voice says those).
[[nodiscard]] QString MissingClipsText(const QStringList& missing);

// Whether a window at `window` (screen coordinates) can be reached: at least a corner of 40 x 20
// pixels of it, or all of it when smaller, lies on one of the screens.
[[nodiscard]] bool ReachableOnScreens(const QRect& window, const QList<QRect>& screens);

} // namespace mivora
