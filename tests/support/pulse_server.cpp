// SPDX-License-Identifier: GPL-3.0-or-later
#include "pulse_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace mivora::test {

namespace {

// Runs pulseaudio and parec as child processes that share a temporary folder's socket. The
// PulseServer constructor only prepares the client settings; Start launches the daemon and waits
// for the socket, and Kill followed by Start gives a new daemon at the same address. A
// PulseRecorder needs the server running when it is made; its file is read back by Bytes and Size
// while parec still writes to it. WaitFor is the polling wait behind Start and Ok, and blocks the
// calling thread.
bool WaitFor(int ms, const auto& done) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds succeeds whatever the
    // limit.
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

PulseServer::PulseServer() {
    // Without autospawn = no, a client could launch a server of its own after Kill, and the test
    // would no longer see the outage.
    QFile conf(dir_.filePath(QStringLiteral("client.conf")));
    if (conf.open(QIODevice::WriteOnly))
        conf.write("autospawn = no\nenable-shm = no\n");
    conf.close();
    // Start hands this folder to the daemon as XDG_RUNTIME_DIR, which must be open to its owner
    // only.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PULSE_SERVER", Address().toLocal8Bit());
    qputenv("PULSE_CLIENTCONFIG", conf.fileName().toLocal8Bit());
}

PulseServer::~PulseServer() {
    if (server_ && server_->state() != QProcess::NotRunning) {
        server_->terminate();
        if (!server_->waitForFinished(3000))
            server_->kill();
        server_->waitForFinished(1000);
    }
}

QString PulseServer::Address() const {
    return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native"));
}

// Covers all runs of this object, since Start appends; empty when the file cannot be read.
QString PulseServer::Log() const {
    QFile f(dir_.filePath(QStringLiteral("log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

bool PulseServer::Start() {
    const QString socket = dir_.filePath(QStringLiteral("native"));
    // A killed daemon leaves its socket file behind, and the wait below would take the old file
    // for a server that is ready.
    QFile::remove(socket);
    // Replacing the pointer destroys an earlier QProcess, which kills its daemon if that is still
    // running.
    server_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    server_->setProcessEnvironment(env);
    server_->setStandardOutputFile(dir_.filePath(QStringLiteral("log")), QIODevice::Append);
    server_->setStandardErrorFile(dir_.filePath(QStringLiteral("log")), QIODevice::Append);
    server_->start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
                    QStringLiteral("-L"),
                    QStringLiteral("module-null-sink sink_name=out rate=%1 channels=2").arg(kSinkRate)});
    if (!server_->waitForStarted(3000))
        return false;
    return WaitFor(5000,
                   [&] { return QFileInfo(socket).exists() || server_->state() == QProcess::NotRunning; }) &&
           server_->state() == QProcess::Running;
}

void PulseServer::Kill() {
    if (!server_)
        return;
    server_->kill();
    // Waits until the process is gone, so a test can go straight on to the next Start.
    server_->waitForFinished(3000);
}

PulseRecorder::PulseRecorder(const PulseServer& server, const QString& file) : file_(file) {
    parec_.setStandardOutputFile(file_);
    parec_.setStandardErrorFile(file_ + QStringLiteral(".log"));
    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("--server=") + server.Address(), QStringLiteral("--device=out.monitor"),
                  QStringLiteral("--raw"), QStringLiteral("--format=s16ne"),
                  QStringLiteral("--rate=%1").arg(kSinkRate), QStringLiteral("--channels=2"),
                  QStringLiteral("--latency-msec=5")});
}

PulseRecorder::~PulseRecorder() {
    parec_.terminate();
    if (!parec_.waitForFinished(2000))
        parec_.kill();
    parec_.waitForFinished(1000);
}

// Waits up to 3 seconds for the process and up to 3 more for the first whole frame in the file.
bool PulseRecorder::Ok() {
    // Recording: the null sink's monitor delivers silence from the start.
    return parec_.waitForStarted(3000) &&
           WaitFor(3000, [&] { return Size() > 0 || parec_.state() == QProcess::NotRunning; }) &&
           parec_.state() == QProcess::Running;
}

QByteArray PulseRecorder::Bytes() const {
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray all = f.readAll();
    // A frame is two 16-bit samples, 4 bytes, and the file can end inside one: of 4098 bytes, 4096
    // are kept.
    all.truncate(all.size() - all.size() % 4);
    return all;
}

qsizetype PulseRecorder::Size() const {
    // Integer division drops a partial frame, as in Bytes: 4099 / 4 * 4 is 4096.
    return QFileInfo(file_).size() / 4 * 4;
}

} // namespace mivora::test
