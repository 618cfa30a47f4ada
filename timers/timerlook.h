// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two timer windows share in their look: a small fixed window with a minimise box and no
// maximise box, the display panel on top, a row of small speed buttons, the description field.
#include <QWidget>

#include <functional>

class QIcon;
class QLineEdit;
class QToolButton;

namespace mivora {

class TPanel;

inline constexpr Qt::WindowFlags kTimerWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Name, caption, fixed client size and help topic (F1 included); discarded when closed, whichever
// way: a hidden window would tick on unseen for ever.
void SetUpTimerWindow(QWidget* window, const char* name, const char* caption, QSize size, int helpTopic);
// The lowered panel across the top, black Arial text 27 pixels high, "00:00:00".
[[nodiscard]] TPanel* NewTimerDisplay(QWidget* window, const char* name);
// A 22 x 22 speed button of the button row at x.
[[nodiscard]] QToolButton* NewTimerButton(QWidget* window, const char* name, const QIcon& icon, int x,
                                          const char* hint);
// The help button at x: a "?" as on the clock's own speed bar.
[[nodiscard]] QToolButton* NewHelpButton(QWidget* window, int x);
// The borderless field for the user's own note at y; never read or stored ("Edit1").
[[nodiscard]] QLineEdit* NewDescriptionEdit(QWidget* window, int y);
// The key S of the window (not while the note is typed into) runs `say`.
void AddSayTimeKey(QWidget* window, const std::function<void()>& say);
// The right-click menu with its one entry, "Say Time", which runs `say`.
void ShowSayTimeMenu(QWidget* window, const QPoint& at, const std::function<void()>& say);

} // namespace mivora
