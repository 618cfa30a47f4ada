// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One alarm as it lives in memory and in "Alarm.REc": 261 packed little-endian bytes. FromBytes and
// ToBytes copy every byte, so a record read and written back is bit-identical, including the bytes
// behind the short strings and the two bytes (219, 220) that belong to no field.
#include "alarms/shortstring.h"
#include "base/datetime.h"

#include <array>
#include <cstdint>
#include <span>

namespace mivora {

inline constexpr int kAlarmRecordSize = 261;
inline constexpr int kAlarmSlotCount = 50;

// AlarmKind
inline constexpr std::int16_t kAlarmEmpty = 0;
inline constexpr std::int16_t kAlarmOnce = 1;
inline constexpr std::int16_t kAlarmRecurs = 2;
inline constexpr std::int16_t kAlarmEvery = 3;
inline constexpr std::int16_t kAlarmDaily = 4;

// Booleans are bytes (0 false, anything else true) so that an odd byte from a file is kept as read.
struct AlarmRecord {
    ShortString<100> AlarmText;           //   0: what to run, play or show; may be empty
    ShortString<100> AlarmWav;            // 101: full path of the wave file, or "NONE"
    DateTimeValue StartTime = 0;          // 202: time of day, whole minutes, date part 0
    std::uint8_t StopActive = 0;          // 210
    DateTimeValue StopTime = 0;           // 211: time of day; kept even while StopActive is off
    std::array<std::uint8_t, 2> Unused{}; // 219, 220: no field; kept as read, zeros in a new record
    std::int16_t AlarmKind = kAlarmEmpty; // 221: 0 empty slot, 1 Once, 2 Recurs, 3 Every, 4 Daily
    DateTimeValue AlarmDate = 0;          // 223: whole day; the date of a Once alarm
    std::int16_t RecursWhich = 0;         // 231: 1 every, 2..5 1st..4th, 6 last
    std::int16_t RecursDay = 0;           // 233: 1..7 Sunday..Saturday, 8 Weekday, 9 Weekend
    std::int16_t EveryCount = 0;          // 235: 1..59 minutes or 1..23 hours
    std::int16_t EveryInterval = 0;       // 237: 1 minutes, 2 hours
    std::int16_t EveryDay = 0;            // 239: 1..7 Sunday..Saturday, 8 Everyday, 9 Weekdays, 10 Weekends
    DateTimeValue NextTime = 0;           // 241: next occurrence, whole minutes; 0 never due
    DateTimeValue StopDateTime = 0;       // 249: stop moment of the occurrence that fired last; 0 none
    std::uint8_t Active = 0;              // 257
    std::uint8_t RunMinimized = 0;        // 258
    std::uint16_t ProgInstance = 0;       // 259: instance of the program started last; 0..31 the start failed

    using Bytes = std::array<std::uint8_t, kAlarmRecordSize>;
    [[nodiscard]] static AlarmRecord FromBytes(std::span<const std::uint8_t, kAlarmRecordSize> bytes);
    [[nodiscard]] Bytes ToBytes() const;
};

// Slot n (1..50) is [n - 1]. The one instance, AlarmTable, lives in the main window's unit.
using AlarmSlots = std::array<AlarmRecord, kAlarmSlotCount>;

} // namespace mivora
