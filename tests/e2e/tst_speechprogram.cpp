// SPDX-License-Identifier: GPL-3.0-or-later
// The clock speaking through the desktop's speech: a real speech-dispatcher with its espeak-ng
// module, playing to a private PulseAudio server whose null sink is recorded, and spd-say in the
// part of the screen reader that shares it.
#include "e2e_harness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// A long sentence, as a screen reader reads a paragraph.
const QString kReaderSentence = QStringLiteral(
    "The quick brown fox jumps over the lazy dog, while the screen reader reads this whole sentence "
    "aloud to the end.");

// A socket that takes connections and never says a word: a speech service that has been spawned
// and is still loading.
class SilentService {
public:
    explicit SilentService(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        if (fd_ < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        ok_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(fd_, 4) == 0;
    }
    ~SilentService() {
        if (accepted_ >= 0)
            ::close(accepted_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentService(const SilentService&) = delete;
    SilentService& operator=(const SilentService&) = delete;

    [[nodiscard]] bool Ok() const { return ok_; }
    // True once a client has connected (the connection is then held open, unanswered).
    [[nodiscard]] bool Accepted() {
        if (accepted_ < 0)
            accepted_ = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        return accepted_ >= 0;
    }

private:
    int fd_ = -1;
    int accepted_ = -1;
    bool ok_ = false;
};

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
        env_ = env;
        for (QProcess* p : {&pulse_, &speechd_, &parec_})
            p->setProcessEnvironment(env);
        pulse_.start(QStringLiteral("pulseaudio"),
                     {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                      "-L", "module-null-sink sink_name=heard", "-L",
                      QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        QVERIFY(pulse_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
        // The clock finds the speech service at its usual place in its runtime folder.
        // Its log, at the level that writes down every command and text a client sends, shows what
        // the clock handed it.
        log_ = dir_.filePath(QStringLiteral("speechd-log"));
        QVERIFY(QDir().mkpath(log_));
        speechd_.start(QStringLiteral("speech-dispatcher"),
                       {"-s", "-t", "0", "-l", "5", "-L", log_, "-c", "unix_socket", "-S",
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
        StartSpeakingClock(clock, "en_US");
        if (QTest::currentTestFailed())
            return;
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

    // The time goes to the service as the chosen language writes it, in that language, and with
    // the priority "message" (the service's number 2), which queues behind a reader's words.
    void languageReachesTheService_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("English") << "en_US"
                                 << "2027-01-03 10:45:02"
                                 << "10:45 AM"
                                 << "en-US";
        QTest::newRow("German") << "de_DE"
                                << "2027-01-03 15:15:02"
                                << "15:15"
                                << "de";
    }
    void languageReachesTheService() {
        QFETCH(QString, language);
        QFETCH(QString, at);
        QFETCH(QString, text);
        QFETCH(QString, code);
        ClockProgram clock(server_);
        StartSpeakingClock(clock, language.toUtf8(), at);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(1500);
        const QByteArray queued = "Queueing message |" + text.toUtf8() + "| with priority ";
        QFile log(log_ + QStringLiteral("/speech-dispatcher.log"));
        const auto logText = [&] {
            log.close();
            return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        };
        const qsizetype from = logText().size();
        QVERIFY(HotKey());
        QByteArray seen;
        QTRY_VERIFY_WITH_TIMEOUT((seen = logText().mid(from), seen.contains(queued)), 15000);
        const qsizetype message = seen.indexOf(queued);
        QCOMPARE(seen.mid(message + queued.size(), 1), QByteArray("2"));
        // The language the clock set last before its message.
        const QByteArray set = "SET SELF LANGUAGE ";
        const qsizetype lang = seen.toUpper().lastIndexOf(set, message);
        QVERIFY2(lang >= 0, seen.left(2000).constData());
        const QByteArray said = seen.mid(lang + set.size());
        QCOMPARE(QString::fromUtf8(said.left(said.indexOf('\n')).trimmed()), code);
        clock.Stop();
    }

    // A language the service lacks is said once on stderr, once the service has answered with
    // its list; the clock speaks on in the service's own.
    void missingLanguageIsSaidOnce() {
        ClockProgram clock(server_);
        StartSpeakingClock(clock, "ii_CN");
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(clock.Stderr().contains("no language 'ii_CN'"), 15000);
        parec_.readAll();
        QVERIFY(HeardUntilQuiet([&] { QVERIFY(HotKey()); }) > 0.3);
        QCOMPARE(clock.Stderr().count("speech"), 1);
        QVERIFY(clock.Sound().Bytes().isEmpty());
        clock.Stop();
    }

    // The screen reader's sentence and the clock's time meet in the service: each is heard whole,
    // one after the other in the order they came, none cut off by the other and none dropped. The
    // reader is heard out at the moment its spd-say ends (which it does when its sentence has been
    // said or cut); the whole recording holds both.
    void queuedWithTheReader_data() {
        QTest::addColumn<bool>("readerFirst");
        QTest::newRow("the hot key while the reader speaks") << true;
        QTest::newRow("the reader while the clock speaks, and the hot key again") << false;
    }
    void queuedWithTheReader() {
        QFETCH(bool, readerFirst);
        ClockProgram clock(server_);
        StartSpeakingClock(clock, "en_US", QStringLiteral("2027-01-03 10:45:02"));
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(1500);
        parec_.readAll();

        // Each alone first, for the length of its sound.
        const double clockAlone = HeardUntilQuiet([&] { QVERIFY(HotKey()); });
        QProcess reader;
        const double readerAlone = HeardUntilQuiet([&] { StartReader(reader); });
        QTRY_COMPARE_WITH_TIMEOUT(reader.state(), QProcess::NotRunning, 5000);
        QVERIFY2(clockAlone > 0.3 && readerAlone > 2 * clockAlone,
                 qPrintable(QStringLiteral("clock %1 s, reader %2 s").arg(clockAlone).arg(readerAlone)));

        QByteArray heard;
        double atReaderEnd = -1;
        QProcess together;
        connect(&together, &QProcess::finished, this, [&] {
            heard += parec_.readAll();
            atReaderEnd = LoudSeconds(heard);
        });
        const double total = HeardUntilQuiet(
            [&] {
                if (readerFirst) {
                    StartReader(together);
                    QVERIFY(WaitForSound(heard));
                    QVERIFY(HotKey());
                } else {
                    QVERIFY(HotKey());
                    QVERIFY(WaitForSound(heard));
                    StartReader(together);
                    QTest::qWait(300);
                    QVERIFY(HotKey());
                }
            },
            &heard);
        QTRY_COMPARE_WITH_TIMEOUT(together.state(), QProcess::NotRunning, 5000);
        QCOMPARE(together.exitCode(), 0);
        const double expectedAtReaderEnd = readerFirst ? readerAlone : clockAlone + readerAlone;
        const double expectedTotal = readerFirst ? readerAlone + clockAlone : readerAlone + 2 * clockAlone;
        const QString figures = QStringLiteral("alone: clock %1 s, reader %2 s; together: %3 s at the "
                                               "reader's end, %4 s in all")
                                    .arg(clockAlone)
                                    .arg(readerAlone)
                                    .arg(atReaderEnd)
                                    .arg(total);
        qInfo("%s", qPrintable(figures));
        QVERIFY2(std::abs(atReaderEnd - expectedAtReaderEnd) < 0.35, qPrintable(figures));
        QVERIFY2(std::abs(total - expectedTotal) < 0.35, qPrintable(figures));
        QVERIFY(clock.Sound().Bytes().isEmpty());
        clock.Stop();
    }

    // A service that has been reached but does not answer yet (a first start, spawning it) does
    // not hold up the window: it is shown, the hot key speaks at once with the clips meanwhile,
    // and the program still ends when asked.
    void slowServiceHoldsNothingUp() {
        SilentService service(dir_.filePath(QStringLiteral("silent.sock")));
        QVERIFY(service.Ok());
        ClockProgram clock(server_);
        clock.WriteSettings("[Voice]\nHowOften=7\nSource=system\n");
        clock.SetEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        clock.SetEnvironment(QStringLiteral("SPEECHD_ADDRESS"),
                             QStringLiteral("unix_socket:") + dir_.filePath(QStringLiteral("silent.sock")));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(service.Accepted(), 10000);
        QVERIFY(clock.WaitForWindow());
        QVERIFY(HotKey());
        QTRY_VERIFY_WITH_TIMEOUT(clock.Sound().FirstSound() >= 0, 10000);
        clock.Terminate();
        QVERIFY(clock.WaitForExit(10000).has_value());
    }

private:
    bool HotKey() { return Xdotool(server_, {"key", "ctrl+alt+t"}); }

    // The clock started with the desktop's speech in `language`, the interval silent, heard
    // through the test's own sound server; at the faked moment `at` when one is given.
    void StartSpeakingClock(ClockProgram& clock, const QByteArray& language, const QString& at = {}) {
        clock.WriteSettings("[Voice]\nHowOften=7\nSource=system\nSpeech Language=" + language + "\n");
        if (!at.isEmpty())
            clock.SetFakeTime(at);
        clock.SetEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        clock.SetEnvironment(QStringLiteral("PULSE_SERVER"), pulseServer_);
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
    }

    void StartReader(QProcess& reader) {
        reader.setProcessEnvironment(env_);
        reader.start(QStringLiteral("spd-say"), {"-l", "en", "-P", "message", "-w", kReaderSentence});
        QVERIFY(reader.waitForStarted());
    }

    // Waits for the first loud sound in the recording, gathering it into `heard`.
    bool WaitForSound(QByteArray& heard) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            heard += parec_.readAll();
            if (LoudSeconds(heard) > 0.05)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    // Runs `act`, then gathers the recording until a second and a half has passed without a loud
    // sound; the seconds of sound heard.
    double HeardUntilQuiet(const std::function<void()>& act, QByteArray* into = nullptr) {
        QByteArray own;
        QByteArray& heard = into ? *into : own;
        act();
        QElapsedTimer sinceLoud;
        sinceLoud.start();
        QElapsedTimer all;
        all.start();
        double loud = LoudSeconds(heard);
        while (all.elapsed() < 30000 && (loud < 0.05 || sinceLoud.elapsed() < 1500)) {
            QTest::qWait(50);
            heard += parec_.readAll();
            const double now = LoudSeconds(heard);
            if (now > loud)
                sinceLoud.restart();
            loud = now;
        }
        return loud;
    }

    const XServer& server_;
    QTemporaryDir dir_;
    QString runtime_;
    QString pulseServer_;
    QString log_;
    QProcessEnvironment env_;
    QProcess pulse_;
    QProcess speechd_;
    QProcess parec_;
};

MIVORA_E2E_MAIN(TestSpeechProgram)

#include "tst_speechprogram.moc"
