// SPDX-License-Identifier: GPL-3.0-or-later
#include "stopwatch.h"
#include <QStringList>

namespace mivora {

// A resumed count goes on from banked_, which Run leaves alone; only the start of the new stretch
// is set.
void Stopwatch::Run(std::int64_t nowMs) {
    if (running_)
        return;
    runStart_ = nowMs;
    running_ = true;
}

void Stopwatch::Pause(std::int64_t nowMs) {
    if (!running_)
        return;
    // This comes before running_ is cleared: ElapsedMs adds the current stretch only while the
    // watch runs.
    banked_ = ElapsedMs(nowMs);
    running_ = false;
}

std::int64_t Stopwatch::ElapsedMs(std::int64_t nowMs) const {
    // A reading from before the start (a fake clock set back) counts as no time at all.
    return running_ ? banked_ + std::max<std::int64_t>(0, nowMs - runStart_) : banked_;
}

QString DurationText(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    // Two digits are the least width, not the most: 360000 seconds give "100:00:00".
    const auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') +
           two(seconds % 60);
}

std::int64_t SecondsOfDurationText(const QString& text) {
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return 0;
    std::int64_t total = 0;
    for (const QString& p : parts) {
        bool ok = false;
        const qlonglong v = p.toLongLong(&ok);
        if (!ok || v < 0)
            return 0;
        // Each part moves the earlier ones up by a factor of sixty: "01:02:03" goes 1, 62, 3723.
        total = total * 60 + v;
    }
    return total;
}

} // namespace mivora
