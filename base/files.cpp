// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/files.h"

#include "base/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mivora {

QString IoErrorText(int systemError) {
    if (systemError == ENOSPC || systemError == EDQUOT)
        return QStringLiteral("Disk full");
    return QStringLiteral("I/O error %1").arg(systemError);
}

int FileErrorCode(const QFileDevice& f, int savedErrno) {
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

RecordFileRead ReadOrCreateRecordFile(const QString& path, qint64 maxBytes) {
    RecordFileRead r;
    const QFileInfo info(path);
    if (info.isDir()) {
        r.readError = EISDIR;
        return r;
    }
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int err = errno;
        // An existing file that could not be read must not be mistaken for a missing one.
        if (info.exists() || info.isSymLink()) {
            r.readError = FileErrorCode(f, err);
            return r;
        }
        QFile created(path);
        errno = 0;
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            r.createError = FileErrorCode(created, errno);
        return r;
    }
    errno = 0;
    r.bytes = maxBytes < 0 ? f.readAll() : f.read(maxBytes);
    if (f.error() != QFileDevice::NoError) {
        r.readError = FileErrorCode(f, errno);
        r.bytes.clear();
    }
    return r;
}

namespace {
// The rename lives in the folder: until the folder is synced, a power cut can bring back the old
// name, or on some file systems no file at all. The new file is whole either way, so a failure
// here is not one of the save.
void SyncFolderOf(const QString& path) {
    // Through a link the rename happened beside the file it leads to.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QByteArray folder =
        QFile::encodeName(QFileInfo(canonical.isEmpty() ? path : canonical).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}
} // namespace

int WriteFileAtomically(const QString& path, const QByteArray& data) {
    // Unbuffered: Qt 6.4's QSaveFile drops a short write of the buffered flush inside commit() and
    // renames a cut-off file over the old one. Written directly, each call reports what went out, and
    // the call after a short write gives the reason (a full disk, a size limit).
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileErrorCode(f, errno);
    // An unfinished QSaveFile discards its temporary file, so the old file is never touched.
    for (qint64 done = 0; done < data.size();) {
        errno = 0;
        const qint64 n = f.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return FileErrorCode(f, errno);
        done += n;
    }
    // commit() syncs the data of the temporary file before it renames it over the old one.
    errno = 0;
    if (!f.commit())
        return FileErrorCode(f, errno);
    SyncFolderOf(path);
    return 0;
}

void SaveFileOrThrow(const QString& path, const QByteArray& data) {
    if (const int code = WriteFileAtomically(path, data))
        throw RunError(IoErrorText(code));
}

} // namespace mivora
