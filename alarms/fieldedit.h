// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small field of a time or date row: two characters, no border, with the enter, exit and key
// events that the field rules hang on.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace mivora {

class TFieldEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFieldEdit(QWidget* parent) : QLineEdit(parent) {
        setMaxLength(2);
        setFrame(false);
        setTextMargins(0, 0, 0, 0);
        setContentsMargins(0, 0, 0, 0);
    }

Q_SIGNALS:
    void Enter();
    void Exit();
    // The design's virtual-key number (38 up, 40 down); a handler that acts sets it to 0.
    void KeyDown(int* key);

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // Coming back from another window to the field that had the focus is not entering it. A
        // field clicked while its window was inactive (just after a dialog closed, before the
        // window manager gave the window back) gets the focus only with the window: that is
        // entering it.
        const bool returning = awayWithFocus_ && (event->reason() == Qt::ActiveWindowFocusReason ||
                                                  event->reason() == Qt::PopupFocusReason);
        awayWithFocus_ = false;
        if (!returning)
            Q_EMIT Enter();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
            awayWithFocus_ = true;
        else
            Q_EMIT Exit();
    }
    void keyPressEvent(QKeyEvent* event) override {
        int key = event->key() == Qt::Key_Up ? 38 : event->key() == Qt::Key_Down ? 40 : 0;
        if (key != 0) {
            Q_EMIT KeyDown(&key);
            if (key == 0) {
                event->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    bool awayWithFocus_ = false; // the focus left with the window and may come back with it
};

} // namespace mivora
