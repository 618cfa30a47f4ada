// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boxes and lists a form test works as a user does.
#include <QString>

class QComboBox;

namespace mivora::test {

// The text of the error box that is showing, which is closed; empty when there is none. The
// invisible places to break a long word that the box adds are left out.
QString TakeErrorBox();
// A user's choice in a drop-down list, which runs its handler.
void Choose(QComboBox* box, int index);

} // namespace mivora::test
