// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/paths.h"

#include <QDir>

namespace mivora {
namespace {
// Builds the settings and data paths from an XDG variable, or from a folder under the home
// directory when the variable is unset, empty or relative.
QString XdgDir(const char* variable, const char* fallback) {
    const QString v = qEnvironmentVariable(variable);
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return QDir::homePath() + u'/' + QLatin1String(fallback);
}
} // namespace

QString ConfigHome() {
    return XdgDir("XDG_CONFIG_HOME", ".config");
}

QString SettingsFilePath() {
    const QString dir = ConfigHome();
    // mkpath also makes missing parents and accepts a folder that is already there, so asking for
    // the path repeatedly does no harm.
    QDir().mkpath(dir);
    return dir + u'/' + QLatin1String(kSettingsFileName);
}

QString ComputeProgramDir() {
    const QString dir = XdgDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/mivora/");
    QDir().mkpath(dir);
    return dir;
}

} // namespace mivora
