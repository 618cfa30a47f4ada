#pragma once
// The one source of local date and time for the whole program. Everything that needs "now" asks
// Clock(); tests install a fake with SetClock, whole-program tests fake the system clock instead.
#include <QDateTime>

namespace mivora {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    [[nodiscard]] virtual QDateTime Now() const = 0;
};

class SystemClock final : public ClockSource {
public:
    [[nodiscard]] QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

[[nodiscard]] ClockSource& Clock();
// nullptr puts the system clock back. The caller keeps ownership.
void SetClock(ClockSource* source);

} // namespace mivora
