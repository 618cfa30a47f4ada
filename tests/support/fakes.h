// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/clock.h"

#include <QDateTime>

namespace mivora::test {

// A clock that says what the test sets. Installs itself for its lifetime. Setting the time of day
// leaves the monotonic reading alone, as a user setting the clock would; AddSecs and AddMs move both.
class FakeClock final : public ClockSource {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(1996, 1, 15), QTime(8, 59, 55)));
    ~FakeClock() override;
    [[nodiscard]] QDateTime Now() const override { return now_; }
    [[nodiscard]] std::int64_t MonotonicMs() const override { return monotonicMs_; }
    void Set(const QDateTime& now) { now_ = now; }
    void Set(int y, int mo, int d, int h, int mi, int s = 0) {
        now_ = QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    }
    void AddSecs(int s) { AddMs(std::int64_t(s) * 1000); }
    void AddMs(std::int64_t ms) {
        now_ = now_.addMSecs(ms);
        monotonicMs_ += ms;
    }

private:
    QDateTime now_;
    std::int64_t monotonicMs_ = 1'000'000; // any origin: nothing may take it for a time of day
};

} // namespace mivora::test

#include "base/desktop.h"

#include <QMap>
#include <QStringList>

namespace mivora::test {

// A desktop of windows with titles and owners that the test arranges. Installs itself.
class FakeDesktop final : public Desktop {
public:
    FakeDesktop();
    ~FakeDesktop() override;
    [[nodiscard]] WindowHandle ActiveWindow() override { return active; }
    [[nodiscard]] WindowHandle ParentOf(WindowHandle w) override { return owners.value(w, 0); }
    [[nodiscard]] QString WindowTitle(WindowHandle w) override { return titles.value(w); }
    void SetWindowTitle(WindowHandle w, const QString& title) override;
    void SetTitleBar(WindowHandle w, bool shown) override { titleBars[w] = shown; }
    [[nodiscard]] int FreeResourcesPercent() override { return resources; }
    [[nodiscard]] std::uint64_t Generation() override { return generation; }

    WindowHandle active = 0;
    QMap<WindowHandle, WindowHandle> owners;
    QMap<WindowHandle, QString> titles;
    QMap<WindowHandle, bool> titleBars;
    int resources = 63;
    int writes = 0;
    std::uint64_t generation = 0; // 0: not counted, as a desktop that cannot tell
};

} // namespace mivora::test

namespace mivora::test {

// Small file helpers for fixtures written by the tests themselves.
QString WriteFile(const QString& path, const QByteArray& contents);
[[nodiscard]] QByteArray ReadFile(const QString& path);

} // namespace mivora::test
