// SPDX-License-Identifier: GPL-3.0-or-later
#include "cdnames.h"

#include "base/errors.h"
#include "base/files.h"

namespace mivora {
namespace {

// The whole file; a missing one is created empty. Throws RunError when it cannot be read or made.
QByteArray ReadOrCreate(const QString& path) {
    const RecordFileRead read = ReadOrCreateRecordFile(path);
    if (const int error = read.readError ? read.readError : read.createError)
        throw RunError(IoErrorText(error));
    return read.bytes;
}

DiscRecord RecordAt(const QByteArray& data, qint32 n) {
    // The offset is widened before the multiplication. The caller must make sure that record n
    // lies whole within the data.
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(data.constData()) + qsizetype(n) * kDiscRecordSize;
    return DiscRecord::FromBytes(std::span<const std::uint8_t, kDiscRecordSize>(bytes, kDiscRecordSize));
}

void PutRecord(QByteArray& data, qint32 n, const DiscRecord& record) {
    const DiscRecord::Bytes b = record.ToBytes();
    // Overwrites bytes that are already there, so the array must first reach the end of record n.
    data.replace(qsizetype(n) * kDiscRecordSize, kDiscRecordSize, reinterpret_cast<const char*>(b.data()),
                 b.size());
}

} // namespace

QString CdNamesFilePath(const QString& programDir) {
    return programDir + QLatin1String(kCdNamesFileName);
}

bool CdNamesFile::LoadDiscRecord(std::uint32_t discLength, std::uint32_t track1Length, int tracks,
                                 const CdText& text) {
    // Read ahead of the check below, so an unreadable file is reported even for the disc whose
    // record is already current.
    const QByteArray data = [&] {
        try {
            return ReadOrCreate(path_);
        } catch (const RunError&) {
            recordNo_ = -1;
            throw;
        }
    }();
    // Names changed in memory but not yet saved survive here, because the bytes just read are not
    // copied over them.
    if (recordNo_ >= 0 && current_.Identifies(discLength, track1Length, tracks))
        return true;
    current_ = DiscRecord::Cleared();
    recordNo_ = -1;
    const auto whole = qint32(data.size() / kDiscRecordSize);
    for (qint32 n = 0; n < whole; ++n) {
        if (const DiscRecord r = RecordAt(data, n); r.Identifies(discLength, track1Length, tracks)) {
            current_ = r;
            recordNo_ = n;
            return false;
        }
    }
    current_ = DiscRecord::ForNewDisc(discLength, track1Length, tracks, text);
    // With 3 whole records and a tail of 10 bytes, the tail is cut, the array grows to 4 records
    // and the new one becomes number 3.
    QByteArray grown = data.first(qsizetype(whole) * kDiscRecordSize);
    grown.resize(grown.size() + kDiscRecordSize);
    PutRecord(grown, whole, current_);
    SaveFileOrThrow(path_, grown);
    // Set only once the write has succeeded; after a throw it is still -1 and Save does nothing.
    recordNo_ = whole;
    return false;
}

void CdNamesFile::Save() const {
    if (recordNo_ < 0)
        return;
    // Read afresh, so that changes made to other records since the load are kept.
    QByteArray data = ReadOrCreate(path_);
    const qsizetype end = qsizetype(recordNo_ + 1) * kDiscRecordSize;
    // The file has lost records since the load: the place is gone, and writing would shift others.
    if (data.size() < end - kDiscRecordSize)
        throw RunError(IoErrorText(EIO));
    if (data.size() < end)
        data.resize(end);
    PutRecord(data, recordNo_, current_);
    SaveFileOrThrow(path_, data);
}

} // namespace mivora
