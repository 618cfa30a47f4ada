// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarmorder.h"

#include <algorithm>

namespace mivora {
namespace {
bool Empty(const AlarmRecord& r) {
    return r.AlarmKind == kAlarmEmpty;
}
} // namespace

int UsedSlotCount(const AlarmSlots& table) {
    return static_cast<int>(
        std::count_if(table.begin(), table.end(), [](const AlarmRecord& r) { return !Empty(r); }));
}

void CompactSlots(AlarmSlots& table) {
    // A stable partition keeps the order of the used slots and the bytes of the empty ones.
    std::stable_partition(table.begin(), table.end(), [](const AlarmRecord& r) { return !Empty(r); });
}

void RemoveSlot(AlarmSlots& table, int slot) {
    if (slot < 1 || slot > kAlarmSlotCount)
        return;
    table[slot - 1].AlarmKind = kAlarmEmpty;
    for (int i = slot; i < kAlarmSlotCount; ++i)
        table[i - 1] = table[i];
    table[kAlarmSlotCount - 1].AlarmKind = kAlarmEmpty;
}

int InsertInOrder(AlarmSlots& table, const AlarmRecord& record) {
    if (UsedSlotCount(table) >= kAlarmSlotCount)
        return 0;
    int a = 1;
    while (a < kAlarmSlotCount && !Empty(table[a - 1]) && table[a - 1].AlarmKind < record.AlarmKind)
        ++a;
    // The kind is not looked at here: an alarm later than all of its own kind goes before the first
    // alarm of any kind that starts at or after it.
    int i = a;
    while (i < kAlarmSlotCount && !Empty(table[i - 1]) && table[i - 1].StartTime < record.StartTime)
        ++i;
    // The slots move down only as far as the first empty one, so no alarm falls off the end.
    int e = i;
    while (!Empty(table[e - 1]))
        ++e;
    for (int j = e; j > i; --j)
        table[j - 1] = table[j - 2];
    table[i - 1] = record;
    return i;
}

} // namespace mivora
