// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop over X11 and EWMH, on Qt's own connection to the X server.
#include "base/desktop.h"

#include <memory>

namespace mivora {

[[nodiscard]] std::unique_ptr<Desktop> NewX11Desktop();

} // namespace mivora
