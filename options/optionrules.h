#pragma once
// The options dialog's rules, without a window: what each list shows and stores, the sample's font
// height, the limits of the stored texts, and where the dialog may reopen.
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

// The style list: "Regular", "Bold", "Italic", "BoldItalic".
[[nodiscard]] QStringList FontStyleItems();
struct FontStyleFlags {
    bool Bold = false;
    bool Italic = false;
};
// Compared exactly; nothing for any other text, which leaves a font's style as it was.
[[nodiscard]] std::optional<FontStyleFlags> FontStyleFlagsOf(const QString& style);
[[nodiscard]] QString FontStyleTextOf(bool bold, bool italic);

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

// The spin fields bring a value into 0..100 when they are left.
inline constexpr int kMinWidth = 0, kMaxWidth = 100;

// What the voice page says of a folder pack's clips: that it has them all, or how many and which
// it lacks (the built-in voice says those).
[[nodiscard]] QString MissingClipsText(const QStringList& missing);

// Whether a window at `window` (screen coordinates) can be reached: at least a corner of 40 x 20
// pixels of it, or all of it when smaller, lies on one of the screens.
[[nodiscard]] bool ReachableOnScreens(const QRect& window, const QList<QRect>& screens);

} // namespace mivora
