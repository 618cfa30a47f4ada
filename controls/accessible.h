// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader finds in the program's windows: every control named as a sighted user reads
// it, and the painted displays (clock, timers, LEDs) read as the text they show.
class QWidget;

namespace mivora {

// Once, before the first window: names the controls of each window as it is shown (and again when
// a hint that gave a name changes), and reads painted controls as their ReadoutText.
void InstallAccessibleNames();

// Names the window's unnamed controls now: a button without words on it by its hint, a text box,
// spin box or list by the label before it (the label whose buddy it is, else the one to its left
// or just above), else by its hint. The hint stays the description.
void NameControls(QWidget* window);

} // namespace mivora
