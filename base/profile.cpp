// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/profile.h"

#include "base/files.h"

#include <QFile>

namespace mivora {
namespace {

// Reads and edits an ini file held as two parallel lists: decoded lines that lookups match, and
// raw bytes that are written back. The constructor fills both, and each lookup scans the lines
// afresh through FindSection and then FindKey, so the first match wins when a section or key
// occurs twice. WriteString changes both lists at the same index and marks the file dirty; the
// disk is touched only by Save, which refuses after a failed read.
bool IsSectionLine(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Splits "Key = Value" lines; comments and lines without '=' are no keys.
bool SplitKeyLine(const QString& line, QString* key, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    // The first '=' splits, so "a=b=c" gives key "a" and value "b=c"; a line that starts with '='
    // has no key and is skipped.
    if (eq <= 0)
        return false;
    if (key)
        *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

} // namespace

ProfileFile::ProfileFile(QString path) : path_(std::move(path)) {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) {
        // A missing file, or a link to one, holds nothing to lose: the first save makes it.
        readFailed_ = f.exists();
        return;
    }
    const QByteArray bytes = f.readAll();
    // readAll does not report a failure itself. Without this check a partly read file would pass
    // for the whole one, and a later Save would replace it with the part.
    if (f.error() != QFileDevice::NoError) {
        readFailed_ = true;
        return;
    }
    // Split as bytes, before decoding, so that raw_ keeps text that is not valid UTF-8.
    QList<QByteArray> pieces = bytes.split('\n');
    // A trailing newline leaves one empty piece that is no line of the file.
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    // The first line alone decides the line end for lines written later; existing lines keep their
    // own.
    if (!pieces.isEmpty() && pieces.first().endsWith('\r'))
        eol_ = "\r\n";
    for (const QByteArray& piece : std::as_const(pieces)) {
        QString line = QString::fromUtf8(piece);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines_.append(line);
        // The '\n' taken by split is put back. A last line that had none gains one, so a line
        // added after it does not run into it.
        raw_.append(piece + '\n');
    }
}

int ProfileFile::FindSection(const QString& section) const {
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (IsSectionLine(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ProfileFile::FindKey(int sectionLine, const QString& key) const {
    QString k;
    // Stops at the next header, so a key of the same name in a later section is not found.
    for (int i = sectionLine + 1; i < lines_.size(); ++i) {
        if (IsSectionLine(lines_[i], nullptr))
            break;
        if (SplitKeyLine(lines_[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ProfileFile::HasKey(const QString& section, const QString& key) const {
    const int s = FindSection(section);
    return s >= 0 && FindKey(s, key) >= 0;
}

QString ProfileFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const int s = FindSection(section);
    const int k = s >= 0 ? FindKey(s, key) : -1;
    if (k < 0)
        return def;
    QString value;
    SplitKeyLine(lines_[k], nullptr, &value);
    return value;
}

int ProfileFile::ReadProfileInt(const QString& section, const QString& key, int def) const {
    if (!HasKey(section, key))
        return def;
    const QString v = ReadString(section, key, QString());
    qsizetype i = 0;
    bool negative = false;
    if (i < v.size() && v[i] == u'-') {
        negative = true;
        ++i;
    }
    long long n = 0;
    for (; i < v.size() && v[i].isDigit() && v[i].unicode() < 128; ++i) {
        n = n * 10 + (v[i].unicode() - '0');
        // Clamping at every digit keeps n * 10 from overflowing however long the number is.
        // "99999999999" gives 2147483647, and with a minus -2147483647.
        if (n > 0x7fffffffLL)
            n = 0x7fffffffLL;
    }
    return static_cast<int>(negative ? -n : n);
}

int ParseWholeNumber(const QString& text, bool* ok) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    bool good = !t.isEmpty();
    // toLongLong would itself accept blanks or a second sign, so every character is checked first:
    // "--5" and "- 5" are refused.
    for (QChar c : t)
        if (!(base == 16 ? isxdigit(c.toLatin1()) : c.isDigit()) || c.unicode() >= 128)
            good = false;
    long long n = good ? t.toLongLong(&good, base) : 0;
    // Decimal must fit an int, but hexadecimal may use all 32 bits: "0xFFFFFFFF" passes and
    // becomes -1 in the cast below, while "4294967295" is refused. The sign comes before the
    // prefix, so "-$10" is -16.
    if (good && (negative ? -n < -2147483648LL : (base == 10 ? n > 2147483647LL : n > 0xffffffffLL)))
        good = false;
    if (ok)
        *ok = good;
    if (!good)
        return 0;
    return static_cast<int>(static_cast<std::uint32_t>(negative ? -n : n));
}

int ProfileFile::ReadInteger(const QString& section, const QString& key, int def) const {
    if (!HasKey(section, key))
        return def;
    bool ok = false;
    const int n = ParseWholeNumber(ReadString(section, key, QString()), &ok);
    return ok ? n : def;
}

void ProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString line = key + u'=' + value;
    int s = FindSection(section);
    if (s < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            InsertLine(int(lines_.size()), QString());
        InsertLine(int(lines_.size()), u'[' + section + u']');
        InsertLine(int(lines_.size()), line);
        return;
    }
    const int k = FindKey(s, key);
    if (k >= 0) {
        // The whole line is compared, so "Key = 5" is rewritten as "Key=5" even though the value
        // is the same; an identical line leaves the file clean.
        if (lines_[k] != line) {
            lines_[k] = line;
            raw_[k] = line.toUtf8() + eol_;
            dirty_ = true;
        }
        return;
    }
    // After the last non-blank line of the section, so blank separators stay between sections.
    int insertAt = s + 1;
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, the new line goes
    // to 2. A comment counts as non-blank, so the line lands after it.
    for (int i = s + 1; i < lines_.size() && !IsSectionLine(lines_[i], nullptr); ++i)
        if (!lines_[i].trimmed().isEmpty())
            insertAt = i + 1;
    InsertLine(insertAt, line);
}

// Inserts into both lists together; a line added to only one would shift every later index against
// its bytes.
void ProfileFile::InsertLine(int at, const QString& line) {
    lines_.insert(at, line);
    raw_.insert(at, line.toUtf8() + eol_);
    dirty_ = true;
}

bool ProfileFile::Save() {
    // A file that is there but could not be read is not replaced by what little we know of it.
    if (readFailed_)
        return false;
    // A file that does not exist is written even when nothing changed.
    if (!dirty_ && QFile::exists(path_))
        return true;
    const QByteArray out = raw_.join();
    if (WriteFileAtomically(path_, out) != 0)
        return false;
    // Cleared only after a successful write, so the next Save tries again after a failure.
    dirty_ = false;
    return true;
}

} // namespace mivora
