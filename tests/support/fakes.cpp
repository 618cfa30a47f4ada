#include "fakes.h"

namespace mivora::test {

FakeClock::FakeClock(QDateTime now) : now_(std::move(now)) { SetClock(this); }
FakeClock::~FakeClock() { SetClock(nullptr); }

} // namespace mivora::test
