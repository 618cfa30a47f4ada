// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One tick for every running timer window of the program, at each whole second of the clock
// source's monotonic reading. Twenty running timers then wake the program once a second rather than
// twenty times, and their displays are painted in the same pass. The tick runs only while some
// window is connected to it.
#include <QObject>

class QTimer;

namespace mivora {

class SecondTick final : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static SecondTick& Shared();

Q_SIGNALS:
    void Tick();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    SecondTick();
    void Fire();
    void Schedule();

    QTimer* timer_ = nullptr;
    int subscribers_ = 0;
};

} // namespace mivora
