#pragma once
#include "platform/clock.h"

#include <QDateTime>

namespace mivora::test {

// A clock that says what the test sets. Installs itself for its lifetime.
class FakeClock final : public ClockSource {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(1996, 1, 15), QTime(8, 59, 55)));
    ~FakeClock() override;
    [[nodiscard]] QDateTime Now() const override { return now_; }
    void Set(const QDateTime& now) { now_ = now; }
    void Set(int y, int mo, int d, int h, int mi, int s = 0) { now_ = QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }
    void AddSecs(int s) { now_ = now_.addSecs(s); }

private:
    QDateTime now_;
};

} // namespace mivora::test
