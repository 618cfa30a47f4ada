// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A notification service of the test's own on the session bus (org.freedesktop.Notifications):
// it records what it was asked and plays the user, choosing an action or dismissing one.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace mivora::test {

class FakeNotifications {
public:
    struct Posted {
        uint id = 0; // the service's
        QString appName, icon, summary, body;
        QStringList actions; // key, label, key, label ...
        QVariantMap hints;
        int timeout = -1;
        bool open = true; // not closed yet
    };

    FakeNotifications();
    ~FakeNotifications();
    FakeNotifications(const FakeNotifications&) = delete;
    FakeNotifications& operator=(const FakeNotifications&) = delete;

    // Takes the service's name. answer false: the calls are taken and never answered.
    [[nodiscard]] bool Start(QString* error, bool answer = true);
    [[nodiscard]] QList<Posted> Notifications() const;
    // The user chooses the action `key` of notification `id`; then the service closes it.
    void Invoke(uint id, const QString& key);
    // The user dismisses it.
    void Dismiss(uint id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace mivora::test
