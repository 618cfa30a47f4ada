// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hot-key chooser: the keys the hot-key service offers, by name ("Ctrl+Alt+T"). A combination
// pressed while it has the focus is taken when it is one of them. It keeps the code it was given
// until another key is chosen, also a code it does not offer: that one's name shows greyed and
// nothing is selected.
#include "base/hotkey.h"

#include <QComboBox>

namespace mivora {

class TMacroKeyComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TMacroKeyComboBox(QWidget* parent = nullptr);

    void SetKey(HotKeyCode key);
    // The code chosen; 0 when none.
    [[nodiscard]] HotKeyCode Key() const { return key_; }

Q_SIGNALS:
    void KeyChanged(mivora::HotKeyCode key);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ItemActivated(int index);
    void Take(HotKeyCode key);

    HotKeyCode key_ = 0;
};

} // namespace mivora
