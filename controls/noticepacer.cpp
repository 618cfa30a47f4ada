// SPDX-License-Identifier: GPL-3.0-or-later
#include "noticepacer.h"

namespace mivora {

// Spaces out notices using the time of the last one and a flag for one already promised.
std::int64_t NoticePacer::Changed(std::int64_t nowMs) {
    if (due_)
        return -1;
    if (last_ < 0 || nowMs - last_ >= kGapMs)
        return 0;
    due_ = true;
    // Told at 5000 and changed at 5300, this leaves 700 ms to wait.
    return kGapMs - (nowMs - last_);
}

void NoticePacer::Told(std::int64_t nowMs) {
    last_ = nowMs;
    due_ = false;
}

} // namespace mivora
