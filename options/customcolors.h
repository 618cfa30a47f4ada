// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "CstmCol.Str": the 16 custom colours of the colour dialog, one "ColorA=" ... "ColorP=" line each,
// lines ended by CR LF. A value is the colour's 32-bit 0x00BBGGRR in upper-case hexadecimal without
// leading zeros; a colour never set is -1 (written FFFFFFFF). Other lines of the file are kept.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace mivora {

inline constexpr int kCustomColorCount = 16;
inline constexpr const char* kCustomColorsFileName = "CstmCol.Str";

using CustomColors = std::array<std::int32_t, kCustomColorCount>;

class CustomColorsFile {
public:
    // Every colour unset, no other lines.
    CustomColorsFile();

    // The list as a file holds it. Names match without regard to case; a missing or empty entry and
    // one that is not hexadecimal read as -1 (a damaged entry is replaced at the next write).
    [[nodiscard]] static CustomColorsFile FromText(const QByteArray& text);
    // Reads path; false when it exists but cannot be read (the list is then all unset). A missing
    // file is not an error.
    [[nodiscard]] bool Load(const QString& path);

    [[nodiscard]] const CustomColors& Colors() const { return colors_; }
    void SetColors(const CustomColors& colors) { colors_ = colors; }

    // Each entry replaces the line of its name or is appended, in the order of the letters.
    [[nodiscard]] QByteArray ToText() const;
    // Writes the whole list atomically; 0 when done, else the system error.
    [[nodiscard]] int Save(const QString& path) const;

    // "ColorA" ... "ColorP"
    [[nodiscard]] static QString EntryName(int index);
    // "FFFFFFFF" for -1, "80" for 0x80.
    [[nodiscard]] static QString ValueText(std::int32_t color);

private:
    QStringList lines_;
    CustomColors colors_{};
};

} // namespace mivora
