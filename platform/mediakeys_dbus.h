// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The media controls as an MPRIS 2 player on the session bus (org.mpris.MediaPlayer2.mivora).
#include "base/mediakeys.h"

namespace mivora {

[[nodiscard]] MediaKeys* NewDbusMediaKeys(QObject* parent);

} // namespace mivora
