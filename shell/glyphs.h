// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speed bar's glyphs and the program's icon, drawn rather than shipped so they stay crisp at
// any scale.
#include <QIcon>

namespace mivora {

enum class Glyph { Preferences, Alarms, CdPlayer, Timers, About, Help, Exit };

[[nodiscard]] QIcon GlyphIcon(Glyph glyph);
[[nodiscard]] QIcon ProgramIcon();

} // namespace mivora
