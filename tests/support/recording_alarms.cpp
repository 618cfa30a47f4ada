// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_alarms.h"

namespace mivora::test {

// Builds alarm records and takes the place of the program launcher and the alarm windows. Every
// request becomes one string in the object's calls list, so a test can compare both what was asked
// and in which order; nothing is run or shown.
AlarmRecord Daily(const QString& text, int h, int mi, const QString& wav) {
    AlarmRecord r;
    r.AlarmKind = kAlarmDaily;
    r.StartTime = EncodeTime(h, mi);
    r.StopTime = EncodeTime(12, 0);
    r.AlarmText = text;
    r.AlarmWav = wav;
    r.Active = 1;
    return r;
}

AlarmRecord WithStop(AlarmRecord r, int h, int mi) {
    r.StopActive = 1;
    r.StopTime = EncodeTime(h, mi);
    return r;
}

RecordingPrograms::RecordingPrograms() {
    SetPrograms(this);
}
// Leaves no launcher installed rather than the one before, so the lifetimes of two of these must
// not overlap.
RecordingPrograms::~RecordingPrograms() {
    SetPrograms(nullptr);
}

InstanceHandle RecordingPrograms::Start(const QString& commandLine, bool minimized) {
    calls.append((minimized ? QStringLiteral("start-min:") : QStringLiteral("start:")) + commandLine);
    // Zero counts as an error code too, and a failed start leaves next unchanged.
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
