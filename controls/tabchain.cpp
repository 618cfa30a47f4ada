// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/tabchain.h"

#include "controls/readingorder.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

namespace mivora {
namespace {

// The whole TabFocus mask is compared, so wider policies such as StrongFocus pass and ClickFocus
// does not. A widget with a focus proxy hands its focus on and is no stop itself.
bool TakesTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

bool HasStops(const QWidget* container);

// A control Tab stops at (a notebook by its tabs), or a container holding some.
bool Counts(const QWidget* w) {
    // A dialog parented to this window is a direct child too, but keeps a Tab chain of its own.
    if (w->isWindow())
        return false;
    return TakesTab(w) || qobject_cast<const QTabWidget*>(w) || HasStops(w);
}

// Recurses through Counts and ends at the first stop found, so a container of nothing but labels
// is left out of the reading order.
bool HasStops(const QWidget* container) {
    for (const QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (Counts(w))
            return true;
    return false;
}

// Appends the stops below `container` depth first. `children` and `places` grow together, because
// ReadingOrder answers with indices that must fit both.
void Collect(QWidget* container, QList<QWidget*>& out) {
    QList<QWidget*> children;
    QList<QRect> places;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (Counts(w)) {
            children.append(w);
            // Geometry is relative to the parent, so only siblings can be compared; that is why
            // each container is ordered by itself.
            places.append(w->geometry());
        }
    for (const int i : ReadingOrder(places)) {
        QWidget* w = children[i];
        if (auto* notebook = qobject_cast<QTabWidget*>(w)) {
            // Its tabs, then the controls of its pages (only the page shown is reached).
            out.append(notebook);
            for (int page = 0; page < notebook->count(); ++page)
                Collect(notebook->widget(page), out);
        } else if (TakesTab(w)) {
            // A control of its own making (a spin box, a list) keeps its insides.
            out.append(w);
        } else {
            // A plain container is not a stop: its contents take its place in the order.
            Collect(w, out);
        }
    }
}

void Chain(QWidget* window) {
    const QList<QWidget*> stops = TabStopsByLayout(window);
    // Linked pair by pair from the front, so each call extends the chain the previous one built:
    // a-b, then b-c. Fewer than two stops change nothing.
    for (qsizetype i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
}

// Waits for the window's first Show event, chains once and then deletes itself. As a child of the
// window it also goes away with one that is never shown.
class ChainOnShow final : public QObject {
    Q_OBJECT
public:
    explicit ChainOnShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            // Removed before chaining, so a later show does not chain again. The object is still
            // running its own filter here, hence deleteLater instead of delete.
            watched->removeEventFilter(this);
            Chain(static_cast<QWidget*>(watched));
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

class WindowKeys final : public QObject {
    Q_OBJECT
public:
    WindowKeys(QWidget* window, QAbstractButton* enter, QAbstractButton* escape)
        : QObject(window), enter_(enter), escape_(escape) {
        window->installEventFilter(this);
    }

protected:
    // Sees a key the window itself gets: one the focused control left, or pressed with no
    // control focused.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != parent())
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, so that one is masked out. With Shift,
        // Ctrl or Alt, or while the key repeats, the press goes on to the window.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return QObject::eventFilter(watched, event);
        QAbstractButton* press = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            press = enter_;
        else if (key->key() == Qt::Key_Escape)
            press = escape_;
        // A button that is gone, hidden or disabled leaves the key to the window's own handling.
        if (!press || !press->isVisible() || !press->isEnabled())
            return QObject::eventFilter(watched, event);
        // The click follows a moment later, after the button has been shown pressed; returning
        // true keeps the window from handling the key as well.
        press->animateClick();
        return true;
    }

private:
    // Guarded pointers turn null when a button is destroyed before the window.
    QPointer<QAbstractButton> enter_;
    QPointer<QAbstractButton> escape_;
};

} // namespace

QList<QWidget*> TabStopsByLayout(QWidget* window) {
    QList<QWidget*> out;
    Collect(window, out);
    return out;
}

void ChainTabsByLayout(QWidget* window) {
    if (window->isVisible())
        Chain(window);
    else
        new ChainOnShow(window);
}

void SetWindowKeys(QWidget* window, QAbstractButton* enter, QAbstractButton* escape) {
    // The window owns the filter as its parent, so nothing needs to keep the pointer.
    new WindowKeys(window, enter, escape);
}

} // namespace mivora

#include "tabchain.moc"
