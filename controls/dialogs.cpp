// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/dialogs.h"

#include <QApplication>
#include <QDialog>

namespace mivora {

int ExecDialog(QDialog* dialog) {
    const int result = dialog->exec();
    // Whatever pop-up is still open was opened inside the modal dialog: nothing outside it could.
    // Bounded: a pop-up that refuses to close must not hang the program.
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    return result;
}

} // namespace mivora
