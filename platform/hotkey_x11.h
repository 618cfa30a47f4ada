// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The announce key grabbed on the X11 root window, every NumLock, CapsLock and ScrollLock variant
// of it, its events read through Qt's native event filter.
#include "base/hotkey.h"

#include <memory>

namespace mivora {

[[nodiscard]] std::unique_ptr<KeyGrabber> NewX11KeyGrabber();

} // namespace mivora
