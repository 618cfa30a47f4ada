// SPDX-License-Identifier: GPL-3.0-or-later
#include "timerlook.h"

#include "controls/panel.h"
#include "help/help.h"
#include "timers/stopwatch.h"

#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

namespace mivora {

void SetUpTimerWindow(QWidget* window, const char* name, const char* caption, QSize size, int helpTopic) {
    window->setObjectName(QLatin1String(name));
    window->setWindowTitle(QLatin1String(caption));
    // The window deletes itself, so it must be created with new.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The clock's own window decides when the program ends.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setFixedSize(size);
    SetHelpContext(window, helpTopic);
    InstallHelpKey(window, helpTopic);
}

TPanel* NewTimerDisplay(QWidget* window, const char* name) {
    auto* panel = new TPanel(window);
    panel->setObjectName(QLatin1String(name));
    // 4 + 178 leaves a margin of 4 in a window 186 wide.
    panel->setGeometry(4, 4, 178, 36);
    panel->SetBevelOuter(Bevel::Lowered);
    panel->SetColor(window->palette().color(QPalette::Button));
    panel->SetFontColor(Qt::black);
    panel->SetCaptionFont(QFont(QStringLiteral("Arial")));
    panel->SetFontHeight(-27);
    panel->SetCaption(DurationText(0));
    // It fills all of itself: the window behind need not be painted first, once a second.
    panel->setAttribute(Qt::WA_OpaquePaintEvent);
    return panel;
}

QToolButton* NewTimerButton(QWidget* window, const char* name, const QIcon& icon, int x, const char* hint) {
    auto* b = new QToolButton(window);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, 43, 22, 22);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setToolTip(QLatin1String(hint));
    // A click leaves the keyboard in the fields; Tab reaches the buttons for a user without a mouse.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QToolButton* NewHelpButton(QWidget* window, int x) {
    QToolButton* b = NewTimerButton(window, "SpeedButton4", QIcon(), x, "Help");
    // A tool button shows its text only because the icon is null; giving it an icon would hide the
    // "?".
    b->setText(QStringLiteral("?"));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette navy = b->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(navy);
    return b;
}

QLineEdit* NewDescriptionEdit(QWidget* window, int y) {
    auto* e = new QLineEdit(window);
    e->setObjectName(QStringLiteral("Edit1"));
    e->setFrame(false);
    // At y 68 the field ends at 84, just inside a window 85 high.
    e->setGeometry(4, y, 178, 16);
    e->setToolTip(QStringLiteral("Description"));
    return e;
}

void AddSayTimeKey(QWidget* window, const std::function<void()>& say) {
    // A line edit takes the plain letter for itself, so the note can still be typed.
    auto* key = new QShortcut(QKeySequence(Qt::Key_S), window);
    key->setObjectName(QStringLiteral("SayTimeKey"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, say);
}

void ShowSayTimeMenu(QWidget* window, const QPoint& at, const std::function<void()>& say) {
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("SayTimeMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* item = menu->addAction(QStringLiteral("&Say Time"));
    item->setObjectName(QStringLiteral("SayTimeItem"));
    item->setShortcut(QKeySequence(Qt::Key_S));
    QObject::connect(item, &QAction::triggered, window, say);
    menu->popup(at);
}

} // namespace mivora
