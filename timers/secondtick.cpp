// SPDX-License-Identifier: GPL-3.0-or-later
#include "secondtick.h"

#include "base/clock.h"

#include <QMetaMethod>
#include <QTimer>

namespace mivora {

SecondTick& SecondTick::Shared() {
    static SecondTick* tick = new SecondTick(); // lives as long as the program's event loop
    return *tick;
}

SecondTick::SecondTick() {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    // A coarse timer may fire a little early, and a tick just before the second shows the old one.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &SecondTick::Fire);
}

void SecondTick::Schedule() {
    timer_->start(int(1000 - Clock().MonotonicMs() % 1000));
}

void SecondTick::Fire() {
    Q_EMIT Tick();
    // The last window gone: the tick ends here, one second after it.
    if (subscribers_ > 0)
        Schedule();
}

void SecondTick::connectNotify(const QMetaMethod& signal) {
    if (signal != QMetaMethod::fromSignal(&SecondTick::Tick))
        return;
    ++subscribers_;
    if (!timer_->isActive())
        Schedule();
}

// Qt holds its connection lock here: nothing that asks about connections may run.
void SecondTick::disconnectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&SecondTick::Tick))
        --subscribers_;
}

} // namespace mivora
