// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The forms are drawn in design units: pixels at 96 dpi for a caption font whose line is 13 pixels.
// A larger desktop font takes the whole form up with it, so that every caption still fits its
// control; a form is never drawn smaller than designed.
#include "help/help.h"

#include <QAbstractButton>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <type_traits>

namespace mivora {

// The larger of the font's line against 13 pixels and the width of the form's widest caption (in
// this font) against the design units the form gives it; at least 1.
[[nodiscard]] double DesignScale(const QFont& font, const QString& widestCaption, double designWidth);

// Places a form's controls by their design rectangles, scaled.
class DesignLayout {
public:
    explicit DesignLayout(double scale) : scale_(scale) {}
    [[nodiscard]] double Scale() const { return scale_; }
    // A length in design units, in pixels.
    [[nodiscard]] int S(int v) const;
    [[nodiscard]] QRect R(int x, int y, int w, int h) const { return {S(x), S(y), S(w), S(h)}; }

    // A control of type W named `name`, placed at r (pixels), with its caption (a group box's
    // title, a button's or label's text), its help topic (0: none) and its hint.
    template <typename W>
    W* Add(QWidget* parent, const char* name, const QRect& r, const QString& text = {}, int help = 0,
           const char* hint = nullptr) const {
        auto* w = new W(parent);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(r);
        if constexpr (std::is_base_of_v<QGroupBox, W>)
            w->setTitle(text);
        else if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W>)
            w->setText(text);
        if (help)
            SetHelpContext(w, help);
        if (hint)
            w->setToolTip(QLatin1String(hint));
        return w;
    }

private:
    double scale_;
};

} // namespace mivora
