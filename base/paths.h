// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's files live: the settings file in the user's configuration folder, the record
// files in the program's data folder (ProgramDir, which ends in a slash).
#include <QString>

namespace mivora {

inline constexpr const char* kSettingsFileName = "mivora.ini";

// $XDG_CONFIG_HOME, default ~/.config; a relative value counts as unset. Not created.
[[nodiscard]] QString ConfigHome();
// $XDG_CONFIG_HOME/mivora.ini, default ~/.config/mivora.ini
[[nodiscard]] QString SettingsFilePath();
// $XDG_DATA_HOME/mivora/, default ~/.local/share/mivora/, created when missing.
[[nodiscard]] QString ComputeProgramDir();

} // namespace mivora
