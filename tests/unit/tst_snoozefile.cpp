// SPDX-License-Identifier: GPL-3.0-or-later
// The file of snoozed messages: what it holds, what a damaged one gives, and a store that hands
// each message back once at its time, across a reload.
#include "alarms/snoozefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {
// The Z at the end of the text makes the time UTC, so the comparisons do not depend on the time
// zone of the machine.
QDateTime Utc(const char* at) {
    return QDateTime::fromString(QString::fromLatin1(at), Qt::ISODate);
}
} // namespace

// The first two tests work on bytes in memory; the other two put a SnoozeStore over a file in a
// temporary directory and open further stores on the same path to play a restart.
class TestSnoozeFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsBackWhatWasWritten() {
        // Quotes, a line break and a letter outside ASCII all have to survive the trip. The
        // literal is split after \x9f because the following e is a hex digit and would be taken
        // into the escape.
        const QList<SnoozedMessage> messages{
            {Utc("2027-01-03T05:25:00Z"), QStringLiteral("/home/u/ring one.wav"),
             QStringLiteral("Tea \"now\"")},
            {Utc("2027-01-03T06:00:30Z"), QStringLiteral("NONE"),
             QString::fromUtf8("Stra\xc3\x9f"
                               "e\nzwei")},
        };
        const SnoozeFileRead read = ParseSnoozeFile(SnoozeFileBytes(messages));
        QVERIFY2(read.Error.isEmpty(), qPrintable(read.Error));
        QCOMPARE(read.Messages, messages);
    }

    void damagedFileReadsEmpty_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut short") << QByteArray(R"({"snoozed": [{"due": "2027-01-03T05:25:00Z")");
        QTest::newRow("not an object") << QByteArray("[]");
        QTest::newRow("no list") << QByteArray(R"({"snoozed": 3})");
        // This row and the next are well-formed JSON whose entry is at fault; that too is reported
        // as an error rather than read as a message with blanks in it.
        QTest::newRow("a time that is none")
            << QByteArray(R"({"snoozed": [{"due": "soon", "wav": "NONE", "text": "Tea"}]})");
        QTest::newRow("no text") << QByteArray(
            R"({"snoozed": [{"due": "2027-01-03T05:25:00Z", "wav": "NONE"}]})");
        // The length is given because the leading NUL would otherwise end the text and leave an
        // empty array.
        QTest::newRow("binary") << QByteArray("\x00\xff\x13", 3);
    }
    void damagedFileReadsEmpty() {
        QFETCH(QByteArray, bytes);
        const SnoozeFileRead read = ParseSnoozeFile(bytes);
        QVERIFY(!read.Error.isEmpty());
        QVERIFY(read.Messages.isEmpty());
    }

    void storeHandsBackEachOnceAtItsTime() {
        QTemporaryDir dir;
        const QString path = SnoozeFilePath(dir.path() + u'/');
        SnoozeStore store(path);
        QVERIFY(store.Load().isEmpty()); // a missing file is no error
        // The later message is added first, so NextDue has to find the earliest time and not just
        // the first entry. Add returns an error text, empty when the file was written.
        QVERIFY(store.Add({Utc("2027-01-03T05:25:00Z"), QStringLiteral("NONE"), QStringLiteral("first")})
                    .isEmpty());
        QVERIFY(store.Add({Utc("2027-01-03T05:20:00Z"), QStringLiteral("NONE"), QStringLiteral("second")})
                    .isEmpty());
        QCOMPARE(store.NextDue(), Utc("2027-01-03T05:20:00Z"));

        // No save is called before this second store reads the path, so Add itself must have
        // written both messages.
        SnoozeStore restarted(path);
        QVERIFY(restarted.Load().isEmpty());
        QCOMPARE(restarted.Messages().size(), 2);
        QString error;
        // One second early gives nothing, while the exact due time already counts as due.
        QVERIFY(restarted.TakeDue(Utc("2027-01-03T05:19:59Z"), &error).isEmpty());
        const QList<SnoozedMessage> due = restarted.TakeDue(Utc("2027-01-03T05:20:00Z"), &error);
        QCOMPARE(due.size(), 1);
        QCOMPARE(due.first().Text, QStringLiteral("second"));
        QVERIFY(error.isEmpty());

        // A third store finds one message left: TakeDue also took the message out of the file, or
        // a restart would bring it up again.
        SnoozeStore again(path);
        QVERIFY(again.Load().isEmpty());
        QCOMPARE(again.Messages().size(), 1);
        QCOMPARE(again.Messages().first().Text, QStringLiteral("first"));
    }

    void damagedFileIsReportedAndReplacedWhole() {
        QTemporaryDir dir;
        const QString path = SnoozeFilePath(dir.path() + u'/');
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"snoozed\": [");
        f.close();
        SnoozeStore store(path);
        // The error does not block the store. It starts empty, and the next Add writes a complete
        // file over the damaged one, which is why the later Load has nothing to report.
        QVERIFY(store.Load().contains(QLatin1String("damaged")));
        QVERIFY(store.Messages().isEmpty());
        QVERIFY(store.Add({Utc("2027-01-03T05:25:00Z"), QStringLiteral("NONE"), QStringLiteral("Tea")})
                    .isEmpty());
        SnoozeStore restarted(path);
        QVERIFY(restarted.Load().isEmpty());
        QCOMPARE(restarted.Messages().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSnoozeFile)
#include "tst_snoozefile.moc"
