// SPDX-License-Identifier: GPL-3.0-or-later
#include "shortstring.h"

#include <QList>

namespace mivora {
namespace {
// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Undoes the table by searching it: U+20AC sits at index 0 and gives 0x80, U+0178 at index 31
// gives 0x9F. A C1 control returns to its own byte only where the table holds it, as 0x81 does;
// U+0080 becomes '?'.
std::uint8_t EncodeChar(uint c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<std::uint8_t>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return static_cast<std::uint8_t>(0x80 + i);
    return '?';
}
} // namespace

QString DecodeAnsi(const std::uint8_t* bytes, int length) {
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b)));
    }
    return out;
}

QByteArray EncodeAnsi(QStringView text, int maxChars) {
    QByteArray out;
    out.reserve(std::min<qsizetype>(text.size(), maxChars));
    // Going through UCS-4 makes a surrogate pair one character, so an emoji costs one '?' instead
    // of two and maxChars counts characters and output bytes alike.
    for (const uint c : text.toUcs4()) {
        if (out.size() >= maxChars)
            break;
        out.append(static_cast<char>(EncodeChar(c)));
    }
    return out;
}

} // namespace mivora
