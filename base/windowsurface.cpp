// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/windowsurface.h"

#include "base/factory.h"

namespace mivora {

namespace {
using Factory = std::unique_ptr<WindowSurface>(std::uintptr_t);
}

// Routes surface creation through one replaceable factory, which SetWindowSurfaceFactory stores
// and the other two functions consult at each call; while it is empty, creation yields nullptr and
// WindowSurfacesInstalled() is false.
std::unique_ptr<WindowSurface> NewWindowSurface(std::uintptr_t window) {
    if (const auto& factory = InstalledFactory<Factory>())
        return factory(window);
    return nullptr;
}

bool WindowSurfacesInstalled() {
    return bool(InstalledFactory<Factory>());
}

void SetWindowSurfaceFactory(std::function<std::unique_ptr<WindowSurface>(std::uintptr_t)> factory) {
    InstalledFactory<Factory>() = std::move(factory);
}

} // namespace mivora
