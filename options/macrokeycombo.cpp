// SPDX-License-Identifier: GPL-3.0-or-later
#include "macrokeycombo.h"

#include <QKeyEvent>

namespace mivora {

TMacroKeyComboBox::TMacroKeyComboBox(QWidget* parent) : QComboBox(parent) {
    const QList<HotKeyCode> keys = PossibleHotKeys();
    for (HotKeyCode k : keys)
        addItem(HotKeyName(k), QVariant::fromValue(k));
    setCurrentIndex(-1);
    setMaxVisibleItems(16);
    connect(this, &QComboBox::activated, this, &TMacroKeyComboBox::ItemActivated);
}

void TMacroKeyComboBox::SetKey(HotKeyCode key) {
    key_ = key;
    const int index = PossibleHotKeyIndex(key);
    setCurrentIndex(index);
    setPlaceholderText(index < 0 ? HotKeyName(key) : QString());
}

void TMacroKeyComboBox::Take(HotKeyCode key) {
    if (key == key_)
        return;
    SetKey(key);
    Q_EMIT KeyChanged(key);
}

void TMacroKeyComboBox::ItemActivated(int index) {
    if (index >= 0)
        Take(itemData(index).value<HotKeyCode>());
}

bool TMacroKeyComboBox::event(QEvent* event) {
    // An offered key is the chooser's before it is anyone's shortcut (F1 for help, for one).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (PossibleHotKeyIndex(HotKeyFromKeyEvent(key->key(), key->modifiers())) >= 0) {
            event->accept();
            return true;
        }
    }
    return QComboBox::event(event);
}

void TMacroKeyComboBox::keyPressEvent(QKeyEvent* event) {
    const HotKeyCode key = HotKeyFromKeyEvent(event->key(), event->modifiers());
    // A key it offers is taken. Plain keys (arrows, letters) keep working the list, and Alt+Down
    // opens it; another combination with Ctrl or Alt would only find a name by its first letter,
    // so it goes on to the dialog (Ctrl+Tab turns the page).
    if (key != 0 && PossibleHotKeyIndex(key) >= 0) {
        Take(key);
        event->accept();
        return;
    }
    const bool opens = event->modifiers().testFlag(Qt::AltModifier) &&
                       (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up);
    if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !opens) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace mivora
