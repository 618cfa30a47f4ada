// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts the alarm setup dialog shows for a record, fixed whatever the regional settings. Values
// outside the word tables (only a damaged file holds them) give an empty word.
#include "alarms/alarmrecord.h"

#include <QString>

namespace mivora {

// Columns 1..11 the start time ("09:05 AM" and three blanks), 12..34 the schedule padded (or cut)
// to 23 characters, from 35 on the alarm text as stored.
[[nodiscard]] QString AlarmListLine(const AlarmRecord& record);
// NextTime as "m/dd/yy h:nn AM" ("1/22/96 9:00 AM"); empty when it is not a date (never due).
[[nodiscard]] QString NextTimeText(const AlarmRecord& record);
// "Sunday" .. "Saturday" for 1..7, empty otherwise.
[[nodiscard]] QString DayNameOf(int weekday);

} // namespace mivora
