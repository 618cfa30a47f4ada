/*
 * Shows the bundled HTML help in one shared dialog and ties F1 to topic numbers. A control carries
 * its topic as a dynamic property, and F1 looks the topic up from whatever widget has the focus.
 * Both ways of opening the help go through one function, which reuses the dialog while it exists.
 */
#include "help.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace mivora {
namespace {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Mivora Help"));
        // Closing deletes the dialog, which clears the QPointer, so a later Open builds a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        resize(520, 420);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        browser_ = new QTextBrowser(this);
        browser_->setOpenExternalLinks(true);
        layout->addWidget(browser_);
        browser_->setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
    }
    void ShowTopic(int topic)
    {
        const QString anchor = QStringLiteral("topic-%1").arg(topic);
        const QUrl url(QStringLiteral("qrc:/help/index.html#") + anchor);
        browser_->setSource(url);
        browser_->scrollToAnchor(anchor);
    }

private:
    QTextBrowser* browser_ = nullptr;
};

QPointer<HelpWindow> window;
const char* const kHelpProperty = "helpContext";

HelpWindow* Open(QWidget* parent)
{
    // The parent counts only for the call that creates the dialog; a later caller's is ignored
    // while it exists.
    if (!window)
        window = new HelpWindow(parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace

void OpenHelpContents(QWidget* parent) { Open(parent)->ShowTopic(0); }

void OpenHelpTopic(int topic, QWidget* parent) { Open(parent)->ShowTopic(topic); }

void SetHelpContext(QWidget* control, int topic) { control->setProperty(kHelpProperty, topic); }

int HelpContextOf(const QWidget* control, int windowTopic)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHelpProperty);
        // A topic of 0 that was set still ends the climb; only an unset property is passed over.
        if (v.isValid())
            return v.toInt();
        // The window itself has been asked by now; going on would pick up the topic of a dialog's
        // owner.
        if (w->isWindow())
            break;
    }
    return windowTopic;
}

void InstallHelpKey(QWidget* window, int windowTopic)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(key, &QShortcut::activated, window, [window, windowTopic] {
        OpenHelpTopic(HelpContextOf(QApplication::focusWidget(), windowTopic), window);
    });
}

} // namespace mivora

#include "help.moc"
