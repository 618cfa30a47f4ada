// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "shell/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {
// The text goes to mivora.ini in the test's own directory, and callers pass the result on as the
// path to read. A second call with the same directory replaces the first text, which the Stay On
// Top test relies on.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& text) {
    return test::WriteFile(dir.filePath(QStringLiteral("mivora.ini")), text);
}
using test::ReadFile;
} // namespace

// The settings go from an ini text through ProfileFile and ReadSettings into two structs, the
// clock's and the hot key's, and back through WriteSettings and Save. WriteSettings changes the
// ProfileFile in memory; the tests call Save before they look at the disk.
class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Digital, HowOften, FontName and the hot key start at values that are not their defaults, so
    // the checks show that a read sets a field whose key is absent instead of leaving it as it
    // was.
    void emptyFileGivesTheDefaults() {
        QTemporaryDir dir;
        ClockSettings s;
        s.Digital = false;
        s.HowOften = 30;
        s.FontName = QStringLiteral("x");
        HotKeySetting hk{0, false};
        QStringList errors;
        // none.ini is not created, so this also shows that a file that is not there adds no error.
        ReadSettings(ProfileFile(dir.filePath(QStringLiteral("none.ini"))), s, hk, &errors);
        QVERIFY(errors.isEmpty());
        QVERIFY(s.Digital && s.PlayVoice && !s.PlayWave && !s.AutoStart && !s.ShowSec && !s.StayOnTop);
        QVERIFY(s.TitleBarClock && s.TitleBarRes && s.ShowHints && s.BalloonHints && s.SpeedBar);
        QCOMPARE(s.HowOften, 1);
        QCOMPARE(hk.HotKey, 852);
        QVERIFY(hk.UseHotKey);
        QCOMPARE(s.WaveFile, QString());
        QCOMPARE(s.BeforeAfter, 1);
        QCOMPARE(s.AllWindows, 1);
        QCOMPARE(s.FontName, QStringLiteral("Times New Roman"));
        QCOMPARE(s.FontStyle, QStringLiteral("Regular"));
        QCOMPARE(s.FontColor, 8388608);
        QCOMPARE(s.DisplayColor, 12632256);
        QCOMPARE(s.FaceColor, 16777215);
        QCOMPARE(s.BevelOuter, 2);
        QCOMPARE(s.BevelInner, 0);
        QCOMPARE(s.BevelWidth, 2);
        QCOMPARE(s.BorderWidth, 0);
    }

    // Each row is a whole ini file, the field to look at and that field as text. Digital and
    // SpeedBar both default to true, yet lower-case "true" turns the one off and lower-case
    // "false" leaves the other on: the words are matched by case, and an unknown word does not
    // fall the same way for both.
    void readQuirks_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower-case Digital gives the analog face")
            << QByteArray("[Display]\nDigital=true\n") << "Digital"
            << "false";
        QTest::newRow("lower-case SpeedBar still shows the bar")
            << QByteArray("[Display]\nSpeedBar=false\n") << "SpeedBar"
            << "true";
        QTest::newRow("SpeedBar False hides it") << QByteArray("[Display]\nSpeedBar=False\n") << "SpeedBar"
                                                 << "false";
        QTest::newRow("HowOften 7 stays 7") << QByteArray("[Voice]\nHowOften=7\n") << "HowOften"
                                            << "7";
        // AllWindows is a number in memory but a word in the file: 1 is written as True, and any
        // other word, even TRUE in capitals, reads as 2.
        QTest::newRow("All Windows anything but True is parent only")
            << QByteArray("[Options]\nAll Windows=TRUE\n") << "AllWindows"
            << "2";
        // The hot key defaults to on, so "false" can only come from the key having been found
        // under this spelling.
        QTest::newRow("either spelling of UseHotKey")
            << QByteArray("[Voice]\nUseHotkey=False\n") << "UseHotKey"
            << "false";
        // Reading stops at the x and keeps 1108 without complaint; a colour with bad text is
        // treated otherwise, see badColourTakesItsDefaultAndSaysSo.
        QTest::newRow("hot key read as leading digits") << QByteArray("[Voice]\nHotKey=1108x\n") << "HotKey"
                                                        << "1108";
    }
    void readQuirks() {
        QFETCH(QByteArray, file);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        ClockSettings s;
        HotKeySetting hk;
        ReadSettings(ProfileFile(WriteFile(dir, file)), s, hk, nullptr);
        // Flags and numbers are turned into text so that one column serves them all. A row naming
        // a field that is not in this map gets an empty string and fails, so a new field needs an
        // entry here.
        const QMap<QString, QString> got{
            {"Digital", s.Digital ? "true" : "false"},      {"SpeedBar", s.SpeedBar ? "true" : "false"},
            {"HowOften", QString::number(s.HowOften)},      {"AllWindows", QString::number(s.AllWindows)},
            {"UseHotKey", hk.UseHotKey ? "true" : "false"}, {"HotKey", QString::number(hk.HotKey)},
        };
        QCOMPARE(got.value(field), expected);
    }

    // Each text is longer than its limit: 150 letters become 100, 60 become 40 and 20 become 15.
    void longTextsAreCut() {
        QTemporaryDir dir;
        const QByteArray wave(150, 'w');
        ClockSettings s;
        HotKeySetting hk;
        ReadSettings(ProfileFile(WriteFile(dir, "[Voice]\nWaveFile=" + wave +
                                                    "\n[Font]\nFont Name=" + QByteArray(60, 'f') +
                                                    "\nStyle=" + QByteArray(20, 's') + "\n")),
                     s, hk, nullptr);
        QCOMPARE(s.WaveFile.size(), 100);
        QCOMPARE(s.FontName.size(), 40);
        QCOMPARE(s.FontStyle.size(), 15);
    }
    void aCutTextReadsBackAsSaved() {
        // Cut at 15, "Bold Italic" + blanks + "x" would end in blanks, which a read drops.
        QTemporaryDir dir;
        // "Bold Italic" is 11 characters and the four blanks make 15, so the cut falls just before
        // the vertical tab and leaves blanks at the end.
        const QString path = WriteFile(dir, "[Font]\nStyle=Bold Italic    \x0b x\n");
        ClockSettings s;
        HotKeySetting hk;
        ReadSettings(ProfileFile(path), s, hk, nullptr);
        QCOMPARE(s.FontStyle, QStringLiteral("Bold Italic"));
        ProfileFile out(path);
        WriteSettings(out, s, hk);
        QVERIFY(out.Save());
        ClockSettings again;
        ReadSettings(ProfileFile(path), again, hk, nullptr);
        // The whole struct is compared. Had the first read kept the trailing blanks, the second
        // would have dropped them and the two would differ.
        QCOMPARE(again, s);
    }

    void badColourTakesItsDefaultAndSaysSo() {
        QTemporaryDir dir;
        ClockSettings s;
        HotKeySetting hk;
        QStringList errors;
        // Both sections have a key named Color. The bad one falls back alone, with one error, and
        // the good one in the other section is still read.
        ReadSettings(ProfileFile(WriteFile(dir, "[Font]\nColor=abc\n[Display]\nColor=255\n")), s, hk,
                     &errors);
        QCOMPARE(errors, QStringList{QStringLiteral("'abc' is not a valid integer value")});
        QCOMPARE(s.FontColor, 8388608);
        QCOMPARE(s.DisplayColor, 255);
    }

    void writeOrderAndKeySpelling() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.ini"));
        ClockSettings s;
        s.HowOften = 7;
        {
            ProfileFile f(path);
            WriteSettings(f, s, HotKeySetting{852, true});
            QVERIFY(f.Save());
        }
        // The comparison is byte for byte, so the order of sections and keys, the blank line
        // between sections, the empty WaveFile line and the True and False spelling are all fixed
        // here. An enabled hot key is written as UseHotkey, with a small k.
        QCOMPARE(ReadFile(path),
                 QByteArray("[Display]\nDigital=True\nColor=12632256\nFaceColor=16777215\nBevelOuter=2\n"
                            "BevelInner=0\nBevelWidth=2\nBorderWidth=0\nSpeedBar=True\n\n"
                            "[Voice]\nPlay Voice=True\nHowOften=7\nUseHotkey=True\nHotKey=852\n"
                            "Play Wave=False\nBeforeAfter=1\nWaveFile=\n\n"
                            "[Options]\nAuto Start=False\nTitle Bar Clock=True\nTitle Bar Res=True\n"
                            "All Windows=True\nShow Sec=False\nStay On Top=False\nShow Hints=True\n"
                            "BHints=True\n\n"
                            "[Font]\nStyle=Regular\nColor=8388608\nFont Name=Times New Roman\n"));
        // Disabling the key replaces the line, now spelled UseHotKey, and it reads back.
        ProfileFile f(path);
        WriteSettings(f, s, HotKeySetting{852, false});
        QVERIFY(f.Save());
        QVERIFY(ReadFile(path).contains("\nUseHotKey=False\n"));
        ClockSettings back;
        HotKeySetting hk;
        ReadSettings(ProfileFile(path), back, hk, nullptr);
        // The new spelling has to be understood by the reader too, and HowOften still being 7
        // shows that the second save kept the rest.
        QVERIFY(!hk.UseHotKey);
        QCOMPARE(back.HowOften, 7);
    }

    // RereadStayOnTop can turn the flag on but not off: with the flag set, False in the file
    // changes nothing, and with it clear, True sets it.
    void stayOnTopIsOnlyEverSetByTheSecondRead() {
        QTemporaryDir dir;
        ClockSettings s;
        s.StayOnTop = true;
        RereadStayOnTop(ProfileFile(WriteFile(dir, "[Options]\nStay On Top=False\n")), s);
        QVERIFY(s.StayOnTop);
        s.StayOnTop = false;
        RereadStayOnTop(ProfileFile(WriteFile(dir, "[Options]\nStay On Top=True\n")), s);
        QVERIFY(s.StayOnTop);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
