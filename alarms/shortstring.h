// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text of at most N characters stored as one length byte and N character bytes in the Windows-1252
// code page, the form every record file uses. The bytes behind the text hold whatever was there
// before and are kept: a record read and written back is bit-identical.
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace mivora {

// Windows-1252 bytes to text; the five bytes that code page leaves open map to the C1 controls
// of the same value, so every byte sequence survives a round trip.
[[nodiscard]] QString DecodeAnsi(const std::uint8_t* bytes, int length);
// Text to Windows-1252 bytes, at most maxChars characters; characters the code page lacks become '?'.
[[nodiscard]] QByteArray EncodeAnsi(QStringView text, int maxChars);

template <std::size_t N> struct ShortString {
    static_assert(N >= 1 && N <= 255);
    static constexpr int kCapacity = static_cast<int>(N);

    // [0] the length, then N character bytes.
    std::array<std::uint8_t, N + 1> Bytes{};

    // The stored length byte may exceed N only in a damaged file; the text then stops at N.
    [[nodiscard]] int Length() const { return std::min<int>(Bytes[0], kCapacity); }
    [[nodiscard]] QString Text() const { return DecodeAnsi(Bytes.data() + 1, Length()); }
    [[nodiscard]] bool IsEmpty() const { return Length() == 0; }

    // Cuts the text to N characters; the bytes behind the new text stay as they were.
    void SetText(QStringView text) {
        const QByteArray encoded = EncodeAnsi(text, kCapacity);
        Bytes[0] = static_cast<std::uint8_t>(encoded.size());
        std::copy(encoded.cbegin(), encoded.cend(), Bytes.begin() + 1);
    }
    ShortString& operator=(QStringView text) {
        SetText(text);
        return *this;
    }
    ShortString& operator=(const QString& text) {
        SetText(text);
        return *this;
    }
};

} // namespace mivora
