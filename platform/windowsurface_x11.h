// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window surfaces over X11, on Qt's own connection, so that what is drawn keeps its order with
// the toolkit's own requests (a window's map before the first picture on it).
#include "base/windowsurface.h"

namespace mivora {

// Whether the program runs on an X server (Qt's xcb platform): only then is the factory installed.
[[nodiscard]] bool X11WindowSurfacesAvailable();
// nullptr off X11 and for a window that is not true-colour with 32-bit pixels.
[[nodiscard]] std::unique_ptr<WindowSurface> NewX11WindowSurface(std::uintptr_t window);

} // namespace mivora
