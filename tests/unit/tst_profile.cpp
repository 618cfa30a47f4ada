// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/profile.h"
#include "fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {
QString WriteFile(const QTemporaryDir& dir, const QByteArray& text) {
    return test::WriteFile(dir.filePath(QStringLiteral("p.ini")), text);
}
using test::ReadFile;
} // namespace

// Most tests write a small file into a fresh temporary folder and open it as a ProfileFile. Those
// that change it then save and compare the raw bytes, so that line ends, spacing and foreign
// encodings count too.
class TestProfile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One text is read by two readers with different rules. Their defaults, 99 and -1, differ, so
    // a result shows which reader fell back.
    void integerReaders_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("profileInt");
        QTest::addColumn<int>("settingsInt");
        QTest::newRow("plain number") << QByteArray("15") << 15 << 15;
        // ReadProfileInt takes the digits up to the first other character. ReadInteger wants the
        // whole text to be a number and otherwise gives its default.
        QTest::newRow("leading digits only") << QByteArray("7abc") << 7 << -1;
        QTest::newRow("no digits gives 0") << QByteArray("abc") << 0 << -1;
        // A key that is there but empty counts as 0 for ReadProfileInt; its default is for a
        // missing key.
        QTest::newRow("empty value") << QByteArray("") << 0 << -1;
        QTest::newRow("negative") << QByteArray("-120") << -120 << -120;
        // $1F is 16 + 15 = 31 for ReadInteger, while ReadProfileInt finds no digit before the
        // dollar sign.
        QTest::newRow("hex after dollar") << QByteArray("$1F") << 0 << 31;
        // ReadProfileInt stops at the x and keeps the 0 before it.
        QTest::newRow("hex after 0x") << QByteArray("0x10") << 0 << 16;
    }
    void integerReaders() {
        QFETCH(QByteArray, value);
        QFETCH(int, profileInt);
        QFETCH(int, settingsInt);
        QTemporaryDir dir;
        const ProfileFile f(WriteFile(dir, "[S]\nK=" + value + "\n"));
        QCOMPARE(f.ReadProfileInt(QStringLiteral("S"), QStringLiteral("K"), 99), profileInt);
        QCOMPARE(f.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), -1), settingsInt);
    }
    // The file is not there at all; opening it still works and each read gives the caller's
    // default.
    void missingKeyGivesTheDefault() {
        QTemporaryDir dir;
        const ProfileFile f(dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(f.ReadProfileInt(QStringLiteral("S"), QStringLiteral("K"), 852), 852);
        QCOMPARE(f.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("True")),
                 QStringLiteral("True"));
    }
    void sectionsAndKeysIgnoreCase() {
        QTemporaryDir dir;
        // The spaces around the equals sign and after the value must not become part of the key or
        // value.
        const ProfileFile f(WriteFile(dir, "[voice]\r\nUSEHOTKEY = False \r\n"));
        QCOMPARE(f.ReadString(QStringLiteral("Voice"), QStringLiteral("UseHotKey"), QString()),
                 QStringLiteral("False"));
    }
    void writeKeepsOtherLinesAndRespellsTheKey() {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "; my note\n[Voice]\nUseHotKey=False\nMine=1\n\n[Other]\nX=2\n");
        ProfileFile f(path);
        // The key is found despite its different capitals, and its line is rewritten in place with
        // the caller's spelling.
        f.WriteString(QStringLiteral("Voice"), QStringLiteral("UseHotkey"), QStringLiteral("True"));
        // A new key goes after the section's last filled line, before the blank line that sets off
        // the next section.
        f.WriteString(QStringLiteral("Voice"), QStringLiteral("HotKey"), QStringLiteral("852"));
        // A new section goes to the end of the file, with a blank line in front.
        f.WriteString(QStringLiteral("New"), QStringLiteral("A"), QStringLiteral("b"));
        QVERIFY(f.Save());
        QCOMPARE(ReadFile(path),
                 QByteArray("; my note\n[Voice]\nUseHotkey=True\nMine=1\nHotKey=852\n\n[Other]\nX=2\n"
                            "\n[New]\nA=b\n"));
    }
    void linesNotWrittenGoBackByteForByte_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The added line takes the file's CR LF. "x = 1 " keeps its spaces, although a reader
        // would trim them.
        QTest::newRow("CR LF file") << QByteArray("[Voice]\r\nHowOften=1\r\n[Mine]\r\nx = 1 \r\n")
                                    << QByteArray(
                                           "[Voice]\r\nHowOften=5\r\nHotKey=852\r\n[Mine]\r\nx = 1 \r\n");
        // A bare CR does not end a line here. The literal is split after \xdf because the e that
        // follows is a hex digit and would be read as part of the escape.
        QTest::newRow("Latin-1 and a bare CR in a foreign key")
            << QByteArray("[Mine]\nName=Stra\xdf"
                          "e\rend\n[Voice]\nHowOften=1\n")
            << QByteArray("[Mine]\nName=Stra\xdf"
                          "e\rend\n[Voice]\nHowOften=5\nHotKey=852\n");
        // The last line has to get a line end before the new key is added, or both would run
        // together.
        QTest::newRow("no line end after the last line")
            << QByteArray("[Voice]\nHowOften=1\n; end")
            << QByteArray("[Voice]\nHowOften=5\n; end\nHotKey=852\n");
    }
    void linesNotWrittenGoBackByteForByte() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        ProfileFile f(WriteFile(dir, before));
        f.WriteInteger(QStringLiteral("Voice"), QStringLiteral("HowOften"), 5);
        f.WriteInteger(QStringLiteral("Voice"), QStringLiteral("HotKey"), 852);
        QVERIFY(f.Save());
        QCOMPARE(ReadFile(f.Path()), after);
    }
    void fileThatCannotBeReadIsNotReplaced() {
        // A folder in the file's place: it is there, and reading it fails.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        // The inner folder shows afterwards whether Save left in place what it could not read.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        ProfileFile f(path);
        QVERIFY(f.ReadFailed());
        QCOMPARE(f.ReadProfileInt(QStringLiteral("Voice"), QStringLiteral("HowOften"), 1), 1);
        f.WriteInteger(QStringLiteral("Voice"), QStringLiteral("HowOften"), 5);
        QVERIFY(!f.Save());
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
        // A missing file is no failed read, so the two cases stay apart.
        QVERIFY(!ProfileFile(dir.filePath(QStringLiteral("missing.ini"))).ReadFailed());
    }

    void linesThatAreNotUtf8GoBackAsTheyWere() {
        // An older file's Latin-1 path beside a key the clock writes anew.
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "[Recent]\r\nFile=caf\xe9.wav\r\n[Voice]\r\nWaveFile=old\r\n");
        ProfileFile f(path);
        f.WriteString(QStringLiteral("Voice"), QStringLiteral("WaveFile"),
                      QStringLiteral("/home/jos\u00e9/a.wav"));
        QVERIFY(f.Save());
        QCOMPARE(
            ReadFile(path),
            QByteArray("[Recent]\r\nFile=caf\xe9.wav\r\n[Voice]\r\nWaveFile=/home/jos\xc3\xa9/a.wav\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
