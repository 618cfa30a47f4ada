// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The row of device buttons over a CD device: Play, Pause, Stop, Next, Prev and Eject, and a
// Record button that is never shown. A click asks the owner first, which may cancel the button's
// own action on the device.
#include "cdplayer/playmodes.h"

#include <QWidget>

#include <array>

class QToolButton;

namespace mivora {

class TMediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TMediaPlayer(QWidget* parent = nullptr);

    void SetDevice(CdAudio* device) { device_ = device; }
    // Exactly these buttons are enabled (CdButton flags).
    void SetEnabledButtons(unsigned buttons);
    [[nodiscard]] unsigned EnabledButtons() const;
    [[nodiscard]] QToolButton* Button(CdButton button) const;

Q_SIGNALS:
    // Before the button's own action; clearing *doDefault cancels it.
    void Click(mivora::CdButton button, bool* doDefault);

private:
    void ButtonClick();
    void DoDefault(CdButton button);

    struct Slot {
        CdButton button;
        QToolButton* widget;
    };
    std::array<Slot, 7> buttons_{};
    CdAudio* device_ = nullptr;
};

} // namespace mivora
