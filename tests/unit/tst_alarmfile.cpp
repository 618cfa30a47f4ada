// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarmfile.h"
#include "base/errors.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using namespace mivora;

namespace {
// Lays count records end to end as the file holds them, numbered from 1, so three of them fill 3 *
// 261 = 783 bytes and the text of each tells which one it was.
QByteArray Records(int count) {
    QByteArray out;
    for (int i = 1; i <= count; ++i) {
        AlarmRecord r;
        r.AlarmText = QStringLiteral("alarm %1").arg(i);
        r.AlarmKind = kAlarmDaily;
        // The remainder keeps the minute within 0 to 59 for long tables: record 59 starts at 7:59
        // and record 60 wraps round to 7:00.
        r.StartTime = EncodeTime(7, i % 60);
        r.Active = 1;
        const AlarmRecord::Bytes b = r.ToBytes();
        out.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return out;
}

// WriteOnly empties a file that is already there. The checks return from this helper alone, so a
// calling test runs on after a failure here, though it already counts as failed.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty. The callers compare with contents that are not
// empty, so such a failure still shows up.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A table whose every slot looks like an alarm, so that a load must empty the slots it does not fill.
AlarmSlots FullOfOldAlarms() {
    AlarmSlots t;
    for (AlarmRecord& r : t) {
        r.AlarmKind = kAlarmOnce;
        r.AlarmText = QStringLiteral("old");
    }
    return t;
}

// Turns a RunError into its message so that tests can compare it. Any other exception passes
// through and fails the test.
QString Thrown(const std::function<void()>& body) {
    try {
        body();
    } catch (const RunError& e) {
        return e.Message();
    }
    // Matches no expected error text, so a call that wrongly succeeds fails the comparison.
    return QStringLiteral("(nothing thrown)");
}

// Limits the size of any file this process writes, as a full disk would stop a write halfway.
class FileSizeLimit {
public:
    // Both changes hold for the whole process, so an object of this class should live just as long
    // as the write under test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Ignored before the limit drops: by default SIGXFSZ ends the process, while an ignored
        // one lets the write fail with EFBIG.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Starts from the old values so that the hard limit stays as it was. Lowering that too
        // would keep an ordinary process from raising the soft limit again.
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit goes back up first, while the signal is still
    // ignored.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};
} // namespace

// QTest runs init before and cleanup after each test function, and around each data row too, so
// every case starts with an empty folder of its own in dir_ and no file passes from one to the
// next.
class TestAlarmFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Creating the folder can fail; a failed check here makes QTest skip the test itself.
    void init() { QVERIFY(dir_.isValid()); }

    void missingFileIsCreatedEmpty() {
        const QString path = AlarmFilePath(dir_.path() + u'/');
        QCOMPARE(path, dir_.filePath(QStringLiteral("Alarm.REc")));
        AlarmSlots table = FullOfOldAlarms();
        AlarmFile file(path);
        // A missing file in an existing folder is no error: the load creates it with 0 bytes and
        // empties all the slots.
        file.Load(table);
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFileInfo(path).size(), 0);
        for (const AlarmRecord& r : table)
            QCOMPARE(r.AlarmKind, kAlarmEmpty);
        file.Save(table);
        // 50 slots of 261 bytes each; a save writes the empty slots too.
        QCOMPARE(QFileInfo(path).size(), 13050);
    }

