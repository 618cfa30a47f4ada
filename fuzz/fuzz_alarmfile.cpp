// SPDX-License-Identifier: GPL-3.0-or-later
// "Alarm.REc" as the clock meets it at start: loaded from its folder, armed, listed in the setup
// dialog, fired (its stop moment) and saved back.
#include "fuzzing.h"

#include "alarms/alarmfile.h"
#include "alarms/alarmtext.h"
#include "alarms/schedule.h"
#include "base/errors.h"

#include <QFile>

#include <cstring>

using namespace mivora;

namespace {

// A working morning, and the last minute the calendar has, where every forward scan runs out.
const LocalMoment kMoments[] = {
    {DayNumber(1996, 1, 15), (9 * 60 + 0) * 60000},
    {DayNumber(9999, 12, 31), (23 * 60 + 59) * 60000 + 59999},
};

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = AlarmFilePath(fuzzing::ScratchDir());
    fuzzing::PutFile(path, data, size);
    AlarmFile file(path);
    AlarmSlots table;
    try {
        file.Load(table);
    } catch (const RunError&) {
        return 0;
    }
    // The file's records only: the slots past them are empty ones of the clock's own making.
    const std::size_t whole = std::min<std::size_t>(size / kAlarmRecordSize, kAlarmSlotCount);
    for (std::size_t slot = 0; slot < whole; ++slot) {
        const AlarmRecord& r = table[slot];
        // Every byte comes back as read: nothing the clock does not use is lost.
        FUZZ_CHECK(std::memcmp(r.ToBytes().data(), data + slot * kAlarmRecordSize, kAlarmRecordSize) == 0);
        for (const LocalMoment& now : kMoments) {
            AlarmRecord armed = r;
            ComputeNextTime(armed, true, now);
            ComputeNextTime(armed, false, now);
            ComputeStopDateTime(armed);
            (void)AlarmListLine(armed);
            (void)NextTimeText(armed);
        }
        (void)AlarmListLine(r);
        (void)NextTimeText(r);
    }
    try {
        file.Save(table);
    } catch (const RunError&) {
        return 0;
    }
    // What the save wrote reads back as the same table.
    const QByteArray saved = FileBytes(path);
    FUZZ_CHECK(saved.size() >= qsizetype(kAlarmRecordSize) * kAlarmSlotCount);
    AlarmSlots again;
    LoadAlarmTable(path, again);
    for (int slot = 0; slot < kAlarmSlotCount; ++slot)
        FUZZ_CHECK(again[slot].ToBytes() == table[slot].ToBytes());
    return 0;
}
