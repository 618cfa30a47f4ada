// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's notifications: a message posted beside the clock's own windows, in the place the
// desktop shows such things, with buttons ("actions") that call back. Nothing here waits: a post
// returns at once, the service answers from the event loop, and one that does not answer soon is
// taken as absent for the rest of the run.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

namespace mivora {

class Notifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    using Id = quint32; // of this run, never 0

    // Posts summary and body with the clock's icon and the actions (key, label) in order; stays
    // until it is acted on or closed. 0 when it is known that no service is there.
    virtual Id Post(const QString& summary, const QString& body,
                    const QList<QPair<QString, QString>>& actions) = 0;
    // Takes the notification away; nothing for one that is gone.
    virtual void Close(Id id) = 0;

Q_SIGNALS:
    // The user chose an action.
    void ActionInvoked(Id id, const QString& key);
    // The user dismissed the notification (not after Close, not when it merely expired).
    void Dismissed(Id id);
    // The post did not reach a service; the notification is not there.
    void Failed(Id id, const QString& reason);
};

// The service the program installs, owned by parent; without one, a service that is not there
// (each Post gives 0).
[[nodiscard]] Notifications* NewNotifications(QObject* parent);
// An empty function puts the absent service back.
void SetNotificationsFactory(std::function<Notifications*(QObject*)> factory);

} // namespace mivora
