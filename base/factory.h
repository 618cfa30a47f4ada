// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a back end installs how a service is made, for the services the program makes on demand
// (a CD device, a key grabber, media controls, a portal). One slot per signature; empty until the
// program's start (or a test) fills it.
#include <functional>

namespace mivora {

template <typename Signature> std::function<Signature>& InstalledFactory() {
    static std::function<Signature> factory;
    return factory;
}

} // namespace mivora
