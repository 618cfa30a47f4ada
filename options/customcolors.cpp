// SPDX-License-Identifier: GPL-3.0-or-later
#include "customcolors.h"

#include "base/files.h"

#include <QFile>

namespace mivora {
namespace {

// The entry a line names, -1 for any other line.
int EntryOfLine(const QString& line, QString* value) {
    // The name ends at the first '=', so a value may hold another one. A line without '=', an
    // empty line included, names no entry.
    const int eq = line.indexOf(u'=');
    if (eq < 0)
        return -1;
    const QString name = line.left(eq).trimmed();
    // An index found here is below kCustomColorCount, so callers may use it on the colour array
    // once they have ruled out -1.
    for (int i = 0; i < kCustomColorCount; ++i)
        if (name.compare(CustomColorsFile::EntryName(i), Qt::CaseInsensitive) == 0) {
            *value = line.mid(eq + 1).trimmed();
            return i;
        }
    return -1;
}

// The digits are read as unsigned because FFFFFFFF does not fit a signed 32-bit number; the cast
// then turns it into -1, the value of a colour not set.
std::int32_t ColorOfValue(const QString& value) {
    bool ok = false;
    const std::uint32_t v = value.toUInt(&ok, 16);
    return ok ? static_cast<std::int32_t>(v) : -1;
}

} // namespace

CustomColorsFile::CustomColorsFile() {
    colors_.fill(-1);
}

QString CustomColorsFile::EntryName(int index) {
    // The index is not checked here: it must be 0 to 15, where 2 gives "ColorC".
    return QStringLiteral("Color") + QChar(u'A' + index);
}

QString CustomColorsFile::ValueText(std::int32_t color) {
    // Going through unsigned makes -1 come out as FFFFFFFF, which ColorOfValue reads back as -1.
    return QString::number(static_cast<std::uint32_t>(color), 16).toUpper();
}

CustomColorsFile CustomColorsFile::FromText(const QByteArray& text) {
    CustomColorsFile f;
    QString all = QString::fromLatin1(text);
    // A file with plain LF line ends reads the same as one with CR LF; ToText writes CR LF for
    // both.
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    f.lines_ = all.split(u'\n');
    // The last line end leaves an empty piece that is not a line of the list.
    if (!f.lines_.isEmpty() && f.lines_.last().isEmpty())
        f.lines_.removeLast();
    std::array<bool, kCustomColorCount> seen{};
    for (const QString& line : std::as_const(f.lines_)) {
        QString value;
        const int i = EntryOfLine(line, &value);
        // The first line of a name is the one that counts, as it is the one a write replaces.
        if (i >= 0 && !seen[std::size_t(i)]) {
            seen[std::size_t(i)] = true;
            f.colors_[std::size_t(i)] = ColorOfValue(value);
        }
    }
    return f;
}

bool CustomColorsFile::Load(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        *this = CustomColorsFile();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *this = CustomColorsFile();
        return false;
    }
    *this = FromText(file.readAll());
    return true;
}

QByteArray CustomColorsFile::ToText() const {
    // The entries are put into a copy, so writing changes nothing in the object and a second call
    // gives the same text.
    QStringList lines = lines_;
    for (int i = 0; i < kCustomColorCount; ++i) {
        const QString line = EntryName(i) + u'=' + ValueText(colors_[std::size_t(i)]);
        bool replaced = false;
        for (QString& l : lines) {
            QString value;
            if (EntryOfLine(l, &value) == i) {
                l = line;
                replaced = true;
                // Stops at the first line of the name, the one FromText took the colour from; a
                // later duplicate stays as it was.
                break;
            }
        }
        if (!replaced)
            lines.append(line);
    }
    QByteArray out;
    for (const QString& l : std::as_const(lines))
        out += l.toLatin1() + "\r\n";
    return out;
}

int CustomColorsFile::Save(const QString& path) const {
    return WriteFileAtomically(path, ToText());
}

} // namespace mivora
