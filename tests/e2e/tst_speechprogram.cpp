// SPDX-License-Identifier: GPL-3.0-or-later
// The clock speaking through the desktop's speech: a real speech-dispatcher with its espeak-ng
// module, playing to a private PulseAudio server whose null sink is recorded.
#include "e2e_harness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace mivora::test;

namespace {

constexpr int kRate = 22050;

// Seconds of sound (samples above a whisper) in signed 16-bit mono at kRate.
double LoudSeconds(const QByteArray& raw) {
    const auto* s = reinterpret_cast<const qint16*>(raw.constData());
    qsizetype loud = 0;
    for (qsizetype i = 0; i < raw.size() / 2; ++i)
        if (std::abs(int(s[i])) > 1000)
            ++loud;
    return double(loud) / kRate;
}

} // namespace

class TestSpeechProgram : public QObject {
    Q_OBJECT
public:
    explicit TestSpeechProgram(const XServer& server) : server_(server) {}

private Q_SLOTS:
    void initTestCase() {
        for (const char* tool : {"pulseaudio", "parec", "speech-dispatcher"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(
                    QStringLiteral("%1 is not installed (./do installs it)").arg(QLatin1String(tool))));
        QVERIFY(dir_.isValid());
        runtime_ = dir_.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime_ + QStringLiteral("/speech-dispatcher")));
        QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket = runtime_ + QStringLiteral("/pulse.sock");
        pulseServer_ = QStringLiteral("unix:") + socket;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("PULSE_SERVER"), pulseServer_);
        env.remove(QStringLiteral("LD_PRELOAD"));
        for (QProcess* p : {&pulse_, &speechd_, &parec_})
            p->setProcessEnvironment(env);
        pulse_.start(QStringLiteral("pulseaudio"),
                     {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                      "-L", "module-null-sink sink_name=heard", "-L",
                      QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        QVERIFY(pulse_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
        // The clock finds the speech service at its usual place in its runtime folder.
        speechd_.start(QStringLiteral("speech-dispatcher"),
                       {"-s", "-t", "0", "-c", "unix_socket", "-S",
                        runtime_ + QStringLiteral("/speech-dispatcher/speechd.sock")});
        QVERIFY(speechd_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime_ + QStringLiteral("/speech-dispatcher/speechd.sock")),
                                 10000);
        parec_.start(QStringLiteral("parec"), {"-d", "heard.monitor", "--format=s16le", "--rate=22050",
                                               "--channels=1", "--latency-msec=20"});
        QVERIFY(parec_.waitForStarted());
    }

    void cleanupTestCase() {
        for (QProcess* p : {&parec_, &speechd_, &pulse_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    // The interval never speaks (HowOften 7); the hot key's time is heard through the speech
    // service, and none of the clips reach the clock's own sound device.
    void hotKeyIsHeard() {
        ClockProgram clock(server_);
        clock.WriteSettings("[Voice]\nHowOften=7\nSource=system\nSpeech Language=en_US\n");
        clock.SetEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        clock.SetEnvironment(QStringLiteral("PULSE_SERVER"), pulseServer_);
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        QTest::qWait(1500);
        QByteArray heard = parec_.readAll();
        QVERIFY2(LoudSeconds(heard) < 0.05, qPrintable(QString::number(LoudSeconds(heard))));
        QVERIFY(Xdotool(server_, {"key", "ctrl+alt+t"}));
        QTRY_VERIFY_WITH_TIMEOUT((heard += parec_.readAll(), LoudSeconds(heard) > 0.3), 15000);
        QVERIFY(clock.Running());
        QVERIFY(clock.Sound().Bytes().isEmpty());
        QVERIFY2(!clock.Stderr().contains("speech"), clock.Stderr().constData());
        clock.Stop();
    }

private:
    const XServer& server_;
    QTemporaryDir dir_;
    QString runtime_;
    QString pulseServer_;
    QProcess pulse_;
    QProcess speechd_;
    QProcess parec_;
};

MIVORA_E2E_MAIN(TestSpeechProgram)

#include "tst_speechprogram.moc"
