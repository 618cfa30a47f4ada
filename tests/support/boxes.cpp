#include "boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>

namespace mivora::test {

QString TakeErrorBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ErrorBox") && w->isVisible()) {
            const QString text = static_cast<QMessageBox*>(w)->text();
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
