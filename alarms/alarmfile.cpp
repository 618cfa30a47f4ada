#include "alarmfile.h"

#include "platform/errors.h"
#include "platform/files.h"



namespace mivora {
namespace {
constexpr qint64 kFileSize = qint64(kAlarmRecordSize) * kAlarmSlotCount;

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
void Load(const QString& path, AlarmSlots& table) {
    table.fill(AlarmRecord{});
    const RecordFileRead read = ReadOrCreateRecordFile(path, kFileSize);
    if (read.readError)
        throw LoadFailure(IoErrorText(read.readError));
    if (read.createError)
        throw RunError(IoErrorText(read.createError));
    const QByteArray& data = read.bytes;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    const int whole = static_cast<int>(data.size() / kAlarmRecordSize);
    for (int slot = 0; slot < whole; ++slot)
        table[slot] = AlarmRecord::FromBytes(std::span<const std::uint8_t, kAlarmRecordSize>(
            bytes + slot * kAlarmRecordSize, kAlarmRecordSize));
}
} // namespace

void LoadAlarmTable(const QString& path, AlarmSlots& table) {
    Load(path, table);
}

void SaveAlarmTable(const QString& path, const AlarmSlots& table) {
    QByteArray data;
    data.reserve(kFileSize);
    for (const AlarmRecord& r : table) {
        const AlarmRecord::Bytes b = r.ToBytes();
        data.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    SaveFileOrThrow(path, data);
}

void AlarmFile::Load(AlarmSlots& table) {
    try {
        mivora::Load(path_, table);
        loadError_.clear();
    } catch (const LoadFailure& e) {
        loadError_ = e.Message();
        throw RunError(e.Message());
    }
}

void AlarmFile::Save(const AlarmSlots& table) const {
    if (LoadFailed())
        throw RunError(loadError_);
    SaveAlarmTable(path_, table);
}

} // namespace mivora
