// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Programs that alarms start, run without a shell in a session of their own, and their windows
// closed over X11 (WM_DELETE_WINDOW, else _NET_CLOSE_WINDOW).
#include "base/programs.h"

#include <memory>

namespace mivora {

// A service of its own, as a later run of the clock would have: it knows none of the handles that
// another one gave.
[[nodiscard]] std::unique_ptr<Programs> NewSystemPrograms();

} // namespace mivora
