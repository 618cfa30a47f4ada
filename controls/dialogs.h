// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the dialogs a form opens over itself.
class QDialog;

namespace mivora {

// Runs the dialog modally and returns its result. Qt's file dialog can return with the completion
// list of its name field still open (the user typed a path and pressed Enter); that list then takes
// the next click, so a field clicked after the dialog never gets the focus. It is closed here.
int ExecDialog(QDialog* dialog);

} // namespace mivora
