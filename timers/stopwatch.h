// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Elapsed time with pauses, on the clock source's monotonic reading (milliseconds that only go
// forward), so that midnight, a change of summer time or a user setting the clock cannot move it.
// Readings are passed in: the rule never asks the clock itself.
#include <QString>

#include <cstdint>

namespace mivora {

class Stopwatch {
public:
    // Starts, or resumes after a pause; the pause does not count. Running already: nothing.
    void Run(std::int64_t nowMs);
    // Running: the time up to now is kept and the count stops.
    void Pause(std::int64_t nowMs);
    [[nodiscard]] bool Running() const { return running_; }
    // The time run, pauses excluded, at the monotonic reading nowMs.
    [[nodiscard]] std::int64_t ElapsedMs(std::int64_t nowMs) const;

private:
    std::int64_t banked_ = 0;   // the time run before the last Run
    std::int64_t runStart_ = 0; // the reading of the last Run
    bool running_ = false;
};

// "hh:nn:ss" of whole seconds (0 or more); hours are not wrapped at 24 ("27:00:00", "100:00:00").
[[nodiscard]] QString DurationText(std::int64_t seconds);
// The seconds of such a text; 0 for one that is not (the blank of a ringing display).
[[nodiscard]] std::int64_t SecondsOfDurationText(const QString& text);

} // namespace mivora
