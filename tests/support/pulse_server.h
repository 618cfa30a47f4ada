// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private PulseAudio server for the tests that listen through the desktop's path: its own
// runtime folder and socket, one null sink at 48 kHz stereo (its monitor is what a user would
// hear), started and stopped by the test. Making one points this process's PulseAudio clients at
// it (PULSE_SERVER, PULSE_CLIENTCONFIG).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace mivora::test {

inline constexpr int kSinkRate = 48000;

class PulseServer {
public:
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server (again); false when it does not answer within a few seconds. The log
    // says why.
    [[nodiscard]] bool Start();
    // Ends it at once, as a crash would.
    void Kill();
    [[nodiscard]] QString Address() const; // unix:PATH
    [[nodiscard]] QString Log() const;
    [[nodiscard]] QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> server_;
};

// Records the null sink's monitor with parec: native-endian signed 16-bit stereo at kSinkRate,
// appended to a file as it comes.
class PulseRecorder {
public:
    PulseRecorder(const PulseServer& server, const QString& file);
    ~PulseRecorder();
    PulseRecorder(const PulseRecorder&) = delete;
    PulseRecorder& operator=(const PulseRecorder&) = delete;

    // Once the recorder is connected and recording.
    [[nodiscard]] bool Ok();
    // Everything recorded so far, whole frames only.
    [[nodiscard]] QByteArray Bytes() const;
    [[nodiscard]] qsizetype Size() const;

private:
    QString file_;
    QProcess parec_;
};

} // namespace mivora::test
