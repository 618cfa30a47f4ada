// SPDX-License-Identifier: GPL-3.0-or-later
#include "announcekey.h"

#include "base/errors.h"

namespace mivora {
namespace {

// Installs the hook afresh and then the chosen key if it is enabled, going back to the previous
// key when that fails. Install turns a RunError into its message, and an empty string means
// success. RenewAnnounceKey calls it once for the new choice and, after a refusal with the hook in
// place, again for the old one.
QString Install(HotKeyService& service, HotKeyCode key, bool use) {
    try {
        if (service.HookInstalled())
            service.UninstallHook();
        service.InstallHook();
        if (use && key != 0)
            service.InstallMacro(key);
    } catch (const RunError& e) {
        return e.Message();
    }
    return {};
}

} // namespace

QString RenewAnnounceKey(HotKeyService& service, HotKeyCode& key, bool& use, HotKeyCode previousKey,
                         bool previousUse) {
    const QString error = Install(service, key, use);
    // Without a hook there is no desktop to take keys from: the choice is kept for a later run.
    if (error.isEmpty() || !service.HookInstalled())
        return error;
    // Saved for the message, since key is overwritten next.
    const HotKeyCode refused = key;
    key = previousKey;
    use = previousUse;
    const QString again = Install(service, key, use);
    QString message = error + QStringLiteral("\n\n%1 cannot be the hot key (another program may hold it).")
                                  .arg(HotKeyName(refused));
    if (!again.isEmpty())
        message += QStringLiteral(" The previous key could not be taken back either.");
    else if (use && key != 0)
        message += QStringLiteral(" %1 stays the hot key.").arg(HotKeyName(key));
    return message;
}

} // namespace mivora
