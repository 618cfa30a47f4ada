// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picture buttons used from the keyboard: a focused tool button takes Enter as well as Space, and
// the arrow keys move the focus along its row (the speed bar, the CD transport, a timer's buttons);
// outside a dialog a focused push button takes Enter too.

namespace mivora {

// Once, before the first window.
void InstallButtonKeys();

} // namespace mivora
