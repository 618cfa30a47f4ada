// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A session bus of the test's own: dbus-daemon started for the test, its address put into
// DBUS_SESSION_BUS_ADDRESS before anything in the process connects, stopped with the test. It
// starts no services on demand, so a desktop portal installed on the machine stays out of it.
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QtGlobal>

class QDBusConnection;
class QDBusMessage;

namespace mivora::test {

class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False with *error filled when the daemon does not start.
    [[nodiscard]] bool Start(QString* error);
    [[nodiscard]] const QString& Address() const { return address_; }

private:
    QTemporaryDir dir_;
    qint64 pid_ = 0;
    QString address_;
};

// Another program on the session bus. Its calls are asynchronous and wait in the event loop, so a
// service of this same process can answer them; an empty message when no answer came.
[[nodiscard]] QDBusConnection BusClient();
[[nodiscard]] QDBusMessage CallAsClient(const QString& service, const QString& path, const QString& interface,
                                        const QString& method, const QVariantList& args = {});

} // namespace mivora::test
