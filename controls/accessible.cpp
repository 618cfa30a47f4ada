// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible.h"

#include "controls/accessiblenames.h"
#include "controls/graphiccontrol.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace mivora {
namespace {

// Set on a control whose name this unit gave, so that a later hint renames it and a name the
// form set itself is never touched.
constexpr char kGivenName[] = "mivoraGivenName";

bool TakesText(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

bool HasWords(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// What a sighted user reads as the box's label: the label whose buddy it is, else the nearest
// label (or the caption of a radio button or check box) among its siblings that ends just left
// of it on its row, else a label just above it.
QString LabelOf(const QWidget* box) {
    const QWidget* parent = box->parentWidget();
    if (!parent)
        return {};
    const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* w : siblings)
        if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy() == box)
            return SpokenCaption(l->text());
    const QRect b = box->geometry();
    QString best;
    int bestDistance = INT_MAX;
    for (const QWidget* w : siblings) {
        QString text;
        QRect r = w->geometry();
        bool above = false;
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->buddy() || l->textFormat() == Qt::RichText)
                continue;
            text = l->text();
            // A label placed by its corner keeps its default size: its text is what counts.
            r.setHeight(std::min(r.height(), l->sizeHint().height()));
            above = true;
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w);
                   button && button->isCheckable() && w != box) {
            text = button->text();
        } else {
            continue;
        }
        text = SpokenCaption(text);
        if (!HasWords(text))
            continue;
        int distance = INT_MAX;
        const bool sameRow = r.top() < b.bottom() && r.bottom() > b.top();
        const bool sameColumn = r.left() < b.right() && r.right() > b.left();
        if (sameRow && r.right() <= b.left() + 4 && b.left() - r.right() < 120)
            distance = b.left() - r.right();
        else if (above && sameColumn && r.bottom() <= b.top() + 4 && b.top() - r.bottom() < 24)
            distance = 1000 + b.top() - r.bottom(); // a label beside the box comes first
        if (distance < bestDistance) {
            bestDistance = distance;
            best = text;
        }
    }
    return best;
}

QString HintOf(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w); e && e->toolTip().isEmpty())
        return e->placeholderText();
    return w->toolTip();
}

bool ReadOnlyText(const QWidget* w) {
    if (const auto* e = qobject_cast<const QTextEdit*>(w))
        return e->isReadOnly();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->isReadOnly();
    return false;
}

QString NameFor(QWidget* w) {
    QWidget* parent = w->parentWidget();
    // The parts Qt builds into a control: the line of a spin box or an editable combo box reads as
    // the control, a line edit's clear button says what it does.
    if (parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) &&
        qobject_cast<QLineEdit*>(w)) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(parent);
        return a ? a->text(QAccessible::Name) : QString();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (parent && qobject_cast<QLineEdit*>(parent) && b->text().isEmpty() && b->toolTip().isEmpty())
            return QStringLiteral("Clear");
        const QString name = SpokenControlName(b->text(), b->toolTip());
        // Qt reads a caption in words itself, and follows it when it changes.
        return name == SpokenCaption(b->text()) ? QString() : name;
    }
    if (!TakesText(w))
        return {};
    QString name = LabelOf(w);
    if (name.isEmpty())
        name = SpokenControlName(QString(), HintOf(w));
    // A message shown in a box of its own is the window's text.
    if (name.isEmpty() && ReadOnlyText(w))
        name = SpokenCaption(w->window()->windowTitle());
    return name;
}

void NameControl(QWidget* w) {
    const bool given = w->property(kGivenName).toBool();
    if (!given && !w->accessibleName().isEmpty())
        return;
    const QString name = NameFor(w);
    if (name.isEmpty() && !given)
        return;
    w->setProperty(kGivenName, !name.isEmpty());
    w->setAccessibleName(name);
}

// A painted control reads as the text it shows.
class ReadoutAccessible final : public QAccessibleWidget {
public:
    explicit ReadoutAccessible(TGraphicControl* control)
        : QAccessibleWidget(control, QAccessible::StaticText) {}
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString set = widget()->accessibleName();
            return set.isEmpty() ? static_cast<const TGraphicControl*>(widget())->ReadoutText() : set;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ReadoutFactory(const QString&, QObject* object) {
    if (auto* control = qobject_cast<TGraphicControl*>(object))
        return new ReadoutAccessible(control);
    return nullptr;
}

class Namer final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::ToolTipChange) {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                // After the window's own show handler, which may still fill in its labels.
                if (event->type() == QEvent::Show && w->isWindow())
                    QTimer::singleShot(0, w, [w] { NameControls(w); });
                else if (event->type() == QEvent::ToolTipChange && w->property(kGivenName).toBool())
                    NameControl(w);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void NameControls(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>())
        NameControl(w);
}

void InstallAccessibleNames() {
    QAccessible::installFactory(ReadoutFactory);
    qApp->installEventFilter(new Namer(qApp));
}

} // namespace mivora

#include "accessible.moc"
