// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one source of local date and time for the whole program. Everything that needs "now" asks
// Clock(); tests install a fake with SetClock, whole-program tests fake the system clock instead.
#include <QDateTime>

#include <chrono>
#include <cstdint>

namespace mivora {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    [[nodiscard]] virtual QDateTime Now() const = 0;
    // Milliseconds from an arbitrary origin that only ever goes forward: what measures a length of
    // time. The time of day jumps at midnight, with summer time and when the user sets the clock.
    [[nodiscard]] virtual std::int64_t MonotonicMs() const = 0;
};

class SystemClock final : public ClockSource {
public:
    [[nodiscard]] QDateTime Now() const override { return QDateTime::currentDateTime(); }
    [[nodiscard]] std::int64_t MonotonicMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

[[nodiscard]] ClockSource& Clock();
// nullptr puts the system clock back. The caller keeps ownership.
void SetClock(ClockSource* source);

} // namespace mivora
