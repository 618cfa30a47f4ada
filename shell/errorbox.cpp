// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/errorbox.h"

#include <QMessageBox>
#include <cstdio>

namespace mivora {

void ShowErrorBox(const QString& message) {
    std::fprintf(stderr, "mivora: %s\n", message.toLocal8Bit().constData());
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Modal for input but not a nested event loop: the handler that raised the error has ended
    // already, and the clock keeps ticking behind the box.
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Mivora"), WrappableText(message),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("ErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

MivoraApplication::MivoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool MivoraApplication::notify(QObject* receiver, QEvent* event) {
    // The one place where a run-time error raised inside an event handler ends up.
    try {
        return QApplication::notify(receiver, event);
    } catch (const RunError& e) {
        ShowErrorBox(e.Message());
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

} // namespace mivora
