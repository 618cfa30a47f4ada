// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words a screen reader says for a control, from what a sighted user reads on and around it.
#include <QString>

namespace mivora {

// A caption or a label as it is read: the mnemonic marks gone ("&&" stays one "&"), blanks and a
// label's closing colon trimmed ("Wave &File:" reads "Wave File").
[[nodiscard]] QString SpokenCaption(const QString& caption);

// A control's name: its caption, unless the caption says nothing in words (empty, or only a sign
// such as "$" or "?"), when the hint says what the control does. Empty when neither has words.
[[nodiscard]] QString SpokenControlName(const QString& caption, const QString& hint);

} // namespace mivora
