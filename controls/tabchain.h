// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard's way through a window: Tab in reading order, and the Enter and Escape of a dialog
// for windows that are not dialogs.
#include <QList>

class QAbstractButton;
class QWidget;

namespace mivora {

// The controls of `window` that Tab stops at, container by container in reading order: a group
// box's or a notebook page's controls follow one another where the box stands.
[[nodiscard]] QList<QWidget*> TabStopsByLayout(QWidget* window);

// Chains Tab through TabStopsByLayout. A window not shown yet is chained when it first shows,
// once its layout has placed its controls.
void ChainTabsByLayout(QWidget* window);

// Enter that no control of `window` takes presses `enter`, Escape presses `escape` (either may be
// null). For windows that are not dialogs and so have neither key of their own.
void SetWindowKeys(QWidget* window, QAbstractButton* enter, QAbstractButton* escape);

} // namespace mivora
