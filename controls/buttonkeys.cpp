// SPDX-License-Identifier: GPL-3.0-or-later
#include "buttonkeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace mivora {
namespace {

// Makes Enter press the focused button and the arrow keys move the focus among tool buttons. One
// filter on the application object sees a key press before the button does, tries the push button
// rule first and the tool button rules second. For an arrow key it collects the tool buttons with
// the same parent, sorts them by position and focuses the neighbour, passing over those hidden,
// disabled or out of the tab order. A key it does not use goes on to its receiver.
bool Reachable(const QToolButton* b) {
    return b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus);
}

// The next or previous button of the row the focused one is in, left to right, round the end.
QToolButton* Neighbour(QToolButton* from, bool forward) {
    QWidget* row = from->parentWidget();
    if (!row)
        return nullptr;
    QList<QToolButton*> buttons;
    // The focused button is kept even when Tab cannot reach it, or indexOf below would return -1.
    for (QToolButton* b : row->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b == from || Reachable(b))
            buttons.append(b);
    if (buttons.size() < 2)
        return nullptr;
    std::stable_sort(buttons.begin(), buttons.end(), [](const QWidget* a, const QWidget* b) {
        // A button wholly above another comes first; where the two overlap in height, x decides.
        // With height 20, y 0 comes before y 20 whatever the x, but y 0 and y 5 count as one line.
        return a->y() + a->height() <= b->y() || (a->y() < b->y() + b->height() && a->x() < b->x());
    });
    const qsizetype at = buttons.indexOf(from);
    const qsizetype n = buttons.size();
    // Going back adds n - 1 and not -1, so the remainder never turns negative: of 3 buttons, 0
    // goes back to 2, and 2 goes forward to 0.
    return buttons[(at + (forward ? 1 : n - 1)) % n];
}

// A dialog's push buttons leave Enter to its default button unless they are made to take it; in
// any other window a focused push button takes it, as Space.
bool PressesOnEnter(const QPushButton* b, const QKeyEvent* key) {
    // The Enter key of the number pad carries KeypadModifier, so that one is masked out before the
    // test for no modifiers.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && b->hasFocus() &&
           !key->isAutoRepeat() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           !b->autoDefault() && !qobject_cast<const QDialog*>(b->window());
}

class ButtonKeys final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (auto* push = qobject_cast<QPushButton*>(watched); push && PressesOnEnter(push, key)) {
            push->animateClick();
            return true;
        }
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->hasFocus() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Repeats of a held Enter are consumed as well, but click no further.
            if (!key->isAutoRepeat())
                button->animateClick();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (QToolButton* next =
                    Neighbour(button, key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)) {
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
            // With no neighbour to go to, the arrow key is left to the button itself.
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallButtonKeys() {
    // Needs an existing QApplication, which then owns the filter; a second call would add a second
    // filter.
    qApp->installEventFilter(new ButtonKeys(qApp));
}

} // namespace mivora

#include "buttonkeys.moc"
