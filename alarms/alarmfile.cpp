#include "alarmfile.h"

#include "platform/errors.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace mivora {
namespace {
constexpr qint64 kFileSize = qint64(kAlarmRecordSize) * kAlarmSlotCount;

[[noreturn]] void Fail(const QFileDevice& f, int savedErrno) {
    throw RunError(IoErrorText(FileErrorCode(f, savedErrno)));
}

// An existing file that could not be read must not be mistaken for a missing one.
bool IsMissing(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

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
    if (QFileInfo(path).isDir())
        throw LoadFailure(IoErrorText(EISDIR));
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int err = errno;
        if (!IsMissing(path))
            throw LoadFailure(IoErrorText(FileErrorCode(f, err)));
        QFile created(path);
        errno = 0;
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            Fail(created, errno);
        return;
    }
    errno = 0;
    const QByteArray data = f.read(kFileSize);
    if (f.error() != QFileDevice::NoError)
        throw LoadFailure(IoErrorText(FileErrorCode(f, errno)));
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
