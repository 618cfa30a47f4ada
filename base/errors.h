// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's run-time errors (a conversion that fails, an I/O error on a record file). They are
// thrown where the design raises them and caught in one place, MivoraApplication::notify
// (shell/errorbox.h), which ends the running handler and shows the error box.
#include <QString>
#include <stdexcept>

namespace mivora {

class RunError : public std::runtime_error {
public:
    explicit RunError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    [[nodiscard]] const QString& Message() const { return message_; }

private:
    QString message_;
};

// Ends a handler without a message, as the placement save does when it cannot read the window.
class SilentAbort : public std::runtime_error {
public:
    explicit SilentAbort(const char* what) : std::runtime_error(what) {}
};

// "'abc' is not a valid integer value"
[[nodiscard]] int StrToInt(const QString& text);

// A message as a box shows it: a run of more than `run` characters where no line may break (a long
// file name) gets invisible places to break (U+200B) every `run` characters, so that the box wraps
// it rather than growing past the screen and cutting it off.
[[nodiscard]] QString WrappableText(const QString& text, int run = 30);
[[nodiscard]] double StrToFloat(const QString& text);

} // namespace mivora
