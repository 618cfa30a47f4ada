// SPDX-License-Identifier: GPL-3.0-or-later
// The disc record and "CDNames.REc", on files in a temporary folder.
#include "base/errors.h"
#include "base/files.h"
#include "cdplayer/cdnames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {

// Checks how disc records are turned into bytes and back, and how a file of such records is
// searched, extended and saved. The helpers read and write the raw file beside the class under
// test, so the tests compare what is really on disk with what is in memory. All tests use one path
// in one temporary folder, and init clears that path before each of them. A load selects or
// appends a record, edits go to the current record in memory, and a save puts it back at its own
// place.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The Qt Test macros leave only this function when they fail, by a plain return, so it has to
// return void and the calling test runs on after a failure.
void Write(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// The QByteArray constructor copies the bytes, so the result outlives the local array.
QByteArray Bytes(const DiscRecord& r) {
    const DiscRecord::Bytes b = r.ToBytes();
    return QByteArray(reinterpret_cast<const char*>(b.data()), b.size());
}

// Record n starts at n * kDiscRecordSize. Nothing here checks the length of the data, so callers
// compare the size of the file first.
DiscRecord Record(const QByteArray& data, int n) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(data.constData()) + n * kDiscRecordSize;
    return DiscRecord::FromBytes(std::span<const std::uint8_t, kDiscRecordSize>(b, kDiscRecordSize));
}

// Two discs: the figures a device reports for them.
struct Disc {
    std::uint32_t length, track1;
    int tracks;
};
// The two discs differ in all three figures, so neither can be taken for the other.
constexpr Disc kA{0x082000, 0x0200, 4};
constexpr Disc kB{0x3a1000, 0x0410, 12};

// The result does not tell whether the file knew the disc. In these tests it is true only when the
// disc loaded last is loaded again; a disc found in the file after another one, or by a new
// object, gives false.
bool Load(CdNamesFile& file, const Disc& d) {
    return file.LoadDiscRecord(d.length, d.track1, d.tracks);
}

} // namespace

class TestCdNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void recordKeepsEveryByteAtItsOffset();
    void newDiscIsUnknownAndUntitled();
    void missingFileIsCreatedAndTheFirstDiscIsRecord0();
    void secondDiscIsAppendedAndItsEditsGoThere();
    void truncatedTailIsIgnored();
    void unreadableFileIsReportedAndNeverWritten();
    void failedLoadLeavesNothingToWrite();
    void playListEntries_data();
    void playListEntries();
    void playListFromLines_data();
    void playListFromLines();

private:
    QTemporaryDir dir_;
    QString path_;
};

// A test may leave a file or a directory at the path, so both kinds are removed. QFile::remove
// does not delete a directory, and removeRecursively has nothing to do when the path is already
// gone.
void TestCdNames::init() {
    QVERIFY(dir_.isValid());
    path_ = CdNamesFilePath(dir_.path() + QLatin1Char('/'));
    QFile::remove(path_);
    QDir(path_).removeRecursively();
}

void TestCdNames::recordKeepsEveryByteAtItsOffset() {
    DiscRecord::Bytes b;
    // The step of 7 makes neighbouring bytes differ, so a field read from a wrong offset or in the
    // wrong byte order shows up.
    for (int i = 0; i < kDiscRecordSize; ++i)
        b[i] = std::uint8_t(i * 7 + 3);
    b[10] = 200; // a title longer than a name can be, as in a damaged file
    const DiscRecord r = DiscRecord::FromBytes(b);
    QCOMPARE(r.ToBytes(), b);
    QCOMPARE(r.Tracks, std::int16_t(b[0] | b[1] << 8));
    // Fields are stored low byte first and without padding: this 32-bit one starts at offset 2,
    // which a struct with ordinary alignment would not allow.
    QCOMPARE(r.Track1Length, std::uint32_t(b[2] | b[3] << 8 | b[4] << 16 | b[5] << 24));
    QCOMPARE(r.DiscLength, std::uint32_t(b[6] | b[7] << 8 | b[8] << 16 | b[9] << 24));
    // The length byte says 200, but a name has room for 50 characters after it. Reading stops at
    // 50, while ToBytes above still gives the 200 back.
    QCOMPARE(r.Title().size(), 50);
    QCOMPARE(r.Names[20].Bytes[0], b[10 + 20 * 51]);
    // 10 bytes of figures and 21 names of 51 bytes put the play list at 10 + 21 * 51 = 1081. The
    // cast matters: the bytes here are 146 and 153, which make 39314 unsigned but a negative
    // 16-bit entry.
    QCOMPARE(r.PlayList[0], std::int16_t(b[1081] | b[1082] << 8));
    QCOMPARE(r.PlayList[39], std::int16_t(b[1159] | b[1160] << 8));
}

