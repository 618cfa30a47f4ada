// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/programs.h"
#include "engine/dispatcher.h"

#include <QStringList>

namespace mivora::test {

// A daily alarm at h:mi that rings `wav`; its stop fields hold 12:00 and are off.
[[nodiscard]] AlarmRecord Daily(const QString& text, int h, int mi,
                                const QString& wav = QStringLiteral("/w/ring.wav"));
// The alarm with its stop moment on, at h:mi.
[[nodiscard]] AlarmRecord WithStop(AlarmRecord r, int h, int mi);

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
