// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/clock.h"

namespace mivora {
namespace {
// Hands out one shared clock through a non-owning pointer; an installed source must outlive its
// use.
SystemClock systemClock;
ClockSource* current = &systemClock;
} // namespace

ClockSource& Clock() {
    return *current;
}
void SetClock(ClockSource* source) {
    current = source ? source : &systemClock;
}

} // namespace mivora