void TestCdNames::newDiscIsUnknownAndUntitled() {
    // More tracks than a record names: the names stop at 20, and nothing goes past the record.
    const DiscRecord r = DiscRecord::ForNewDisc(kB.length, kB.track1, 25);
    QCOMPARE(r.Title(), QStringLiteral("Unknown"));
    // Name 0 is the disc's title, so the tracks count from 1.
    QCOMPARE(r.TrackName(0), QStringLiteral("Unknown"));
    QCOMPARE(r.TrackName(1), QStringLiteral("Untitled 1"));
    QCOMPARE(r.TrackName(20), QStringLiteral("Untitled 20"));
    QCOMPARE(r.TrackName(21), QString());
    QCOMPARE(r.Tracks, 25);
    for (std::int16_t e : r.PlayList)
        QCOMPARE(e, kNoEntry);
    const QByteArray bytes = Bytes(r);
    // The first byte is the length: 10 for "Untitled 1" and 11 for "Untitled 20". The hex escape
    // ends at the U, which is not a hex digit.
    QCOMPARE(bytes.mid(10 + 51, 11), QByteArray("\x0aUntitled 1"));
    QCOMPARE(bytes.mid(10 + 20 * 51, 12), QByteArray("\x0bUntitled 20"));
    // 40 entries of -1 are 80 bytes of 0xff. As mid runs to the end, this also fixes the record's
    // size at 1081 + 80 = 1161.
    QCOMPARE(bytes.mid(1081), QByteArray(80, '\xff'));
}

void TestCdNames::missingFileIsCreatedAndTheFirstDiscIsRecord0() {
    CdNamesFile file(path_);
    QVERIFY(!Load(file, kA));
    QCOMPARE(file.DiscRecordNo(), 0);
    QCOMPARE(file.Current().Title(), QStringLiteral("Unknown"));
    QCOMPARE(file.Current().TrackName(4), QStringLiteral("Untitled 4"));
    QCOMPARE(file.Current().TrackName(5), QString());
    // The load alone has written the new record; no save was needed.
    QCOMPARE(Read(path_), Bytes(file.Current()));
    QVERIFY(Load(file, kA));
}

void TestCdNames::secondDiscIsAppendedAndItsEditsGoThere() {
    CdNamesFile file(path_);
    QVERIFY(!Load(file, kA));
    const QByteArray first = Read(path_);
    QVERIFY(!Load(file, kB));
    QCOMPARE(file.DiscRecordNo(), 1);
    file.Current().Names[0] = QStringLiteral("Second");
    // Entries count tracks from 0, so 3 is the track that PlayListTrack reports as 4 further down.
    file.Current().PlayList[0] = 3;
    file.Save();
    const QByteArray data = Read(path_);
    QCOMPARE(data.size(), 2 * kDiscRecordSize);
    QCOMPARE(data.first(kDiscRecordSize), first);
    QCOMPARE(Record(data, 1).Title(), QStringLiteral("Second"));
    // Known again by its three figures, in this run and the next.
    QVERIFY(!Load(file, kA));
    QCOMPARE(file.DiscRecordNo(), 0);
    // A second object has nothing in memory, so what it finds must come from the file.
    CdNamesFile later(path_);
    QVERIFY(!Load(later, kB));
    QCOMPARE(later.DiscRecordNo(), 1);
    QCOMPARE(later.Current().Title(), QStringLiteral("Second"));
    QCOMPARE(later.Current().PlayListTrack(1), 4);
}

void TestCdNames::truncatedTailIsIgnored() {
    const QByteArray a = Bytes(DiscRecord::ForNewDisc(kA.length, kA.track1, kA.tracks));
    // 1161 + 500 bytes hold one whole record. The next disc has to go to offset 1161, over the
    // remains, or the file would not end at exactly two records.
    Write(path_, a + QByteArray(500, 'x'));
    CdNamesFile file(path_);
    QVERIFY(!Load(file, kA));
    QCOMPARE(file.DiscRecordNo(), 0);
    QVERIFY(!Load(file, kB));
    QCOMPARE(file.DiscRecordNo(), 1);
    const QByteArray data = Read(path_);
    QCOMPARE(data.size(), 2 * kDiscRecordSize);
    QCOMPARE(data.first(kDiscRecordSize), a);
    QVERIFY(Record(data, 1).Identifies(kB.length, kB.track1, kB.tracks));
}

