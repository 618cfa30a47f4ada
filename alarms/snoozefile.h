// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Snoozed messages: a message alarm put off comes back at its time, also after a restart. They are
// kept in a small file of their own beside the alarm file, "Snoozed.json", so that the alarm file
// and its records never change for a snooze:
//   {"snoozed": [{"due": "2027-01-03T05:25:00Z", "wav": "/path/ring.wav", "text": "Tea"}]}
// "due" is an instant in UTC, so a change of zone or of summer time moves nothing.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace mivora {

inline constexpr const char* kSnoozeFileName = "Snoozed.json";

struct SnoozedMessage {
    QDateTime Due;    // when it comes back
    QString AlarmWav; // the wave to ring, or "NONE"
    QString Text;
    friend bool operator==(const SnoozedMessage&, const SnoozedMessage&) = default;
};

// programDir ends in a slash.
[[nodiscard]] QString SnoozeFilePath(const QString& programDir);

[[nodiscard]] QByteArray SnoozeFileBytes(const QList<SnoozedMessage>& messages);
struct SnoozeFileRead {
    QList<SnoozedMessage> Messages;
    QString Error; // the file is damaged: it reads as empty
};
[[nodiscard]] SnoozeFileRead ParseSnoozeFile(const QByteArray& bytes);

// The snoozed messages of one run and their file. A damaged or unreadable file is reported once
// (by Load) and taken as empty; the next change writes a whole new one.
class SnoozeStore {
public:
    explicit SnoozeStore(QString path = {}) : path_(std::move(path)) {}

    [[nodiscard]] const QString& Path() const { return path_; }
    [[nodiscard]] const QList<SnoozedMessage>& Messages() const { return messages_; }
    // A missing file is no error. The message when the file cannot be read or is damaged.
    [[nodiscard]] QString Load();
    // Adds one and writes the file; the message when it cannot be written (kept in memory anyway).
    [[nodiscard]] QString Add(const SnoozedMessage& message);
    // The messages due at `now` (in the order they were snoozed), removed from the store and the file.
    [[nodiscard]] QList<SnoozedMessage> TakeDue(const QDateTime& now, QString* error);
    // The earliest time one comes back; invalid when none waits.
    [[nodiscard]] QDateTime NextDue() const;

private:
    [[nodiscard]] QString Save() const;

    QString path_;
    QList<SnoozedMessage> messages_;
};

} // namespace mivora
