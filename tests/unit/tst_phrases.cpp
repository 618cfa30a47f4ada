// SPDX-License-Identifier: GPL-3.0-or-later
// What the voice says: the clips of the time in either wording, of the date and of a timer's
// reading, and where each clip comes from when a voice pack lacks it.
#include "base/resources.h"
#include "engine/announcer.h"
#include "engine/phrases.h"
#include "engine/voicepack.h"
#include "fakes.h"
#include "recording_sound.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;
using test::RecordingSound;

namespace {

// Checks the announcements as lists of clip names, first as the phrase functions build them and
// then as the announcer plays them. Expected phrases are written as short keys such as "20 1 30";
// Words turns them into clip names through ClipName, skipping stray spaces. RecordingSound stands
// in for the audio output, and Heard returns what was played since the last Clear. It names a clip
// by its content: a built-in wave stored under another clip's name is heard under its built-in
// name, which shows whether a pack's own clip was used.
QStringList Words(const QString& keys) {
    QStringList out;
    for (const QString& k : keys.split(u' ', Qt::SkipEmptyParts))
        out += ClipName(k);
    return out;
}

// The bytes of a built-in wave. Tests write them into a folder under some other clip's name to
// make a valid pack file whose sound can be recognised.
QByteArray Builtin(const QString& name) {
    return FindResource(QStringLiteral("Wavefile"), name);
}

} // namespace

class TestPhrases : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timeOfDay_data();
    void timeOfDay();
    void date_data();
    void date();
    void timerReading_data();
    void timerReading();
    void packClipsWithBuiltinStandIns();
    void shippedPackIsWhole();
    void unusableFoldersGiveTheBuiltinVoice();
    void dateWithoutItsClipsSaysTheTime();
};

// Both wordings for the same moments; the 12-hour one is what the clock has always said.
void TestPhrases::timeOfDay_data() {
    // Numbers up to nineteen have a clip each; larger ones are put together from tens and units,
    // so 45 is "40 5". Minutes below ten get a leading 0, and a full hour says OCLOCK in place of
    // minutes.
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("twelve");
    QTest::addColumn<QString>("twentyFour");
    QTest::newRow("midnight") << QTime(0, 0) << "12 OCLOCK"
                              << "ZERO OCLOCK";
    QTest::newRow("just after midnight: zero oh five") << QTime(0, 5) << "12 0 5"
                                                       << "ZERO 0 5";
    QTest::newRow("half past midnight") << QTime(0, 30) << "12 30"
                                        << "ZERO 30";
    QTest::newRow("noon") << QTime(12, 0) << "12 OCLOCK"
                          << "12 OCLOCK";
    QTest::newRow("1:13 AM") << QTime(1, 13) << "1 13"
                             << "1 13";
    QTest::newRow("thirteen oh five") << QTime(13, 5) << "1 0 5"
                                      << "13 0 5";
    QTest::newRow("fourteen thirty") << QTime(14, 30) << "2 30"
                                     << "14 30";
    QTest::newRow("nineteen forty five") << QTime(19, 45) << "7 40 5"
                                         << "19 40 5";
    QTest::newRow("twenty o'clock") << QTime(20, 0) << "8 OCLOCK"
                                    << "20 OCLOCK";
    // The hour is split like the minutes: 21 becomes "20 1", while the 12-hour wording needs just
    // 9.
    QTest::newRow("twenty one thirty") << QTime(21, 30) << "9 30"
                                       << "20 1 30";
    QTest::newRow("twenty three fifty nine") << QTime(23, 59) << "11 50 9"
                                             << "20 3 50 9";
    QTest::newRow("ten twenty") << QTime(22, 20) << "10 20"
                                << "20 2 20";
}

