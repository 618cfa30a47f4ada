// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarmfile.h"

#include "base/errors.h"
#include "base/files.h"

#include <algorithm>

namespace mivora {
namespace {
// Turns the table of 50 slots into 13050 bytes and back. Load empties the table and fills it from
// the file's whole records; a save builds the full image first and writes it in one go. AlarmFile
// adds the bytes past the slots and a stored load error that blocks later saves.
constexpr qint64 kFileSize = qint64(kAlarmRecordSize) * kAlarmSlotCount;

// Marks an existing file that could not be read, so that AlarmFile::Load can tell it from a failed
// creation; only the former blocks saving.
class LoadFailure : public RunError {
public:
    using RunError::RunError;
};
} // namespace

QString AlarmFilePath(const QString& programDir) {
    return programDir + QLatin1String(kAlarmFileName);
}

namespace {
// Throws LoadFailure when a file exists and cannot be read, RunError when it cannot be created.
// With a tail, the bytes past the 50 slots go there, else they are not read.
void Load(const QString& path, AlarmSlots& table, QByteArray* tail = nullptr) {
    // Done before reading, so a failed load leaves an empty table, not old alarms.
    table.fill(AlarmRecord{});
    if (tail)
        tail->clear();
    const RecordFileRead read = ReadOrCreateRecordFile(path, tail ? -1 : kFileSize);
    if (read.readError)
        throw LoadFailure(IoErrorText(read.readError));
    if (read.createError)
        throw RunError(IoErrorText(read.createError));
    const QByteArray& data = read.bytes;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    // A file of 600 bytes gives 600 / 261 = 2 records; the other 78 bytes are skipped.
    const int whole = static_cast<int>(std::min<qsizetype>(data.size(), kFileSize) / kAlarmRecordSize);
    for (int slot = 0; slot < whole; ++slot)
        table[slot] = AlarmRecord::FromBytes(std::span<const std::uint8_t, kAlarmRecordSize>(
            bytes + slot * kAlarmRecordSize, kAlarmRecordSize));
    if (tail && data.size() > kFileSize)
        *tail = data.sliced(kFileSize);
}

QByteArray TableBytes(const AlarmSlots& table) {
    QByteArray data;
    data.reserve(kFileSize);
    for (const AlarmRecord& r : table) {
        const AlarmRecord::Bytes b = r.ToBytes();
        data.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return data;
}
} // namespace

void LoadAlarmTable(const QString& path, AlarmSlots& table) {
    Load(path, table);
}

void SaveAlarmTable(const QString& path, const AlarmSlots& table) {
    SaveFileOrThrow(path, TableBytes(table));
}

void AlarmFile::Load(AlarmSlots& table) {
    try {
        // Qualified, because the member Load hides the free function.
        mivora::Load(path_, table, &tail_);
        loadError_.clear();
    } catch (const LoadFailure& e) {
        loadError_ = e.Message();
        throw RunError(e.Message());
    }
}

void AlarmFile::Save(const AlarmSlots& table) const {
    if (LoadFailed())
        throw RunError(loadError_);
    SaveFileOrThrow(path_, TableBytes(table) + tail_);
}

} // namespace mivora
