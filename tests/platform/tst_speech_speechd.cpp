// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's speech over a real speech-dispatcher (espeak-ng, playing to a private PulseAudio
// server), and where the service cannot be reached, the fallback engine in its place.
#include "platform/speech_speechd.h"
#include "pulse_server.h"
#include "recording_speech.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

class TestSpeechd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
            QSKIP("speech-dispatcher is not installed (./do installs it)");
        QVERIFY(dir_.isValid());
        QVERIFY2(pulse_.Start(), qPrintable(pulse_.Log()));
        socket_ = dir_.filePath(QStringLiteral("speechd.sock"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        speechd_.setProcessEnvironment(env);
        speechd_.start(QStringLiteral("speech-dispatcher"),
                       {"-s", "-t", "0", "-c", "unix_socket", "-S", socket_});
        QVERIFY(speechd_.waitForStarted());
        // speech-dispatcher tries each of its modules as it starts, some until they time out: here
        // its socket comes after 15 s, more on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket_), 60000);
    }

    void cleanupTestCase() {
        if (speechd_.state() == QProcess::NotRunning)
            return;
        speechd_.terminate();
        if (!speechd_.waitForFinished(3000)) {
            speechd_.kill();
            speechd_.waitForFinished(3000);
        }
    }

    // The first question never waits for the service; once it has answered, its languages and
    // voices are there, and a saying's `spoken` runs once the service has said it.
    void reachedInTheBackground() {
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket_).toLocal8Bit());
        const auto speech = NewDesktopSpeech(nullptr);
        QVERIFY(!speech->Available());
        QVERIFY(speech->Starting());
        bool settled = false;
        speech->WhenSettled([&] { settled = true; });
        QTRY_VERIFY_WITH_TIMEOUT(settled, 40000);
        QVERIFY(speech->Available());
        QVERIFY(!speech->Starting());
        QCOMPARE(speech->UnavailableReason(), QString());
        const QList<QLocale> languages = speech->Languages();
        QVERIFY(languages.contains(QLocale(QLocale::German, QLocale::Germany)));
        QVERIFY(languages.contains(QLocale(QLocale::English, QLocale::UnitedStates)));
        const QStringList german = speech->Voices(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY2(german.contains(QStringLiteral("German")), qPrintable(german.mid(0, 5).join(u", ")));
        QVERIFY(!german.contains(QStringLiteral("English (America)")));

        int spoken = 0;
        QVERIFY(speech->Say(QStringLiteral("fünfzehn Uhr"), QLocale(QLocale::German, QLocale::Germany),
                            QStringLiteral("German"), 80, [&] { ++spoken; }));
        QVERIFY(speech->Say(QStringLiteral("ten forty five"),
                            QLocale(QLocale::English, QLocale::UnitedStates), QString(), 100,
                            [&] { ++spoken; }));
        QTRY_COMPARE_WITH_TIMEOUT(spoken, 2, 20000);
        QTest::qWait(200);
        QCOMPARE(spoken, 2);
    }

    // A service that cannot be reached (and refuses to be spawned at that address) leaves the
    // speaking to the fallback; without one that speaks, the reason names both.
    void unreachableFallsBack_data() {
        QTest::addColumn<bool>("fallbackSpeaks");
        QTest::newRow("fallback speaks") << true;
        QTest::newRow("no engine at all") << false;
    }
    void unreachableFallsBack() {
        QFETCH(bool, fallbackSpeaks);
        qputenv("SPEECHD_ADDRESS",
                ("unix_socket:" + dir_.filePath(QStringLiteral("none.sock"))).toLocal8Bit());
        test::RecordingSpeech* fallback = nullptr;
        const auto speech = NewDesktopSpeech([&] {
            auto made = std::make_unique<test::RecordingSpeech>(fallbackSpeaks);
            fallback = made.get();
            return made;
        });
        bool settled = false;
        speech->WhenSettled([&] { settled = true; });
        QTRY_VERIFY_WITH_TIMEOUT(settled, 20000);
        QVERIFY(fallback);
        QVERIFY(!speech->Starting());
        QCOMPARE(speech->Available(), fallbackSpeaks);
        QCOMPARE(speech->Say(QStringLiteral("ten forty five"),
                             QLocale(QLocale::English, QLocale::UnitedStates), QString(), 100, nullptr),
                 fallbackSpeaks);
        QCOMPARE(fallback->requests.size(), fallbackSpeaks ? 1 : 0);
        const QString reason = speech->UnavailableReason();
        if (fallbackSpeaks) {
            QCOMPARE(reason, QString());
        } else {
            QVERIFY2(reason.contains(QStringLiteral("speech-dispatcher cannot be reached")),
                     qPrintable(reason));
            QVERIFY2(reason.contains(QStringLiteral("no speech engine is installed")), qPrintable(reason));
        }
    }

private:
    QTemporaryDir dir_;
    test::PulseServer pulse_;
    QString socket_;
    QProcess speechd_;
};

QTEST_GUILESS_MAIN(TestSpeechd)

#include "tst_speech_speechd.moc"
