// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The announce key after the options are confirmed: the hook is installed afresh and the chosen key
// grabbed when it is enabled.
#include "base/hotkey.h"

#include <QString>

namespace mivora {

// When the chosen key cannot be grabbed (another program holds it, the keyboard lacks it), the
// previous key is grabbed again and key and use take their previous values, so what is saved is
// what works. Returns the message to show; empty when all went well.
[[nodiscard]] QString RenewAnnounceKey(HotKeyService& service, HotKeyCode& key, bool& use,
                                       HotKeyCode previousKey, bool previousUse);

} // namespace mivora
