// SPDX-License-Identifier: GPL-3.0-or-later
// The voice through the desktop's speech: the text each language is given, the wave file around
// the words, and the clips when no engine is there.
#include "engine/announcer.h"
#include "engine/phrases.h"
#include "recording_sound.h"
#include "recording_speech.h"

#include <QTest>

using namespace mivora;
using test::RecordingSound;
using test::RecordingSpeech;

// The announcer is not handed the two recorders, so each test that announces creates them first
// and keeps them alive while it speaks. One notes the sounds played, the other the requests made
// to the speech engine.
class TestSystemSpeech : public QObject {
    Q_OBJECT
    static ClockSettings System(const char* language = "en_US") {
        // All but the source and the language stays at its default: the voice is on and no wave is
        // played unless a test asks for it.
        ClockSettings s;
        s.Voice.Source = VoiceSource::System;
        s.Voice.SpeechLanguage = QLatin1String(language);
        return s;
    }

private Q_SLOTS:
    // The hour24 flag can force the 24-hour form on a language that uses AM and PM, but leaving it
    // off does not force the 12-hour form on German.
    void textOfEachLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("hour24");
        QTest::addColumn<QString>("said");
        QTest::newRow("English afternoon") << "en_US" << QTime(15, 15) << false << "3:15\u202fPM";
        QTest::newRow("English, 24-hour asked") << "en_US" << QTime(15, 15) << true << "15:15";
        // Hour 0 is spoken as 12 in the 12-hour form, so five past midnight is 12:05 and not 0:05.
        QTest::newRow("English midnight") << "en_US" << QTime(0, 5) << false << "12:05\u202fAM";
        QTest::newRow("German") << "de_DE" << QTime(15, 15) << false << "15:15";
        QTest::newRow("German, 24-hour asked: the same") << "de_DE" << QTime(7, 5) << true << "07:05";
    }
    void textOfEachLanguage() {
        QFETCH(QString, language);
        QFETCH(QTime, time);
        QFETCH(bool, hour24);
        QFETCH(QString, said);
        QString text = SpokenTimeText(time, QLocale(language), hour24);
        // Locale data of some releases puts a narrow space before the marker, others a plain one.
        text.replace(u' ', u'\u202f');
        QCOMPARE(text, said);
    }

    void timeGoesToTheEngineWithTheWaveAround() {
        RecordingSound sound;
        RecordingSpeech speech;
        ClockSettings s = System("de_DE");
        s.Voice.SpeechVoice = QStringLiteral("Anna");
        s.Voice.Volume = 80;
        s.PlayWave = true;
        // With 2 the wave comes after the voice, the case in which the announcer has to wait for
        // the engine.
        s.BeforeAfter = 2;
        s.WaveFile = QStringLiteral("/none.wav");
        AnnounceTime(s, VoicePack{}, QTime(15, 15));
        QCOMPARE(speech.requests.size(), 1);
        QCOMPARE(speech.requests[0].text, QStringLiteral("15:15"));
        QCOMPARE(speech.requests[0].language, QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(speech.requests[0].voice, QStringLiteral("Anna"));
        QCOMPARE(speech.requests[0].volume, 80);
        // The wave after the voice waits for the words to end.
        QVERIFY(sound.Heard().isEmpty());
        // The engine speaks on after AnnounceTime has returned, so the recorder has to report the
        // end of the words before the wave may start.
        speech.FinishSpeaking();
        QCOMPARE(sound.Heard(), QStringList{"file:/none.wav"});
    }

    // The time of day is passed as well but does not show up in the words, and no clip is played
    // beside the engine.
    void dateIsTheLanguagesLongDate() {
        RecordingSound sound;
        RecordingSpeech speech;
        AnnounceDate(System("en_US"), VoicePack{}, QDate(2027, 1, 3), QTime(5, 0));
        QCOMPARE(speech.requests.size(), 1);
        QCOMPARE(speech.requests[0].text, QStringLiteral("Sunday, January 3, 2027"));
        QVERIFY(sound.Heard().isEmpty());
    }

    void voiceOffSaysNothing() {
        RecordingSound sound;
        RecordingSpeech speech;
        ClockSettings s = System();
        // The one switch silences both the time and the date, and neither the engine nor the clips
        // may be used in its place.
        s.PlayVoice = false;
        AnnounceTime(s, VoicePack{}, QTime(15, 15));
        AnnounceDate(s, VoicePack{}, QDate(2027, 1, 3), QTime(15, 15));
        QVERIFY(speech.requests.isEmpty());
        QVERIFY(sound.Heard().isEmpty());
    }

    // Without an engine a saved "system" speaks with the clips; the built-in source never asks it.
    void noEngineGivesTheClips() {
        RecordingSound sound;
        // Passing false makes the recorder report that no engine is available.
        RecordingSpeech speech(false);
        AnnounceTime(System(), VoicePack{}, QTime(15, 15));
        // 15:15 gives the clip for 3, since 15 - 12 = 3, and then the one for the 15 minutes. The
        // outer parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(sound.Heard(), (QStringList{"WAVEFILE_3", "WAVEFILE_15"}));
        sound.Clear();
        speech.available = true;
        // The engine is there now, but default settings use the built-in source. The sounds were
        // cleared before, so this list comes from the second announcement alone.
        AnnounceTime(ClockSettings{}, VoicePack{}, QTime(15, 15));
        QCOMPARE(sound.Heard(), (QStringList{"WAVEFILE_3", "WAVEFILE_15"}));
        QVERIFY(speech.requests.isEmpty());
    }

    // Parts that are zero are left out, at the end as in 1:20:00 or in the middle as in 2:00:01.
    // When all three are zero the seconds are kept, so that something is said. Each unit takes its
    // singular or plural from its own number.
    void timerText() {
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(SpokenTimerText(1, 20, 5, en), QStringLiteral("1 hour, 20 minutes, 5 seconds"));
        QCOMPARE(SpokenTimerText(0, 1, 0, en), QStringLiteral("1 minute"));
        QCOMPARE(SpokenTimerText(0, 0, 0, en), QStringLiteral("0 seconds"));
        QCOMPARE(SpokenTimerText(1, 20, 0, QLocale(QLocale::German, QLocale::Germany)),
                 QStringLiteral("1 Stunde, 20 Minuten"));
        QCOMPARE(SpokenTimerText(2, 0, 1, QLocale(QLocale::French, QLocale::France)),
                 QStringLiteral("2 heures, 1 seconde"));
        QCOMPARE(SpokenTimerText(0, 2, 30, QLocale(QLocale::Swedish, QLocale::Sweden)),
                 QStringLiteral("2 minuter, 30 sekunder"));
        // Hungarian keeps the noun in the singular after a number, so 3 and 1 take the same form.
        QCOMPARE(SpokenTimerText(3, 1, 0, QLocale(QLocale::Hungarian, QLocale::Hungary)),
                 QStringLiteral("3 óra, 1 perc"));
        // A language without words of its own here: its figures, English units.
        QCOMPARE(SpokenTimerText(0, 3, 0, QLocale(QLocale::Finnish, QLocale::Finland)),
                 QStringLiteral("3 minutes"));
    }
};

QTEST_GUILESS_MAIN(TestSystemSpeech)
#include "tst_systemspeech.moc"
