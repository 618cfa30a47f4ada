// SPDX-License-Identifier: GPL-3.0-or-later
// The voice's keys in mivora.ini: defaults, what cannot be used, what is written back; and the
// quiet hours.
#include "engine/voicesettings.h"
#include "fakes.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {

// Writes small mivora.ini texts into a temporary directory, reads them into VoiceSettings and
// compares the outcome with default-constructed settings or with the values put in. The writing
// tests go the other way and look at the bytes in the saved file, because an omitted key and a key
// holding its default read back the same. The quiet hours are tested twice per row, first as a
// bare time span and then through the settings with their switch off and on.
ProfileFile FileWith(const QTemporaryDir& dir, const QByteArray& text) {
    return ProfileFile(test::WriteFile(dir.filePath(QStringLiteral("mivora.ini")), text));
}

} // namespace

class TestVoiceSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void absentKeysGiveTheDefaults() {
        QTemporaryDir dir;
        VoiceSettings v;
        // Volume and Source start away from their defaults, so the comparison below passes only if
        // reading puts absent keys back to the default rather than leaving the fields alone.
        v.Volume = 3;
        v.Source = VoiceSource::System;
        QStringList problems;
        // HowOften is not one of the keys checked here, and its presence must not be reported as a
        // problem.
        ReadVoiceSettings(FileWith(dir, "[Voice]\nHowOften=5\n"), v, &problems);
        QCOMPARE(v, VoiceSettings{});
        QVERIFY(problems.isEmpty());
        QCOMPARE(v.QuietFrom, QTime(22, 0));
        QCOMPARE(v.QuietTo, QTime(7, 0));
        QCOMPARE(v.Volume, 100);
        QCOMPARE(v.Source, VoiceSource::Builtin);
    }

    void readsEveryKey() {
        QTemporaryDir dir;
        VoiceSettings v;
        QStringList problems;
        // The section and the source key are in lower case here and the values True and Folder are
        // capitalised, so matching must ignore case. Quiet To=6:15 also shows that an hour of one
        // digit is accepted.
        ReadVoiceSettings(FileWith(dir, "[voice]\nsource=Folder\nFolder=/home/u/pack\nSpeech Voice=Anna\n"
                                        "Speech Language=de_DE\n24 Hour=True\nVolume=40\nQuiet=True\n"
                                        "Quiet From=23:30\nQuiet To=6:15\nSay Date=True\n"),
                          v, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(v.Source, VoiceSource::Folder);
        QCOMPARE(v.Folder, QStringLiteral("/home/u/pack"));
        QCOMPARE(v.SpeechVoice, QStringLiteral("Anna"));
        QCOMPARE(v.SpeechLanguage, QStringLiteral("de_DE"));
        QVERIFY(v.Hour24 && v.Quiet && v.SayDate);
        QCOMPARE(v.Volume, 40);
        QCOMPARE(v.QuietFrom, QTime(23, 30));
        QCOMPARE(v.QuietTo, QTime(6, 15));
    }

    void badValuesFallBackOneLineEach_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("unknown source") << QByteArray("Source=espeak") << "Source=espeak";
        QTest::newRow("volume not a number") << QByteArray("Volume=loud") << "Volume=loud";
        QTest::newRow("volume above 100") << QByteArray("Volume=150") << "Volume=150";
        QTest::newRow("volume below 0") << QByteArray("Volume=-5") << "Volume=-5";
        QTest::newRow("quiet from without minutes") << QByteArray("Quiet From=22") << "Quiet From=22";
        // 24:00 is not a time of day: the last minute is 23:59, so midnight has to be written as
        // 0:00.
        QTest::newRow("quiet to past the day") << QByteArray("Quiet To=24:00") << "Quiet To=24:00";
        QTest::newRow("quiet to with seconds") << QByteArray("Quiet To=07:00:00") << "Quiet To=07:00:00";
        QTest::newRow("unknown language") << QByteArray("Speech Language=xx_QQ") << "Speech Language=xx_QQ";
    }

    void badValuesFallBackOneLineEach() {
        QFETCH(QByteArray, line);
        QFETCH(QString, mentions);
        QTemporaryDir dir;
        VoiceSettings v;
        QStringList problems;
        ReadVoiceSettings(FileWith(dir, "[Voice]\n" + line + "\n"), v, &problems);
        // The bad line is the only key in the file, so the result must equal the defaults as a
        // whole: Volume=150 gives 100 because that is the default, and Volume=-5 gives 100 as
        // well, not 0.
        QCOMPARE(v, VoiceSettings{});
        QCOMPARE(problems.size(), 1);
        // The message has to quote the key and the value as written, so that the user can find the
        // line in the file.
        QVERIFY2(problems[0].contains(mentions), qPrintable(problems[0]));
    }

    // A clock whose voice was never changed writes none of the keys: its file stays as it was.
    void defaultsWriteNothing() {
        QTemporaryDir dir;
        const QByteArray before = "[Voice]\nPlay Voice=True\n";
        ProfileFile f = FileWith(dir, before);
        WriteVoiceSettings(f, VoiceSettings{});
        QVERIFY(f.Save());
        // The comparison is byte for byte, so saving may not add keys, reorder lines or change how
        // the existing ones are written.
        QCOMPARE(test::ReadFile(f.Path()), before);
    }

    void writesAndReadsBack() {
        QTemporaryDir dir;
        VoiceSettings v;
        v.Source = VoiceSource::System;
        v.SpeechLanguage = QStringLiteral("fr_FR");
        v.Hour24 = true;
        // Zero is a valid volume and differs from the default of 100, so it must be written and
        // must not be taken for an absent key.
        v.Volume = 0;
        v.Quiet = true;
        v.QuietFrom = QTime(1, 5);
        v.SayDate = true;
        {
            // The inner block ends the life of this ProfileFile before the file is opened again,
            // so the values read back come from disk.
            ProfileFile f = FileWith(dir, "");
            WriteVoiceSettings(f, v);
            QVERIFY(f.Save());
            const QByteArray text = test::ReadFile(f.Path());
            QVERIFY(text.contains("Source=system"));
            // Hours and minutes are padded to two digits on writing, so 1:05 is stored as 01:05.
            QVERIFY(text.contains("Quiet From=01:05"));
            // QuietTo and Folder were left at their defaults and the file did not have these keys,
            // so they are not written.
            QVERIFY(!text.contains("Quiet To"));
            QVERIFY(!text.contains("Folder"));
        }
        VoiceSettings back;
        // The list of problems is optional: a caller that does not want the messages passes null.
        ReadVoiceSettings(ProfileFile(dir.filePath(QStringLiteral("mivora.ini"))), back, nullptr);
        QCOMPARE(back, v);
        // Back to a default: a key the file has is written with it, not left behind.
        ProfileFile f(dir.filePath(QStringLiteral("mivora.ini")));
        WriteVoiceSettings(f, VoiceSettings{});
        QVERIFY(f.Save());
        // If the default were skipped here as it is in a fresh file, Source=system would remain
        // and come back at the next read.
        QVERIFY(test::ReadFile(f.Path()).contains("Source=builtin"));
    }

    void quietSpan_data() {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<bool>("quiet");
        const QTime n22(22, 0), n7(7, 0), n9(9, 0), n17(17, 0);
        // With from later than to, the span wraps past midnight: 22:00 to 7:00 covers 23:30 and
        // 3:00 but not 12:00.
        QTest::newRow("inside, across midnight, late") << QTime(23, 30) << n22 << n7 << true;
        QTest::newRow("inside, across midnight, early") << QTime(3, 0) << n22 << n7 << true;
        QTest::newRow("at midnight") << QTime(0, 0) << n22 << n7 << true;
        QTest::newRow("first minute is quiet") << n22 << n22 << n7 << true;
        // Seconds count in the comparison: 06:59:59 is still before 7:00 and therefore quiet,
        // while 7:00 itself is not.
        QTest::newRow("last minute before the end is quiet") << QTime(6, 59, 59) << n22 << n7 << true;
        QTest::newRow("the end minute speaks") << n7 << n22 << n7 << false;
        QTest::newRow("outside, across midnight") << QTime(12, 0) << n22 << n7 << false;
        QTest::newRow("just before the start") << QTime(21, 59) << n22 << n7 << false;
        QTest::newRow("inside, within a day") << QTime(12, 0) << n9 << n17 << true;
        QTest::newRow("outside, within a day, evening") << QTime(18, 0) << n9 << n17 << false;
        QTest::newRow("outside, within a day, morning") << QTime(8, 59) << n9 << n17 << false;
        // Equal ends make an empty span, not a whole day, even at the very minute they name.
        QTest::newRow("from = to is never quiet") << QTime(12, 0) << n9 << n9 << false;
        QTest::newRow("from = to, at that minute") << n9 << n9 << n9 << false;
    }

    void quietSpan() {
        QFETCH(QTime, now);
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(bool, quiet);
        QCOMPARE(InQuietSpan(now, from, to), quiet);
        VoiceSettings v;
        v.QuietFrom = from;
        v.QuietTo = to;
        // The Quiet switch is off by default, and the span alone must not silence the clock, even
        // for rows where the time lies inside it.
        QVERIFY(!QuietNow(v, now));
        v.Quiet = true;
        QCOMPARE(QuietNow(v, now), quiet);
    }
};

QTEST_GUILESS_MAIN(TestVoiceSettings)
#include "tst_voicesettings.moc"
