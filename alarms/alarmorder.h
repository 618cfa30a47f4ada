// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of the alarm table as the setup dialog keeps it: the used slots come first, sorted by
// kind and start time, and the list shows slot n as line n - 1. Slots are numbered 1..50.
#include "alarms/alarmrecord.h"

namespace mivora {

// Slots whose AlarmKind is not 0.
[[nodiscard]] int UsedSlotCount(const AlarmSlots& table);
// Moves the used slots up, in their order, so that they fill slots 1..n; a table read from a file
// with a gap would otherwise not match its list.
void CompactSlots(AlarmSlots& table);
// Takes slot `slot` out: the slots behind it move up by one and slot 50 is marked empty.
void RemoveSlot(AlarmSlots& table, int slot);
// Puts record at its sorted place: from the first slot that is empty or whose kind is not smaller,
// the first slot that is empty or whose start time is not earlier. The slots from there to the
// next empty one move down by one. Returns the slot, or 0 when all 50 slots are in use (nothing changes
// then).
[[nodiscard]] int InsertInOrder(AlarmSlots& table, const AlarmRecord& record);

} // namespace mivora
