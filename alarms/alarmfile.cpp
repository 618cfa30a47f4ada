#include "alarmfile.h"

#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace mivora {
namespace {
constexpr qint64 kFileSize = qint64(kAlarmRecordSize) * kAlarmSlotCount;

// Qt keeps errno from the failing system call; where a check of its own failed there is none.
int ErrorCode(const QFileDevice& f, int savedErrno) {
    if (savedErrno != 0)
        return savedErrno;
    switch (f.error()) {
    case QFileDevice::ResourceError:
        return ENOSPC;
    case QFileDevice::PermissionsError:
        return EACCES;
    default:
        return EIO;
    }
}

[[noreturn]] void Fail(const QFileDevice& f, int savedErrno) {
    throw RunError(IoErrorText(ErrorCode(f, savedErrno)));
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

QString IoErrorText(int systemError) {
    if (systemError == ENOSPC || systemError == EDQUOT)
        return QStringLiteral("Disk full");
    return QStringLiteral("I/O error %1").arg(systemError);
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
            throw LoadFailure(IoErrorText(ErrorCode(f, err)));
        QFile created(path);
        errno = 0;
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            Fail(created, errno);
        return;
    }
    errno = 0;
    const QByteArray data = f.read(kFileSize);
    if (f.error() != QFileDevice::NoError)
        throw LoadFailure(IoErrorText(ErrorCode(f, errno)));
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
    // Unbuffered: Qt 6.4's QSaveFile drops a short write of the buffered flush inside commit() and
    // renames a cut-off file over the old one. Written directly, each call reports what went out, and
    // the call after a short write gives the reason (a full disk, a size limit).
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail(f, errno);
    // An unfinished QSaveFile discards its temporary file, so the old file is never touched.
    for (qint64 done = 0; done < data.size();) {
        errno = 0;
        const qint64 n = f.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            Fail(f, errno);
        done += n;
    }
    errno = 0;
    if (!f.commit())
        Fail(f, errno);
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
