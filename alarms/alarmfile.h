// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Alarm.REc": the 50 slots as 50 record images, no header. Load fills the table once at start-up,
// Save rewrites the whole file atomically (a temporary file beside it, flushed and renamed over it),
// so a crash or a full disk during a save leaves the old file whole. Failures throw RunError with
// the run-time message ("Disk full", "I/O error %d", the number being the system's error number);
// the table in memory is never touched by a save.
#include "alarms/alarmrecord.h"
#include "base/files.h"

#include <QString>

namespace mivora {

inline constexpr const char* kAlarmFileName = "Alarm.REc";

// programDir ends in a slash (ComputeProgramDir()).
[[nodiscard]] QString AlarmFilePath(const QString& programDir);

// Every slot starts empty; the file's whole records fill slots 1.. in order (at most 50; a broken
// tail shorter than one record is ignored). No field is checked. Only a missing file is created,
// empty. Throws RunError when the file exists but cannot be read, or cannot be created.
void LoadAlarmTable(const QString& path, AlarmSlots& table);
// Writes all 50 slots, empty ones included (13050 bytes). Throws RunError; the old file stays.
void SaveAlarmTable(const QString& path, const AlarmSlots& table);

// The alarm file of one run: the path kept from the load, and the guard that keeps a failed load
// from costing the stored alarms. Once a file that exists could not be read, every Save of this
// run throws the load's message instead of writing, so the unread file is never replaced.
// Whatever the file holds past the 50 slots (records of a longer table, foreign bytes) is kept
// from the load and written back after them unchanged: the table has no place for it, and
// dropping it would lose alarms without a word.
class AlarmFile {
public:
    explicit AlarmFile(QString path = {}) : path_(std::move(path)) {}

    [[nodiscard]] const QString& Path() const { return path_; }
    [[nodiscard]] bool LoadFailed() const { return !loadError_.isEmpty(); }

    // LoadAlarmTable; a file that exists but cannot be read sets the guard before the error is
    // thrown. A later successful Load lifts it.
    void Load(AlarmSlots& table);
    // SaveAlarmTable and the kept tail, unless the guard is set.
    void Save(const AlarmSlots& table) const;

private:
    QString path_;
    QString loadError_;
    QByteArray tail_;
};

} // namespace mivora
