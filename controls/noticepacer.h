// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How often a display that changes all the time tells screen readers of it: at once after a
// quiet second, else once when the second is up, with whatever it shows by then.
#include <cstdint>

namespace mivora {

class NoticePacer {
public:
    static constexpr std::int64_t kGapMs = 1000;

    // A change at nowMs (a monotonic clock): 0 tell now; a positive count: tell that many
    // milliseconds from now; -1: a notice is already due, which carries this change too.
    [[nodiscard]] std::int64_t Changed(std::int64_t nowMs);
    // A notice went out at nowMs.
    void Told(std::int64_t nowMs);

private:
    std::int64_t last_ = -1; // none yet
    bool due_ = false;
};

} // namespace mivora
