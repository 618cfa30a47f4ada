// SPDX-License-Identifier: GPL-3.0-or-later
#include "boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>

namespace mivora::test {

QString TakeErrorBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ErrorBox") && w->isVisible()) {
            // Without the places where the box may break a long word.
            const QString text = static_cast<QMessageBox*>(w)->text().remove(QChar(0x200B));
            w->close();
            return text;
        }
    return {};
}

void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

} // namespace mivora::test
