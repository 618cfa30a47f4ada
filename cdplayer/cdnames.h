// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "CDNames.REc": a bare sequence of disc records, no header, numbered from 0. The file is read
// whole and written whole through a temporary file renamed over it, so a failed write leaves the
// old file as it was. Failures throw RunError ("Disk full", "I/O error %d").
#include "cdplayer/discrecord.h"

#include <QString>

namespace mivora {

inline constexpr const char* kCdNamesFileName = "CDNames.REc";

// programDir ends in a slash (ComputeProgramDir()).
[[nodiscard]] QString CdNamesFilePath(const QString& programDir);

// The current disc record and where it belongs in the file.
class CdNamesFile {
public:
    explicit CdNamesFile(QString path = {}) : path_(std::move(path)) {}

    [[nodiscard]] const QString& Path() const { return path_; }
    void SetPath(QString path) { path_ = std::move(path); }

    // Makes the record of the disc with these figures the current record: the file's first
    // record that matches, else a new one appended. True when it already was current. Only a
    // missing file is created; one that cannot be read is reported and left alone, and a broken
    // tail shorter than a record is ignored (a new record takes its place). On a failure the
    // current record belongs to no place in the file until a later load succeeds. A new record
    // takes the names the disc carries (`text`); one found in the file keeps its own.
    bool LoadDiscRecord(std::uint32_t discLength, std::uint32_t track1Length, int tracks,
                        const CdText& text = {});
    // Writes the current record back to its place. Does nothing while it has none.
    void Save() const;

    [[nodiscard]] const DiscRecord& Current() const { return current_; }
    [[nodiscard]] DiscRecord& Current() { return current_; }
    // -1 while the current record has no place in the file.
    [[nodiscard]] qint32 DiscRecordNo() const { return recordNo_; }

private:
    QString path_;
    DiscRecord current_ = DiscRecord::Cleared();
    qint32 recordNo_ = -1;
};

} // namespace mivora