    void loadTakesTheWholeRecords_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("loaded");
        QTest::newRow("three records") << Records(3) << 3;
        // 783 + 100 bytes: the 100 at the end are not a whole record and must not reach slot 4.
        QTest::newRow("three records and a broken tail") << Records(3) + Records(1).left(100) << 3;
        // 260 bytes are one short of a record, so nothing is loaded.
        QTest::newRow("less than one record") << Records(1).left(260) << 0;
        QTest::newRow("more than fifty records") << Records(52) << 50;
    }
    void loadTakesTheWholeRecords() {
        QFETCH(QByteArray, contents);
        QFETCH(int, loaded);
        const QString path = dir_.filePath(QStringLiteral("Alarm.REc"));
        WriteFile(path, contents);
        AlarmSlots table = FullOfOldAlarms();
        LoadAlarmTable(path, table);
        // Counts from 1 to match the numbering in Records, hence slot - 1 as the index. With
        // loaded at 3, slots 1 to 3 must hold their own texts and slots 4 to 50 must have lost the
        // old alarm.
        for (int slot = 1; slot <= kAlarmSlotCount; ++slot) {
            const AlarmRecord& r = table[slot - 1];
            if (slot <= loaded) {
                QCOMPARE(r.AlarmText.Text(), QStringLiteral("alarm %1").arg(slot));
                QCOMPARE(r.AlarmKind, kAlarmDaily);
            } else {
                QCOMPARE(r.AlarmKind, kAlarmEmpty);
            }
        }
        QCOMPARE(ReadFile(path), contents); // loading never rewrites
    }

    void saveWritesFiftyRecordsAndKeepsTheStoredOnes() {
        const QString path = dir_.filePath(QStringLiteral("Alarm.REc"));
        WriteFile(path, Records(3));
        AlarmSlots table;
        LoadAlarmTable(path, table);
        SaveAlarmTable(path, table);
        const QByteArray saved = ReadFile(path);
        QCOMPARE(saved.size(), 13050);
        QCOMPARE(saved.left(3 * 261), Records(3));
        // The 47 slots without a stored record go out as zeros, which brings the 783 bytes up to
        // 13050.
        QCOMPARE(saved.mid(3 * 261), QByteArray(47 * 261, '\0'));
    }

    // The rows differ in what follows byte 13050: ten whole records (2610 bytes), 26950 bytes of
    // junk, and a piece of 7 bytes.
    void bytesPastTheFiftySlotsGoBackAsTheyWere_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("sixty alarms") << Records(60);
        QByteArray junk(40000, Qt::Uninitialized);
        // A fixed seed gives the same junk on each run, so a failure can be repeated.
        QRandomGenerator random(40000);
        for (char& c : junk)
            c = static_cast<char>(random.bounded(256));
        QTest::newRow("40000 bytes of junk") << junk;
        QTest::newRow("fifty alarms and a broken record") << Records(50) + Records(1).left(7);
    }
    void bytesPastTheFiftySlotsGoBackAsTheyWere() {
        QFETCH(QByteArray, contents);
        const QString path = dir_.filePath(QStringLiteral("Alarm.REc"));
        WriteFile(path, contents);
        // One AlarmFile does both the load and the saves here, as the table has no room for the
        // bytes past slot 50.
        AlarmFile file(path);
        AlarmSlots table;
        file.Load(table);
        table[0].AlarmText = QStringLiteral("changed");
        file.Save(table);
        file.Save(table); // a second save does not take the tail twice
        const QByteArray saved = ReadFile(path);
        QCOMPARE(saved.size(), contents.size());
        QCOMPARE(saved.mid(13050), contents.mid(13050));
        // Starts at 261 because the first record was changed on purpose; slots 2 to 50 must match
        // byte for byte.
        QCOMPARE(saved.mid(261, 13050 - 261), contents.mid(261, 13050 - 261));
        AlarmSlots reread;
        LoadAlarmTable(path, reread);
        QCOMPARE(reread[0].AlarmText.Text(), QStringLiteral("changed"));
    }

    void damagedValuesAreKeptByteForByte() {
        // Random bytes hold NaNs, lengths over 100, kinds and day choices outside the tables.
        QByteArray contents(13050, Qt::Uninitialized);
        QRandomGenerator random(13050);
        for (char& c : contents)
            c = static_cast<char>(random.bounded(256));
        const QString path = dir_.filePath(QStringLiteral("Alarm.REc"));
        WriteFile(path, contents);
        AlarmSlots table;
        LoadAlarmTable(path, table);
        // With the file gone, the save can take its bytes from the table alone, so the comparison
        // proves that the table itself kept the damaged values.
        QFile::remove(path);
        SaveAlarmTable(path, table);
        QCOMPARE(ReadFile(path), contents);
    }

    void fileThatCannotBeReadIsNeverOverwritten() {
        // A folder where the file should be: it exists, and reading it fails.
        const QString path = dir_.filePath(QStringLiteral("Alarm.REc"));
        // Creates Alarm.REc as a folder with another one in it, whose survival is checked at the
        // end.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        AlarmFile file(path);
        AlarmSlots table = FullOfOldAlarms();
        QCOMPARE(Thrown([&] { file.Load(table); }), QStringLiteral("I/O error %1").arg(EISDIR));
        QVERIFY(file.LoadFailed());
        table[0].AlarmKind = kAlarmDaily; // an alarm set after the failed load
        // The save is refused with the error of the load, since writing now would replace contents
        // that were never read.
        QCOMPARE(Thrown([&] { file.Save(table); }), QStringLiteral("I/O error %1").arg(EISDIR));
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
        QCOMPARE(table[0].AlarmKind, kAlarmDaily);
    }

    void missingFolderIsAnErrorButBarsNothing() {
        const QString path = dir_.filePath(QStringLiteral("gone/Alarm.REc"));
        AlarmFile file(path);
        AlarmSlots table;
        QCOMPARE(Thrown([&] { file.Load(table); }), QStringLiteral("I/O error %1").arg(ENOENT));
        // ENOENT means there was nothing to lose, so unlike EISDIR above it does not block later
        // saves.
        QVERIFY(!file.LoadFailed());
        table[4].AlarmKind = kAlarmOnce;
        table[4].AlarmText = QStringLiteral("dentist");
        const AlarmSlots before = table;
        QCOMPARE(Thrown([&] { file.Save(table); }), QStringLiteral("I/O error %1").arg(ENOENT));
        QCOMPARE(table[4].AlarmText.Text(), QStringLiteral("dentist"));
        // Compares whole images, so a failed save may not alter even the unused bytes of the slot.
        QVERIFY(before[4].ToBytes() == table[4].ToBytes());
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("gone"))));
        file.Save(table); // once the folder is back, the same table is saved
        QCOMPARE(QFileInfo(path).size(), 13050);
    }

    void saveThatFailsHalfwayKeepsTheOldFile() {
        const QString path = dir_.filePath(QStringLiteral("Alarm.REc"));
        WriteFile(path, Records(3));
        AlarmSlots table;
        LoadAlarmTable(path, table);
        table[3].AlarmKind = kAlarmOnce;
        QString message;
        {
            // 4096 bytes hold the old 783 but not the new 13050, so the write breaks off partway.
            // The block lifts the limit again before the checks, whose output could otherwise run
            // into it.
            const FileSizeLimit limit(4096);
            message = Thrown([&] { SaveAlarmTable(path, table); });
        }
        QCOMPARE(message, QStringLiteral("I/O error %1").arg(EFBIG));
        QCOMPARE(ReadFile(path), Records(3));
        // Hidden files are listed as well, so a leftover temporary file with a leading dot would
        // be noticed.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Alarm.REc")});
        QCOMPARE(table[3].AlarmKind, kAlarmOnce);
    }

    // Two codes share the disk-full text; a code without a text of its own shows its number, as 13
    // for EACCES.
    void errorTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("no space left") << ENOSPC << QStringLiteral("Disk full");
        QTest::newRow("quota exceeded") << EDQUOT << QStringLiteral("Disk full");
        QTest::newRow("access denied") << EACCES << QStringLiteral("I/O error 13");
    }
    void errorTexts() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(IoErrorText(code), text);
    }

    void cleanup() {
        QVERIFY(dir_.remove());
        // Gives the next test a new folder, which its init then checks. The one made after the
        // last test goes away with the test object.
        dir_ = QTemporaryDir();
    }

private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestAlarmFile)
#include "tst_alarmfile.moc"
