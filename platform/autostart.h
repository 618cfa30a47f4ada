// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The login entry of the XDG autostart scheme: a desktop entry in $XDG_CONFIG_HOME/autostart/
// (default ~/.config/autostart/) that the session starts at login.
#include <QString>

namespace mivora {

// $XDG_CONFIG_HOME/autostart/mivora.desktop; a relative XDG_CONFIG_HOME counts as unset.
[[nodiscard]] QString AutostartEntryPath();

// The entry that starts `program` (an absolute path, or a name found on the PATH), quoted as the
// desktop entry format asks.
[[nodiscard]] QString AutostartEntryText(const QString& program);

struct AutostartResult {
    bool ok = false;
    QString path;  // the entry's path
    QString error; // what went wrong, for the user; empty when ok
};

// On: writes the entry (atomically, replacing an older one), creating the folder when missing.
// Off: removes it; an entry that is not there is already off.
[[nodiscard]] AutostartResult SetAutostart(bool on, const QString& program);

} // namespace mivora
