// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/snoozefile.h"

#include "base/files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mivora {
namespace {
// Keeps put-off messages in a list in memory and mirrors that list in a JSON file. Load replaces
// the list with what ParseSnoozeFile accepts; Add and TakeDue change the list first and then
// rewrite the whole file through Save. Failures travel back as text, and an empty string means
// success. Writer and parser share these keys, so renaming one makes existing files read as
// damaged.
const QString kList = QStringLiteral("snoozed");
const QString kDue = QStringLiteral("due");
const QString kWav = QStringLiteral("wav");
const QString kText = QStringLiteral("text");
} // namespace

QString SnoozeFilePath(const QString& programDir) {
    return programDir + QLatin1String(kSnoozeFileName);
}

QByteArray SnoozeFileBytes(const QList<SnoozedMessage>& messages) {
    QJsonArray list;
    // Qt::ISODate writes whole seconds, so a Due with milliseconds reads back slightly earlier.
    for (const SnoozedMessage& m : messages)
        list.append(
            QJsonObject{{kDue, m.Due.toUTC().toString(Qt::ISODate)}, {kWav, m.AlarmWav}, {kText, m.Text}});
    return QJsonDocument(QJsonObject{{kList, list}}).toJson(QJsonDocument::Indented);
}

SnoozeFileRead ParseSnoozeFile(const QByteArray& bytes) {
    SnoozeFileRead read;
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (doc.isNull()) {
        read.Error = QStringLiteral("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset);
        return read;
    }
    // For a top-level array, object() is empty and the lookup gives an undefined value, so looking
    // up before testing isObject() does no harm.
    const QJsonValue list = doc.object().value(kList);
    if (!doc.isObject() || !list.isArray()) {
        read.Error = QStringLiteral("no list of snoozed messages");
        return read;
    }
    int index = 0;
    for (const QJsonValue& v : list.toArray()) {
        ++index;
        const QJsonObject o = v.toObject();
        const QDateTime due = QDateTime::fromString(o.value(kDue).toString(), Qt::ISODate);
        // One bad entry discards those already read: the result is the full list or none. A
        // missing key fails as well, since an undefined value is not a string. The reported index
        // counts from 1.
        if (!v.isObject() || !due.isValid() || !o.value(kText).isString() || !o.value(kWav).isString()) {
            read.Messages.clear();
            read.Error = QStringLiteral("entry %1 is damaged").arg(index);
            return read;
        }
        read.Messages.append({due, o.value(kWav).toString(), o.value(kText).toString()});
    }
    return read;
}

QString SnoozeStore::Load() {
    // Cleared first, so each early return leaves the store empty.
    messages_.clear();
    QFile f(path_);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1 (%2): no snoozed message comes back")
            .arg(path_, f.errorString());
    const SnoozeFileRead read = ParseSnoozeFile(f.readAll());
    if (!read.Error.isEmpty())
        return QStringLiteral("%1 is damaged (%2): no snoozed message comes back").arg(path_, read.Error);
    messages_ = read.Messages;
    return {};
}

QString SnoozeStore::Save() const {
    // Without a path the store lives in memory only.
    if (path_.isEmpty())
        return {};
    if (const int error = WriteFileAtomically(path_, SnoozeFileBytes(messages_)))
        return QStringLiteral("Cannot write %1: %2").arg(path_, IoErrorText(error));
    return {};
}

QString SnoozeStore::Add(const SnoozedMessage& message) {
    messages_.append(message);
    return Save();
}

QList<SnoozedMessage> SnoozeStore::TakeDue(const QDateTime& now, QString* error) {
    QList<SnoozedMessage> due;
    for (auto it = messages_.begin(); it != messages_.end();) {
        if (it->Due <= now) {
            due.append(*it);
            it = messages_.erase(it);
        } else {
            ++it;
        }
    }
    // The file is rewritten only when something was taken. With nothing due, *error keeps what the
    // caller put there.
    if (!due.isEmpty()) {
        const QString e = Save();
        if (error)
            *error = e;
    }
    return due;
}

QDateTime SnoozeStore::NextDue() const {
    QDateTime next;
    for (const SnoozedMessage& m : messages_)
        if (!next.isValid() || m.Due < next)
            next = m.Due;
    return next;
}

} // namespace mivora
