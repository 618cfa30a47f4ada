#pragma once
#include "engine/dispatcher.h"
#include "platform/programs.h"

#include <QStringList>

namespace mivora::test {

// Programs that are never run: every request is written down. Installs itself for its lifetime.
// Start hands out 32, 33, ... or, while startError is set, that error code.
class RecordingPrograms final : public Programs {
public:
    RecordingPrograms();
    ~RecordingPrograms() override;
    RecordingPrograms(const RecordingPrograms&) = delete;
    RecordingPrograms& operator=(const RecordingPrograms&) = delete;

    InstanceHandle Start(const QString& commandLine, bool minimized) override;
    void CloseInstance(InstanceHandle instance) override;
    void RunInTerminal(const QString& program, const QString& parameters) override;

    // "start:LINE", "start-min:LINE", "close:N", "dos:PROGRAM|PARAMETERS"
    QStringList calls;
    int startError = -1;
    InstanceHandle next = kFirstInstance;
};

// The windows an alarm pass asks for, written down: "message:WAV|TEXT", "cd:open" or "cd:new".
class RecordingAlarmWindows final : public AlarmWindows {
public:
    void OpenMessageAlarm(const QString& alarmWav, const QString& text) override;
    void ShowCdPlayer(bool playerOpen) override;
    QStringList calls;
};

} // namespace mivora::test
