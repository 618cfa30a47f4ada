// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help.h"

#include "help/helpbook.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace mivora {
namespace {

// Shows the help book in a window that is built on the first request and used again while it
// exists. Open finds or builds it and brings it to the front, then ShowUrl moves its browser to a
// page; the contents button and the result list go through ShowUrl too. F1 starts from a topic
// number, kept as a dynamic property on the focused widget or one around it, which OpenHelpTopic
// turns into an address. Closing the window deletes it and clears the guarded pointer, so the next
// request builds a new one.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    HelpWindow() {
        setObjectName(QStringLiteral("HelpWindow"));
        setWindowTitle(QStringLiteral("Mivora Help"));
        setAttribute(Qt::WA_DeleteOnClose);
        resize(640, 480);
        // A small screen, or a large scale, keeps the whole window on the screen.
        if (const QScreen* s = screen())
            resize(size().boundedTo(s->availableGeometry().size() * 9 / 10));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        auto* bar = new QHBoxLayout;
        BackBtn = Button("BackBtn", QStringLiteral("&Back"), QStyle::SP_ArrowBack);
        ForwardBtn = Button("ForwardBtn", QStringLiteral("&Forward"), QStyle::SP_ArrowForward);
        ContentsBtn = Button("ContentsBtn", QStringLiteral("&Contents"), QStyle::SP_DirHomeIcon);
        SearchEdit = new QLineEdit(this);
        SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
        SearchEdit->setPlaceholderText(QStringLiteral("Search"));
        SearchEdit->setClearButtonEnabled(true);
        bar->addWidget(BackBtn);
        bar->addWidget(ForwardBtn);
        bar->addWidget(ContentsBtn);
        bar->addWidget(SearchEdit, 1);
        layout->addLayout(bar);
        auto* split = new QSplitter(this);
        Results = new QListWidget(split);
        Results->setObjectName(QStringLiteral("Results"));
        // Hidden until a search holds some text, so the browser has the full width at first.
        Results->hide();
        Browser = new QTextBrowser(split);
        Browser->setObjectName(QStringLiteral("Browser"));
        Browser->setOpenExternalLinks(true);
        // The order of construction is the order in the splitter: the list is 0 and the browser 1,
        // so extra width goes to the browser.
        split->setStretchFactor(1, 3);
        split->setSizes({180, 460});
        layout->addWidget(split, 1);
        // There is no history yet; from here on the browser's two availability signals switch
        // these buttons.
        BackBtn->setEnabled(false);
        ForwardBtn->setEnabled(false);
        connect(BackBtn, &QToolButton::clicked, Browser, &QTextBrowser::backward);
        connect(ForwardBtn, &QToolButton::clicked, Browser, &QTextBrowser::forward);
        connect(ContentsBtn, &QToolButton::clicked, this, &HelpWindow::ContentsBtnClick);
        connect(Browser, &QTextBrowser::backwardAvailable, BackBtn, &QToolButton::setEnabled);
        connect(Browser, &QTextBrowser::forwardAvailable, ForwardBtn, &QToolButton::setEnabled);
        connect(SearchEdit, &QLineEdit::textChanged, this, &HelpWindow::SearchEditChange);
        connect(Results, &QListWidget::itemActivated, this, &HelpWindow::ResultsClick);
        // Where one click also activates an item, both signals arrive; the second finds the source
        // unchanged in ShowUrl and adds no history entry.
        connect(Results, &QListWidget::itemClicked, this, &HelpWindow::ResultsClick);
        auto* find = new QShortcut(QKeySequence::Find, this);
        connect(find, &QShortcut::activated, SearchEdit, qOverload<>(&QLineEdit::setFocus));
    }
    void ShowUrl(const QUrl& url) {
        if (url.isEmpty())
            return;
        if (Browser->source() != url)
            Browser->setSource(url);
        // Runs even when the source was already this address, so asking again for a topic brings
        // its heading back into view after the reader has scrolled away.
        if (url.hasFragment())
            Browser->scrollToAnchor(url.fragment());
    }
    [[nodiscard]] QUrl Shown() const { return Browser->source(); }

