#include "recording_alarms.h"

namespace mivora::test {

RecordingPrograms::RecordingPrograms() {
    SetPrograms(this);
}
RecordingPrograms::~RecordingPrograms() {
    SetPrograms(nullptr);
}

InstanceHandle RecordingPrograms::Start(const QString& commandLine, bool minimized) {
    calls.append((minimized ? QStringLiteral("start-min:") : QStringLiteral("start:")) + commandLine);
    return startError >= 0 ? InstanceHandle(startError) : next++;
}

void RecordingPrograms::CloseInstance(InstanceHandle instance) {
    calls.append(QStringLiteral("close:%1").arg(instance));
}

void RecordingPrograms::RunInTerminal(const QString& program, const QString& parameters) {
    calls.append(QStringLiteral("dos:%1|%2").arg(program, parameters));
}

void RecordingAlarmWindows::OpenMessageAlarm(const QString& alarmWav, const QString& text) {
    calls.append(QStringLiteral("message:%1|%2").arg(alarmWav, text));
}

void RecordingAlarmWindows::ShowCdPlayer(bool playerOpen) {
    calls.append(playerOpen ? QStringLiteral("cd:open") : QStringLiteral("cd:new"));
}

} // namespace mivora::test
