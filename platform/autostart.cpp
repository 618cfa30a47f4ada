// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/autostart.h"
#include "base/files.h"
#include "base/paths.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include <cstring>

namespace mivora {

QString AutostartEntryPath() {
    return ConfigHome() + QStringLiteral("/autostart/mivora.desktop");
}

namespace {

// A value of the desktop entry format's string type.
QString StringValue(QString value) {
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\t', QStringLiteral("\\t"));
    return value;
}

// An Exec argument: quoted when it holds a space or a character the format reserves, with `"`,
// `` ` ``, `$` and `\` escaped inside the quotes; then every backslash doubled again, because the
// whole value is also a string of the desktop entry format.
QString ExecArgument(const QString& arg) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool quote = std::any_of(arg.begin(), arg.end(), [](QChar c) { return reserved.contains(c); });
    QString out;
    if (quote) {
        out += u'"';
        for (QChar c : arg) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                out += u'\\';
            out += c;
        }
        out += u'"';
    } else {
        out = arg;
    }
    // A literal percent sign is a field code unless doubled.
    out.replace(u'%', QStringLiteral("%%"));
    return StringValue(out);
}

} // namespace

QString AutostartEntryText(const QString& program) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Mivora\n"
                          "Comment=A desk clock that speaks the time\n"
                          "Exec=%1\n"
                          // A program that has since been removed is not started, rather than failing.
                          "TryExec=%2\n"
                          "Icon=mivora\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(ExecArgument(program), StringValue(program));
}

AutostartResult SetAutostart(bool on, const QString& program) {
    AutostartResult result;
    result.path = AutostartEntryPath();
    if (on) {
        const QString dir = QFileInfo(result.path).absolutePath();
        if (!QDir().mkpath(dir)) {
            result.error = QStringLiteral("cannot create the folder %1").arg(dir);
            return result;
        }
        if (const int error = WriteFileAtomically(result.path, AutostartEntryText(program).toUtf8())) {
            result.error = QStringLiteral("cannot write %1: %2")
                               .arg(result.path, QString::fromLocal8Bit(std::strerror(error)));
            return result;
        }
    } else {
        QFile entry(result.path);
        if (QFileInfo(result.path).exists() || QFileInfo(result.path).isSymLink()) {
            if (!entry.remove()) {
                result.error = QStringLiteral("cannot remove %1: %2").arg(result.path, entry.errorString());
                return result;
            }
        }
    }
    result.ok = true;
    return result;
}

} // namespace mivora