void TestCdNames::unreadableFileIsReportedAndNeverWritten() {
    QVERIFY(QDir().mkpath(path_));
    CdNamesFile file(path_);
    // Caught by hand because the message is checked too. QFAIL returns from the test if nothing is
    // thrown.
    try {
        (void)Load(file, kA);
        QFAIL("no error");
    } catch (const RunError& e) {
        QCOMPARE(e.Message(), IoErrorText(EISDIR));
    }
    // -1 means that no record is current, and the save that follows must then do nothing and raise
    // no error.
    QCOMPARE(file.DiscRecordNo(), -1);
    file.Save();
    QVERIFY(QFileInfo(path_).isDir());
}

void TestCdNames::failedLoadLeavesNothingToWrite() {
    CdNamesFile file(path_);
    QVERIFY(!Load(file, kA));
    file.Current().Names[0] = QStringLiteral("Kept");
    file.Save();
    const QByteArray saved = Read(path_);
    // The file cannot be read when the next disc comes: the record in memory no longer belongs
    // to record 0, and a save must not put it there.
    const QString aside = path_ + QStringLiteral(".aside");
    QVERIFY(QFile::rename(path_, aside));
    QVERIFY(QDir().mkpath(path_));
    QVERIFY_THROWS_EXCEPTION(RunError, Load(file, kB));
    // The directory has to go first, because QFile::rename does not replace something that exists.
    QVERIFY(QDir(path_).removeRecursively());
    QVERIFY(QFile::rename(aside, path_));
    file.Current() = DiscRecord::Cleared();
    file.Save();
    QCOMPARE(Read(path_), saved);
    // False shows that the failed load also made the file forget disc A as the current one, so its
    // record is read again.
    QVERIFY(!Load(file, kA));
    QCOMPARE(file.Current().Title(), QStringLiteral("Kept"));
}

void TestCdNames::playListEntries_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("track");
    QTest::newRow("first track") << 0 << 1;
    QTest::newRow("last track") << 2 << 3;
    QTest::newRow("empty") << -1 << 0;
    QTest::newRow("past the disc") << 3 << 0;
    QTest::newRow("below empty") << -7 << 0;
}

void TestCdNames::playListEntries() {
    QFETCH(int, entry);
    QFETCH(int, track);
    DiscRecord r = DiscRecord::ForNewDisc(kA.length, kA.track1, 3);
    // The last place in the list: index 39 is position 40. Positions 41 and 0 lie outside the list
    // and give 0, like an empty entry.
    r.PlayList[39] = std::int16_t(entry);
    QCOMPARE(r.PlayListTrack(40), track);
    QCOMPARE(r.PlayListTrack(41), 0);
    QCOMPARE(r.PlayListTrack(0), 0);
}

void TestCdNames::playListFromLines_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("entries"); // the first ones; the rest are empty
    const QStringList abc{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    QTest::newRow("a track three times")
        << abc << QStringList(3, QStringLiteral("Beta")) << QList<int>{1, 1, 1};
    // The first name that matches without regard to case wins, so even "SONG" gives 0 and not the
    // exact match at 1.
    QTest::newRow("names equal but for case")
        << QStringList{QStringLiteral("Song"), QStringLiteral("SONG")}
        << QStringList{QStringLiteral("SONG"), QStringLiteral("song")} << QList<int>{0, 0};
    // The list holds 40 entries, and the 41st line is dropped.
    QTest::newRow("41 lines") << abc << QStringList(41, QStringLiteral("Gamma")) << QList<int>(40, 2);
    // An unknown line keeps its place as an empty entry, so the lines after it do not move up.
    QTest::newRow("a line that names no track")
        << abc << QStringList{QStringLiteral("Delta"), QStringLiteral("alpha")} << QList<int>{-1, 0};
    QTest::newRow("no lines") << abc << QStringList{} << QList<int>{};
}

void TestCdNames::playListFromLines() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, entries);
    const auto got = PlayListFromLines(lines, names);
    // Places beyond the expected list must be -1. The cast gives QCOMPARE the same type on both
    // sides.
    for (int p = 0; p < kPlayListEntries; ++p)
        QCOMPARE(int(got[p]), p < entries.size() ? entries[p] : -1);
}

QTEST_GUILESS_MAIN(TestCdNames)
#include "tst_cdnames.moc"
