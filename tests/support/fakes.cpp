#include "fakes.h"

namespace mivora::test {

FakeClock::FakeClock(QDateTime now) : now_(std::move(now)) { SetClock(this); }
FakeClock::~FakeClock() { SetClock(nullptr); }

} // namespace mivora::test

namespace mivora::test {

FakeDesktop::FakeDesktop() { SetDesktop(this); }
FakeDesktop::~FakeDesktop() { SetDesktop(nullptr); }

void FakeDesktop::SetWindowTitle(WindowHandle w, const QString& title)
{
    // Like a real desktop: a window that is not there takes no title.
    if (!titles.contains(w))
        return;
    titles[w] = title;
    ++writes;
}

} // namespace mivora::test
