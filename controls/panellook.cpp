// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/panellook.h"

namespace mivora {

Bevel BevelOfCode(int code, Bevel current) {
    return code >= 0 && code <= 2 ? static_cast<Bevel>(code) : current;
}

// The position of each name matters: FontStyleFlagsOf reads it as two bits and FontStyleTextOf
// computes it from them, so a reordered list breaks both.
QStringList FontStyleItems() {
    return {QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"),
            QStringLiteral("BoldItalic")};
}

std::optional<FontStyleFlags> FontStyleFlagsOf(const QString& style) {
    const QStringList items = FontStyleItems();
    const qsizetype i = items.indexOf(style);
    if (i < 0)
        return std::nullopt;
    // The items are in the order of the two bits: bold 1, italic 2.
    return FontStyleFlags{(i & 1) != 0, (i & 2) != 0};
}

// The inverse of FontStyleFlagsOf: italic alone gives index 0 | 1 << 1 = 2, "Italic".
QString FontStyleTextOf(bool bold, bool italic) {
    return FontStyleItems()[int(bold) | int(italic) << 1];
}

int FaceInset(int borderWidth, int bevelWidth, Bevel inner, Bevel outer) {
    return borderWidth + bevelWidth * ((inner != Bevel::None) + (outer != Bevel::None));
}

FitArea ComputeFitArea(int panelHeight, int panelWidth, int bevelInner, int bevelOuter, int bevelWidth,
                       int borderWidth) {
    // A bevel takes its width at both opposite edges, hence 2 or 4. Height 100, border 5, bevel
    // width 2 and both bevels leave 100 - 10 - 8 = 82.
    const int k = bevelInner != 0 && bevelOuter != 0 ? 4 : 2;
    return {panelHeight - 2 * borderWidth - k * bevelWidth, panelWidth - 2 * borderWidth - k * bevelWidth};
}

} // namespace mivora
