// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarmrecord.h"

#include <cstring>

namespace mivora {
namespace {
// Field offsets in the record image.
constexpr int kText = 0, kWav = 101, kStart = 202, kStopActive = 210, kStop = 211, kUnused = 219, kKind = 221,
              kDate = 223, kWhich = 231, kRecDay = 233, kCount = 235, kInterval = 237, kEveryDay = 239,
              kNext = 241, kStopAt = 249, kActive = 257, kMinimized = 258, kInstance = 259;
// Ties the last field's end, 259 + 2, to the record size of 261; an offset wrong in the middle
// would pass.
static_assert(kInstance + 2 == kAlarmRecordSize);

using In = std::span<const std::uint8_t, kAlarmRecordSize>;

// Starts at the highest byte and shifts it up, so the result does not depend on the machine's byte
// order: bytes 34 12 in hex give 0x1234.
std::uint64_t GetLE(In b, int at, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

// The mirror of GetLE, lowest byte first. Both trust the caller to keep at + width within 261.
void PutLE(AlarmRecord::Bytes& b, int at, int width, std::uint64_t v) {
    for (int i = 0; i < width; ++i, v >>= 8)
        b[at + i] = static_cast<std::uint8_t>(v & 0xFF);
}

// Through the bit pattern, so that any NaN a file holds comes back unchanged.
double GetDouble(In b, int at) {
    const std::uint64_t bits = GetLE(b, at, 8);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void PutDouble(AlarmRecord::Bytes& b, int at, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    PutLE(b, at, 8, bits);
}

// The cast keeps the 16 bits, so FF FF comes back as -1.
std::int16_t GetI16(In b, int at) {
    return static_cast<std::int16_t>(GetLE(b, at, 2));
}
void PutI16(AlarmRecord::Bytes& b, int at, std::int16_t v) {
    PutLE(b, at, 2, static_cast<std::uint16_t>(v));
}

// Copies N + 1 bytes, the whole of a short string and not just its used part. For N = 100 that is
// 101 bytes, which is why the next field starts at 101 and the one after at 202.
template <std::size_t N> void GetString(In b, int at, ShortString<N>& s) {
    std::copy_n(b.begin() + at, N + 1, s.Bytes.begin());
}
template <std::size_t N> void PutString(AlarmRecord::Bytes& b, int at, const ShortString<N>& s) {
    std::copy(s.Bytes.cbegin(), s.Bytes.cend(), b.begin() + at);
}
} // namespace

// Takes the bytes as they are and checks no value, so a caller must expect odd kinds, codes and
// times. A new field has to be added here and in ToBytes alike, or it is lost on the next save.
AlarmRecord AlarmRecord::FromBytes(In b) {
    AlarmRecord r;
    GetString(b, kText, r.AlarmText);
    GetString(b, kWav, r.AlarmWav);
    r.StartTime = GetDouble(b, kStart);
    r.StopActive = b[kStopActive];
    r.StopTime = GetDouble(b, kStop);
    r.Unused = {b[kUnused], b[kUnused + 1]};
    r.AlarmKind = GetI16(b, kKind);
    r.AlarmDate = GetDouble(b, kDate);
    r.RecursWhich = GetI16(b, kWhich);
    r.RecursDay = GetI16(b, kRecDay);
    r.EveryCount = GetI16(b, kCount);
    r.EveryInterval = GetI16(b, kInterval);
    r.EveryDay = GetI16(b, kEveryDay);
    r.NextTime = GetDouble(b, kNext);
    r.StopDateTime = GetDouble(b, kStopAt);
    r.Active = b[kActive];
    r.RunMinimized = b[kMinimized];
    r.ProgInstance = static_cast<std::uint16_t>(GetLE(b, kInstance, 2));
    return r;
}

// The fields and the two unused bytes together cover all 261 places, so no byte keeps the zero it
// starts with unless the record holds one.
AlarmRecord::Bytes AlarmRecord::ToBytes() const {
    Bytes b{};
    PutString(b, kText, AlarmText);
    PutString(b, kWav, AlarmWav);
    PutDouble(b, kStart, StartTime);
    b[kStopActive] = StopActive;
    PutDouble(b, kStop, StopTime);
    b[kUnused] = Unused[0];
    b[kUnused + 1] = Unused[1];
    PutI16(b, kKind, AlarmKind);
    PutDouble(b, kDate, AlarmDate);
    PutI16(b, kWhich, RecursWhich);
    PutI16(b, kRecDay, RecursDay);
    PutI16(b, kCount, EveryCount);
    PutI16(b, kInterval, EveryInterval);
    PutI16(b, kEveryDay, EveryDay);
    PutDouble(b, kNext, NextTime);
    PutDouble(b, kStopAt, StopDateTime);
    b[kActive] = Active;
    b[kMinimized] = RunMinimized;
    PutLE(b, kInstance, 2, ProgInstance);
    return b;
}

} // namespace mivora
