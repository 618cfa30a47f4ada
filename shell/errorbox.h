// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's run-time errors end: the error box, and the application class whose event
// dispatch catches them, so that no error raised in a handler reaches Qt's event loop.
#include "base/errors.h"

#include <QApplication>
#include <QString>

namespace mivora {

// Writes the message to stderr and shows the application's error box (title "Mivora").
void ShowErrorBox(const QString& message);

// Runs a handler body, turning a run-time error into the error box.
template <typename F> void Guarded(F&& body) {
    try {
        body();
    } catch (const RunError& e) {
        ShowErrorBox(e.Message());
    } catch (const SilentAbort&) {
    }
}

class MivoraApplication : public QApplication {
    Q_OBJECT
public:
    MivoraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace mivora