private:
    QToolButton* Button(const char* name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    }
    void ContentsBtnClick() { ShowUrl(HelpContentsUrl()); }
    void SearchEditChange(const QString& text) {
        Results->clear();
        for (const HelpSection& s : SearchHelp(HelpBook(), text)) {
            auto* item = new QListWidgetItem(s.Title, Results);
            item->setData(Qt::UserRole, s.Url());
        }
        // Must come before the test below, which reads the visibility set here to tell a search
        // without hits from a blank one.
        Results->setVisible(!text.trimmed().isEmpty());
        if (Results->count() == 0 && Results->isVisible())
            new QListWidgetItem(QStringLiteral("Nothing found"), Results);
    }
    void ResultsClick(QListWidgetItem* item) {
        // The "Nothing found" line carries no address, so a click on it reads an empty one and
        // does nothing.
        const QUrl url = item->data(Qt::UserRole).toUrl();
        if (!url.isEmpty())
            ShowUrl(url);
    }

    QToolButton* BackBtn = nullptr;
    QToolButton* ForwardBtn = nullptr;
    QToolButton* ContentsBtn = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QListWidget* Results = nullptr;
    QTextBrowser* Browser = nullptr;
};

QPointer<HelpWindow> window;
const char* const kHelpProperty = "helpContext";

HelpWindow* Open() {
    // Nobody's child: it lives on when the window that opened it closes, until the user closes it.
    if (!window)
        window = new HelpWindow();
    // A modal window (Program Options, the colour dialog over it) blocks every window that is not
    // its own; the help is made its transient, which the modal window lets the user work in. Qt
    // forgets a transient parent that is destroyed.
    window->winId();
    const QWidget* modal = QApplication::activeModalWidget();
    // The winId() call above creates the native window; before the first show windowHandle() would
    // otherwise be null. Without a modal window the parent is set to null, which also drops the
    // one from an earlier request.
    window->windowHandle()->setTransientParent(modal && modal != window ? modal->windowHandle() : nullptr);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace

void OpenHelpContents(QWidget* /*opener*/) {
    Open()->ShowUrl(HelpContentsUrl());
}

void OpenHelpTopic(int topic, QWidget* /*opener*/) {
    const QUrl url = HelpTopicUrl(topic);
    // The fallback is made here because ShowUrl ignores an empty address, which would leave a new
    // window blank.
    Open()->ShowUrl(url.isEmpty() ? HelpContentsUrl() : url);
}

QUrl ShownHelpPage() {
    return window ? window->Shown() : QUrl();
}

void SetHelpContext(QWidget* control, int topic) {
    control->setProperty(kHelpProperty, topic);
}

// Climbs from the control through its parents, and the first property found wins, even a topic of
// 0, since validity is tested and not the value. With 26 set on a group box, an edit inside it
// without a topic gives 26. The window's own property is still read before the climb stops there,
// so a dialog does not pick up topics from the window that owns it. A null control gives
// windowTopic.
int HelpContextOf(const QWidget* control, int windowTopic) {
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHelpProperty);
        if (v.isValid())
            return v.toInt();
        if (w->isWindow())
            break;
    }
    return windowTopic;
}

void InstallHelpKey(QWidget* window, int windowTopic) {
    InstallHelpKey(window, [windowTopic] { return windowTopic; });
}

void InstallHelpKey(QWidget* window, std::function<int()> windowTopic) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    // Here window is the parameter, which hides the file's pointer to the help window. As parent
    // of the shortcut and context of the connection it outlives both, so the captured pointer
    // stays valid whenever this runs.
    QObject::connect(key, &QShortcut::activated, window, [window, windowTopic = std::move(windowTopic)] {
        OpenHelpTopic(HelpContextOf(QApplication::focusWidget(), windowTopic()), window);
    });
}

} // namespace mivora

#include "help.moc"
