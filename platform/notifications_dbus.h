// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's notifications over the session bus (org.freedesktop.Notifications).
#include "base/notifications.h"

namespace mivora {

[[nodiscard]] Notifications* NewDbusNotifications(QObject* parent);

} // namespace mivora
