// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file writes that never leave half a file, and the run-time texts of file errors.
#include <QByteArray>
#include <QString>

class QFileDevice;

namespace mivora {

// "Disk full" for a full disk or quota, else "I/O error N" with the system's error number.
[[nodiscard]] QString IoErrorText(int systemError);
// The system error behind a failed file operation; Qt's own checks leave errno unset.
[[nodiscard]] int FileErrorCode(const QFileDevice& file, int savedErrno);

// A record file that is made, empty, when it is missing.
struct RecordFileRead {
    QByteArray bytes;
    int readError = 0;   // the file (or a folder in its place) is there but cannot be read: keep it
    int createError = 0; // it was missing and cannot be created
};
// At most maxBytes of the file at path (all of it for -1); a missing file, not a dangling link, is
// created empty. Errors are the system's error numbers.
[[nodiscard]] RecordFileRead ReadOrCreateRecordFile(const QString& path, qint64 maxBytes = -1);

// Writes data to a temporary file beside path, syncs it, renames it over path and syncs the
// folder: after a crash or a power cut the file is the old one or the new one, whole. 0 when
// done, else the system error; on failure the old file is untouched. Every save goes through here.
[[nodiscard]] int WriteFileAtomically(const QString& path, const QByteArray& data);
// The same, throwing the run-time error ("Disk full", "I/O error %d") on failure.
void SaveFileOrThrow(const QString& path, const QByteArray& data);

} // namespace mivora