void TestPhrases::timeOfDay() {
    QFETCH(QTime, time);
    QFETCH(QString, twelve);
    QFETCH(QString, twentyFour);
    // TimeClips24 is checked directly first, so a failure here lies in the wording and not in the
    // announcer or its settings.
    QCOMPARE(TimeClips24(time.hour(), time.minute()), Words(twentyFour));
    RecordingSound sound;
    ClockSettings s;
    AnnounceTime(s, VoicePack{}, time);
    QCOMPARE(sound.Heard(), Words(twelve));
    // Without this the second comparison would also see the clips of the 12-hour announcement.
    sound.Clear();
    // The same settings object is used again, so this flag alone makes the difference between the
    // two wordings.
    s.Voice.Hour24 = true;
    AnnounceTime(s, VoicePack{}, time);
    QCOMPARE(sound.Heard(), Words(twentyFour));
}

// Just the last clip of a day carries the ordinal ending. The 22nd is "20 2ND", but 11th, 12th,
// 20th and 30th are single clips of their own.
void TestPhrases::date_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("said");
    QTest::newRow("Sunday, January third") << QDate(2027, 1, 3) << "SUNDAY JANUARY 3RD";
    QTest::newRow("first") << QDate(1996, 2, 1) << "THURSDAY FEBRUARY 1ST";
    QTest::newRow("eleventh, not eleventy-first") << QDate(1996, 1, 11) << "THURSDAY JANUARY 11TH";
    QTest::newRow("twelfth") << QDate(2024, 12, 12) << "THURSDAY DECEMBER 12TH";
    QTest::newRow("twentieth") << QDate(2026, 7, 20) << "MONDAY JULY 20TH";
    QTest::newRow("twenty second") << QDate(2026, 3, 22) << "SUNDAY MARCH 20 2ND";
    QTest::newRow("thirtieth") << QDate(2026, 9, 30) << "WEDNESDAY SEPTEMBER 30TH";
    QTest::newRow("thirty first, leap year's end") << QDate(2024, 12, 31) << "TUESDAY DECEMBER 30 1ST";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "THURSDAY FEBRUARY 20 9TH";
}

void TestPhrases::date() {
    QFETCH(QDate, day);
    QFETCH(QString, said);
    QCOMPARE(DateClips(day), Words(said));
    // Missing reports gaps by AllClipNames. A date clip left out of that list could be absent from
    // a pack without being reported.
    for (const QString& clip : DateClips(day))
        QVERIFY2(AllClipNames().contains(clip), qPrintable(clip));
}

// Each unit takes the singular at exactly 1, and a unit at zero is left out. With all three at
// zero the reading would be silent, so it says ZERO SECONDS.
void TestPhrases::timerReading_data() {
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<QString>("said");
    QTest::newRow("one hour, twenty minutes, five seconds") << 1 << 20 << 5 << "1 HOUR 20 MINUTES 5 SECONDS";
    QTest::newRow("zero parts left out") << 2 << 0 << 1 << "2 HOURS 1 SECOND";
    QTest::newRow("one minute") << 0 << 1 << 0 << "1 MINUTE";
    QTest::newRow("fifty nine minutes, forty seconds") << 0 << 59 << 40 << "50 9 MINUTES 40 SECONDS";
    QTest::newRow("twenty three hours") << 23 << 0 << 0 << "20 3 HOURS";
    QTest::newRow("nothing left") << 0 << 0 << 0 << "ZERO SECONDS";
}

void TestPhrases::timerReading() {
    QFETCH(int, h);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(QString, said);
    QCOMPARE(TimerClips(h, m, s), Words(said));
}

