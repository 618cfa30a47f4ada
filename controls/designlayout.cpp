// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/designlayout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace mivora {

// Finds a form's scale from its font and turns design lengths into whole pixels with it.
double DesignScale(const QFont& font, const QString& widestCaption, double designWidth) {
    const QFontMetricsF fm(font);
    return std::max({1.0, fm.height() / 13.0, fm.horizontalAdvance(widestCaption) / designWidth});
}

int DesignLayout::S(int v) const {
    // Halves round away from zero: 13 at scale 1.5 is 19.5, so 20.
    return static_cast<int>(std::lround(v * scale_));
}

} // namespace mivora
