#include "help.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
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

HelpWindow* Open(QWidget* parent)
{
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

} // namespace mivora

#include "help.moc"
