// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing straight on one of the program's own native windows, past the toolkit's backing store,
// for a picture of which a few pixels change each second (the analog face's seconds hand): what
// changed goes to the window system as one request, with no repaint of the backing store and no
// copy of it. Every figure is in the window's device pixels; pixels are 32-bit 0x??RRGGBB.
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace mivora {

class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    // The part of a picture (the window's whole area, from its top left corner, `stride` pixels a
    // row) put on the window at the same place; `part` is clipped to both. Sent at once.
    virtual void Put(const std::uint32_t* picture, int stride, QSize size, QRect part) = 0;
    // Every pixel in the rectangles exclusive-or'ed with `rgb` (0xRRGGBB), in the order given and
    // sent at once: a pixel in two of them is left as it was.
    virtual void Xor(std::span<const QRect> rects, std::uint32_t rgb) = 0;
};

// A surface on the native window `window` (the toolkit's window id), or nullptr where the window
// system cannot draw on it as such (none installed, another platform, a window whose pixels are
// not 32-bit RGB).
[[nodiscard]] std::unique_ptr<WindowSurface> NewWindowSurface(std::uintptr_t window);
// Whether a back end is installed at all: only then is a native window worth asking for.
[[nodiscard]] bool WindowSurfacesInstalled();
// An empty function leaves every window to the toolkit.
void SetWindowSurfaceFactory(std::function<std::unique_ptr<WindowSurface>(std::uintptr_t)> factory);

} // namespace mivora
