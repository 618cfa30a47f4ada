// SPDX-License-Identifier: GPL-3.0-or-later
// The media controls in a session without a bus: no address and no bus socket in the runtime
// folder, but an X display, where libdbus would start dbus-launch if asked for the session bus.
// Each player window makes media controls of its own; the clock says once a run that there are
// none, and starts no process to find a bus.
#include "platform/mediakeys_dbus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace mivora;

namespace {

volatile std::sig_atomic_t childrenEnded = 0;

void CountChild(int) {
    childrenEnded = childrenEnded + 1;
}

// What the code under test writes to stderr while it lives.
class StderrCapture {
public:
    explicit StderrCapture(const QString& path) : path_(path) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        QFile f(path_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ::dup2(f.handle(), STDERR_FILENO);
            redirected_ = true;
        }
    }
    ~StderrCapture() { Restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    [[nodiscard]] bool Ok() const { return redirected_; }
    QByteArray Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString path_;
    int saved_ = -1;
    bool redirected_ = false;
};

} // namespace

class TestMediaKeysNoBus : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
        qputenv("DISPLAY", ":31999");
        struct sigaction sa {};
        sa.sa_handler = CountChild;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        QCOMPARE(sigaction(SIGCHLD, &sa, nullptr), 0);
    }

    void saidOnceAndNothingStarted() {
        StderrCapture capture(dir_.filePath(QStringLiteral("stderr")));
        QVERIFY(capture.Ok());
        for (int window = 0; window < 3; ++window) {
            const std::unique_ptr<MediaKeys> keys(NewDbusMediaKeys(nullptr));
            keys->SetPresent(true);
            QVERIFY(!keys->Present());
            keys->SetStatus(MediaStatus::Playing);
            keys->SetTrack(QStringLiteral("Disc"), QStringLiteral("Track"), 1);
            keys->SetPresent(false);
            keys->SetPresent(true);
            QVERIFY(!keys->Present());
        }
        QTest::qWait(100); // a child's end would be signalled by now
        const QByteArray said = capture.Restore();
        QCOMPARE(said, QByteArray("mivora: no media controls: no session bus\n"));
        QCOMPARE(int(childrenEnded), 0);
    }
};

QTEST_GUILESS_MAIN(TestMediaKeysNoBus)
#include "tst_mediakeys_nobus.moc"