// The pack's own clips play; what it lacks, or holds as something that is no wave, comes from the
// built-in voice; Missing lists every name it has no clip of.
void TestPhrases::packClipsWithBuiltinStandIns() {
    QTemporaryDir dir;
    // Holds the sound of clip 7 under the name of clip 3, in mixed letter case, to show that file
    // names are matched without regard to case.
    test::WriteFile(dir.filePath(QStringLiteral("wavefile_3.WAV")), Builtin(QStringLiteral("WAVEFILE_7")));
    // It begins like a wave file but has no usable content, so the name alone must not make it
    // count as a clip.
    test::WriteFile(dir.filePath(QStringLiteral("WAVEFILE_15.wav")), "RIFF....WAVEjunk");
    test::WriteFile(dir.filePath(QStringLiteral("notes.txt")), "not a clip");
    QStringList problems;
    const VoicePack pack = VoicePack::FromFolder(dir.path(), &problems);
    // The broken wave is the one problem reported; notes.txt is passed over in silence.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].contains(QStringLiteral("WAVEFILE_15.wav")), qPrintable(problems[0]));
    QVERIFY(!pack.IsBuiltin());
    QVERIFY(pack.OwnClip(QStringLiteral("WaveFile_3")));
    QVERIFY(!pack.OwnClip(QStringLiteral("WAVEFILE_15")));
    // Clip 3 is the single one the pack owns. The broken clip 15 counts as missing too.
    QCOMPARE(pack.Missing().size(), AllClipNames().size() - 1);
    QVERIFY(!pack.Missing().contains(QStringLiteral("WAVEFILE_3")));
    QVERIFY(pack.Missing().contains(QStringLiteral("WAVEFILE_15")));

    RecordingSound sound;
    AnnounceTime(ClockSettings{}, pack, QTime(15, 15));
    // A quarter past three is said as "3 15": the pack's clip 3, heard as WAVEFILE_7, then the
    // built-in clip 15 in place of the broken one.
    QCOMPARE(sound.Heard(), (QStringList{"WAVEFILE_7", "WAVEFILE_15"}));
}

// The pack the program ships has every clip of its own.
void TestPhrases::shippedPackIsWhole() {
    for (const ShippedPack& p : ShippedPacks()) {
        QStringList problems;
        const VoicePack pack = VoicePack::FromFolder(p.Folder, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY(!pack.IsBuiltin());
        QCOMPARE(pack.Missing(), QStringList());
        QVERIFY(pack.Clip(QStringLiteral("WAVEFILE_3")) != Builtin(QStringLiteral("WAVEFILE_3")));
    }
}

void TestPhrases::unusableFoldersGiveTheBuiltinVoice() {
    QTemporaryDir dir;
    QStringList problems;
    // A missing folder and an empty one both fall back to the built-in voice, each adding its own
    // message to the shared list.
    QVERIFY(VoicePack::FromFolder(dir.filePath(QStringLiteral("gone")), &problems).IsBuiltin());
    QVERIFY(VoicePack::FromFolder(dir.path(), &problems).IsBuiltin());
    QCOMPARE(problems.size(), 2);
    QVERIFY(problems[0].contains(QStringLiteral("not there")));
    QVERIFY(problems[1].contains(QStringLiteral("no clip")));
    // The built-in voice has nothing to stand in for, so it reports no gaps.
    QVERIFY(VoicePack{}.Missing().isEmpty());
}

// The built-in voice says the date; a pack's own clips take the place of the built-in ones, which
// stand in for what it lacks; a date the voice cannot say gives the time again.
void TestPhrases::dateWithoutItsClipsSaysTheTime() {
    const QDate day(2027, 1, 3);
    const QStringList want = DateClips(day);
    RecordingSound sound;
    AnnounceDate(ClockSettings{}, VoicePack{}, day, QTime(5, 18));
    QCOMPARE(sound.Heard(), want);
    sound.Clear();
    QTemporaryDir dir;
    test::WriteFile(dir.filePath(QStringLiteral("WAVEFILE_SUNDAY.wav")),
                    Builtin(QStringLiteral("WAVEFILE_1")));
    // The list of problems is optional; null drops the messages.
    const VoicePack partial = VoicePack::FromFolder(dir.path(), nullptr);
    AnnounceDate(ClockSettings{}, partial, day, QTime(5, 18));
    // The day name comes from the pack, heard as WAVEFILE_1 because that is the wave stored there.
    // Month and ordinal come from the built-in voice.
    QCOMPARE(sound.Heard(), (QStringList{"WAVEFILE_1", want[1], want[2]}));
    sound.Clear();
    // A null date has no clips, so the time passed along is spoken, 5:18 as "5 18".
    AnnounceDate(ClockSettings{}, partial, QDate(), QTime(5, 18));
    QCOMPARE(sound.Heard(), Words("5 18"));
}

QTEST_GUILESS_MAIN(TestPhrases)
#include "tst_phrases.moc"
