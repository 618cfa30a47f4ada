#pragma once
// The help book: HTML pages under resources/help, one anchor per topic number ("topic-26").
class QWidget;

namespace mivora {

inline constexpr int HELP_INDEX = 3;

// Opens the help window at the book's contents.
void OpenHelpContents(QWidget* parent = nullptr);
// Opens it at a topic; an unknown topic shows the contents.
void OpenHelpTopic(int topic, QWidget* parent = nullptr);

} // namespace mivora
