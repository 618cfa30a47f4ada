// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ownership of what xcb hands back: replies, lists and errors are malloc'ed and freed with free().
// Private to the platform layer's X11 files.
#include <cstdlib>
#include <memory>

namespace mivora {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace mivora
