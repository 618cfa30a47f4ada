// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop portal's global shortcuts over the session bus (org.freedesktop.portal.GlobalShortcuts).
#include "base/shortcutportal.h"

namespace mivora {

[[nodiscard]] ShortcutPortal* NewDbusShortcutPortal(QObject* parent);

} // namespace mivora
