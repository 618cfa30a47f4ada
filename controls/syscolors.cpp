// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/syscolors.h"

#include <QGuiApplication>
#include <QPalette>

namespace mivora {
namespace {

struct PaletteSlot {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Index 0..20 of the classic system colour table and its nearest counterpart in a Qt palette.
constexpr PaletteSlot kSystemColours[] = {
    {QPalette::Active, QPalette::Button},            // scroll bar
    {QPalette::Active, QPalette::Dark},              // desktop background
    {QPalette::Active, QPalette::Highlight},         // active caption
    {QPalette::Inactive, QPalette::Mid},             // inactive caption
    {QPalette::Active, QPalette::Window},            // menu
    {QPalette::Active, QPalette::Base},              // window
    {QPalette::Active, QPalette::WindowText},        // window frame
    {QPalette::Active, QPalette::WindowText},        // menu text
    {QPalette::Active, QPalette::Text},              // window text
    {QPalette::Active, QPalette::HighlightedText},   // caption text
    {QPalette::Active, QPalette::Window},            // active border
    {QPalette::Inactive, QPalette::Window},          // inactive border
    {QPalette::Active, QPalette::Dark},              // application work space
    {QPalette::Active, QPalette::Highlight},         // highlight
    {QPalette::Active, QPalette::HighlightedText},   // highlighted text
    {QPalette::Active, QPalette::Button},            // button face
    {QPalette::Active, QPalette::Dark},              // button shadow
    {QPalette::Disabled, QPalette::Text},            // grey text
    {QPalette::Active, QPalette::ButtonText},        // button text
    {QPalette::Inactive, QPalette::HighlightedText}, // inactive caption text
    {QPalette::Active, QPalette::Light},             // button highlight
};

std::uint32_t Pack(const QColor& c) {
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

} // namespace

std::uint32_t ColorToRGB(TColor color) {
    if (color >= 0)
        return std::uint32_t(color) & 0x00FFFFFFu;
    const int index = -color - 1;
    if (index >= int(std::size(kSystemColours)))
        return 0;
    const PaletteSlot slot = kSystemColours[index];
    const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
    return Pack(palette.color(slot.group, slot.role));
}

QColor ToQColor(TColor color) {
    const std::uint32_t rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor QColorToTColor(const QColor& color) {
    return TColor(Pack(color.toRgb()));
}

} // namespace mivora
