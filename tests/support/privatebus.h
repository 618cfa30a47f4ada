#pragma once
// A session bus of the test's own: dbus-daemon started for the test, its address put into
// DBUS_SESSION_BUS_ADDRESS before anything in the process connects, stopped with the test. It
// starts no services on demand, so a desktop portal installed on the machine stays out of it.
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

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

} // namespace mivora::test
