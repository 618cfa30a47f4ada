// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Private-profile files ("mivora.ini"): [Section] headers and Key=Value lines. Sections and keys
// match without regard to case; a write replaces the matching line (with the key spelled as written
// now) or adds one, and keeps every other line as it was, byte for byte: keys and sections the
// program does not know, comments, text in another encoding, CR LF line ends. The file is read once
// and written back atomically by Save(), so a crash never leaves half a file; a file that exists
// but could not be read is never written.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace mivora {

class ProfileFile {
public:
    explicit ProfileFile(QString path);

    [[nodiscard]] const QString& Path() const { return path_; }
    // The file is there but could not be read: it reads as empty and Save() leaves it alone.
    [[nodiscard]] bool ReadFailed() const { return readFailed_; }
    [[nodiscard]] bool HasKey(const QString& section, const QString& key) const;
    // The value with surrounding blanks removed; def when the key is missing.
    [[nodiscard]] QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // The profile integer reader: an optional minus and the leading decimal digits; a missing key
    // gives def, a value without leading digits gives 0.
    [[nodiscard]] int ReadProfileInt(const QString& section, const QString& key, int def) const;
    // The settings-object reader: the whole value as decimal, or hexadecimal after "0x" or "$";
    // def when the key is missing or the value is not a number.
    [[nodiscard]] int ReadInteger(const QString& section, const QString& key, int def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value) {
        WriteString(section, key, QString::number(value));
    }
    // Writes the file if anything changed; false when it could not be written or not be read (the
    // old file stays).
    bool Save();

private:
    [[nodiscard]] int FindSection(const QString& section) const;
    // index of the key's line within the section starting at sectionLine, or -1
    [[nodiscard]] int FindKey(int sectionLine, const QString& key) const;
    void InsertLine(int at, const QString& line);

    QString path_;
    QStringList lines_;     // decoded, without line ends: what lookups match
    QList<QByteArray> raw_; // each line's bytes with its line end, as read or as last written
    QByteArray eol_ = "\n"; // the file's own line end for lines we add or change
    bool dirty_ = false;
    bool readFailed_ = false;
};

// Whole-integer parsing shared by the readers: std::nullopt-like result through ok.
[[nodiscard]] int ParseWholeNumber(const QString& text, bool* ok);

} // namespace mivora
