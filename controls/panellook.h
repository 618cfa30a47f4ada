// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look of a bevelled panel as the settings store it, for the main window's clock and the
// options dialog's sample alike: bevel codes, font style names, and the room the bevels and the
// border leave for the time and for the analog face.
#include <QString>
#include <QStringList>

#include <optional>

namespace mivora {

enum class Bevel { None = 0, Lowered = 1, Raised = 2 };

// A stored bevel code (0 none, 1 lowered, 2 raised); any other code keeps `current`.
[[nodiscard]] Bevel BevelOfCode(int code, Bevel current);

// The style list: "Regular", "Bold", "Italic", "BoldItalic".
[[nodiscard]] QStringList FontStyleItems();
struct FontStyleFlags {
    bool Bold = false;
    bool Italic = false;
};
// Compared exactly; nothing for any other text, which leaves a font's style as it was.
[[nodiscard]] std::optional<FontStyleFlags> FontStyleFlagsOf(const QString& style);
[[nodiscard]] QString FontStyleTextOf(bool bold, bool italic);

// Pixels between the panel's edge and what it holds: the border and every bevel that is drawn.
[[nodiscard]] int FaceInset(int borderWidth, int bevelWidth, Bevel inner, Bevel outer);

// The room inside the border and one bevel, or both bevels when neither code is 0 (none): the
// text's cell height and width. May be 0 or less when the bevels take everything.
struct FitArea {
    int Height = 0;
    int Width = 0;
};
[[nodiscard]] FitArea ComputeFitArea(int panelHeight, int panelWidth, int bevelInner, int bevelOuter,
                                     int bevelWidth, int borderWidth);

} // namespace mivora
