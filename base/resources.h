// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's embedded files (the voice clips, the chime, the help book), found by type and name
// without regard to case: FindResource("Wavefile", "WaveFile_0") finds the clip "WAVEFILE_0".
// A resource is the Qt resource file ":/TYPE/NAME"; an extension on NAME is not part of its name.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mivora {

// The whole content, or an empty array when there is no such resource.
[[nodiscard]] QByteArray FindResource(const QString& type, const QString& name);
// The names of every resource of a type, as spelled in the program (sorted, upper-case first).
[[nodiscard]] QStringList ResourceNames(const QString& type);

} // namespace mivora
