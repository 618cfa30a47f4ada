// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help book: HTML pages under resources/help, one anchor per topic number ("topic-26"), in a
// help window with Back / Forward, Contents and a search over the whole book.
#include <QUrl>

#include <functional>

class QWidget;

namespace mivora {

inline constexpr int HELP_INDEX = 3;

// Opens the help window at the book's contents. There is one help window, whichever window asks
// (the opener); it lives on when the opener closes, until the user closes it.
void OpenHelpContents(QWidget* opener = nullptr);
// Opens it at a topic; an unknown topic shows the contents.
void OpenHelpTopic(int topic, QWidget* opener = nullptr);
// The page and anchor the help window shows; empty while it is not open.
[[nodiscard]] QUrl ShownHelpPage();

// The topic F1 opens over a control and the controls inside it.
void SetHelpContext(QWidget* control, int topic);
// The topic of a control: its own, else that of the nearest control around it within its window,
// else windowTopic.
[[nodiscard]] int HelpContextOf(const QWidget* control, int windowTopic);
// F1 in the window opens the topic of the control that has the focus.
void InstallHelpKey(QWidget* window, int windowTopic);
// The same, where the window's own topic is asked at each press: a tabbed dialog's is its page's.
void InstallHelpKey(QWidget* window, std::function<int()> windowTopic);

} // namespace mivora
