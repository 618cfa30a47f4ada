// SPDX-License-Identifier: GPL-3.0-or-later
#include "balloon.h"

#include "base/desktop.h"
#include "controls/syscolors.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

namespace mivora {

namespace Balloon {
std::int16_t MaxWidth = -4;
std::int16_t EffectiveMaxWidth = 0;
TBalloonPosition Position = TBalloonPosition::bpAboveRight;
int ShadowDepth = 8;
TBalloonShape Shape = TBalloonShape::bsRoundRect;
bool FirstMoveSeen = false;
} // namespace Balloon

namespace {

// The hint window class of the application: the balloon from the start, until a component says otherwise.
bool balloonClass = true;
bool showHint = true;
QPointer<TBalloonHintWindow> hintWindow;
// The balloon is up: the filter watches the mouse for the moves and clicks that end it.
bool watching = false;

// A balloon stays up at most this long when the mouse does not end it, as a tool tip does.
constexpr int kHideAfterMs = 10000;

QScreen* ScreenAt(QPoint p) {
    QScreen* s = QGuiApplication::screenAt(p);
    return s ? s : QGuiApplication::primaryScreen();
}

// Sees every event of the application before its receiver: the tool tips, and while a balloon is
// up, the mouse.
class HintFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType())
            return ToolTip(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
        // The window gets each mouse event before the widget under it: counting it there counts it once.
        if (watching && watched->isWindowType())
            Mouse(event);
        return QObject::eventFilter(watched, event);
    }

private:
    static bool ToolTip(QWidget* w, QHelpEvent* e) {
        if (!showHint)
            return true;
        if (!balloonClass)
            return false;
        // A widget without a hint of its own passes the event on to the one around it.
        const QString text = w->toolTip();
        if (text.isEmpty())
            return false;
        if (!hintWindow)
            hintWindow = new TBalloonHintWindow;
        if (hintWindow->Repainting())
            return true;
        // Qt asks again while the pointer rests: the balloon already up for this hint stays as it
        // is, its count of mouse moves included, or a second move would never end it.
        if (hintWindow->isVisible() && hintWindow->Caption() == text)
            return true;
        hintWindow->ActivateHint(e->globalPos(), text);
        return true;
    }
    static void Mouse(QEvent* event) {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (!Balloon::FirstMoveSeen) {
                Balloon::FirstMoveSeen = true;
                return;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            break;
        default:
            return;
        }
        if (hintWindow)
            hintWindow->CancelHint();
    }
};

void InstallFilter() {
    static HintFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new HintFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

void CancelHints() {
    if (hintWindow)
        hintWindow->CancelHint();
    QToolTip::hideText();
}

void SetHintClass(bool on) {
    const bool remembered = showHint;
    SetApplicationShowHint(false);
    balloonClass = on;
    SetApplicationShowHint(remembered);
}

void DrawBalloon(QPainter& p, const BalloonGeometry& g, int d, TBalloonShape shape, const QColor& fill,
                 const QColor& outline) {
    const Edges body = g.Body.Offset(d, d);
    p.save();
    // A line of the window's pixels covers the pixel right of and below it; where the screen has
    // more pixels to each, the line runs through the middle of the window's pixel to cover it whole.
    if (p.device()->devicePixelRatio() > 1)
        p.translate(0.5, 0.5);
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    // An outlined rectangle covers its edges' pixels and nothing to the right or below.
    const QRectF r(body.Left, body.Top, body.Width() - 1, body.Height() - 1);
    if (shape == TBalloonShape::bsRectangle)
        p.drawRect(r);
    else
        p.drawRoundedRect(r, 10, 10);
    QPolygon tail;
    for (const QPoint& t : g.Tail)
        tail << t + QPoint(d, d);
    p.drawPolygon(tail);
    p.restore();
    const Edges j = g.Joint.Offset(d, d);
    p.fillRect(QRect(j.Left, j.Top, j.Width(), j.Height()), fill);
}

} // namespace

void SetApplicationShowHint(bool on) {
    InstallFilter();
    showHint = on;
    if (!on)
        CancelHints();
}

bool ApplicationShowHint() {
    return showHint;
}

TBalloonHintWindow* CurrentBalloonWindow() {
    return hintWindow;
}

TBalloonHint::TBalloonHint(QObject* parent) : QObject(parent) {
    InstallFilter();
    Balloon::Shape = TBalloonShape::bsRoundRect;
}

bool TBalloonHint::Active() const {
    return balloonClass;
}

void TBalloonHint::SetActive(bool on) {
    if (on != Active())
        SetHintClass(on);
}

void TBalloonHint::SetMaxWidth(std::int16_t value) {
    const int screenWidth = ScreenAt(QCursor::pos())->geometry().width();
    Balloon::MaxWidth = std::int16_t(StoredMaxWidth(value, screenWidth));
    Balloon::EffectiveMaxWidth = std::int16_t(EffectiveMaxWidthOf(Balloon::MaxWidth, screenWidth));
}

void TBalloonHint::SetShadowDepth(int value) {
    Balloon::ShadowDepth = std::clamp(value, 0, kMaxShadowDepth);
}

QImage ComposeBalloon(const QImage& beneath, const QString& text, const QFont& font, int shadowDepth,
                      TBalloonShape shape, TBalloonPosition orientation, const QColor& fill,
                      const QColor& outline, const QColor& textColor) {
    // The balloon is laid out in the window's pixels and drawn in the screen's: a picture of the
    // screen at 200 % has two of them to each.
    const qreal ratio = beneath.devicePixelRatio();
    const QSize size = beneath.deviceIndependentSize().toSize();
    const BalloonGeometry g = BalloonGeometryOf(size, shadowDepth, orientation);
    QImage back = beneath.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (shadowDepth > 0) {
        // Where the balloon or its shadow lies, every other pixel of what lies beneath turns black;
        // the pattern keeps the window's pixels, so it looks alike at any scale.
        QImage mask(beneath.size(), QImage::Format_RGB32);
        mask.setDevicePixelRatio(ratio);
        mask.fill(Qt::white);
        {
            QPainter m(&mask);
            DrawBalloon(m, g, 0, shape, Qt::black, Qt::black);
            DrawBalloon(m, g, shadowDepth, shape, Qt::black, Qt::black);
        }
        const QRgb black = qRgb(0, 0, 0);
        for (int y = 0; y < mask.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(back.scanLine(y));
            const int py = int(y / ratio) % 8;
            for (int x = 0; x < mask.width(); ++x)
                if (qRed(in[x]) == 0 && ShadowPatternBlack(int(x / ratio) % 8, py))
                    out[x] = black;
        }
    }
    QPainter p(&back);
    DrawBalloon(p, g, 0, shape, fill, outline);
    p.setFont(font);
    p.setPen(textColor);
    p.setBrush(Qt::NoBrush);
    p.drawText(QRect(g.Text.Left, g.Text.Top, g.Text.Width(), g.Text.Height()), Qt::TextWordWrap, text);
    return back;
}

TBalloonHintWindow::TBalloonHintWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("BalloonHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Nothing is erased: paintEvent covers every pixel with the composed picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFont(QToolTip::font());
    hideTimer_ = new QTimer(this);
    hideTimer_->setSingleShot(true);
    connect(hideTimer_, &QTimer::timeout, this, &TBalloonHintWindow::HideTimerTimeout);
}

QSize TBalloonHintWindow::FitToText(QPoint pointer) const {
    const QRect screen = ScreenAt(pointer)->geometry();
    const int effective = EffectiveMaxWidthOf(Balloon::MaxWidth, screen.width());
    const int wrap = WrapWidth(effective, Balloon::ShadowDepth, pointer.x(), screen.x(), screen.width());
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, wrap, 0), Qt::TextWordWrap, caption_);
    return BalloonSize(text.size(), Balloon::ShadowDepth);
}

void TBalloonHintWindow::ActivateHint(QPoint pointer, const QString& text) {
    caption_ = text;
    const QSize size = FitToText(pointer);
    QScreen* screen = ScreenAt(pointer);
    const BalloonPlace place = PlaceBalloon(size, pointer, screen->geometry(), Balloon::Position);
    Orientation_ = place.Orientation;
    // A renewed hint must not find the old balloon in its picture of the screen.
    if (isVisible())
        hide();
    const QRect uncovered = shownAt_ & QRect(place.TopLeft, size);
    shownAt_ = QRect();
    // The window's visual is fixed when it is first shown: one with an alpha channel where a
    // compositor runs then, else the picture of the screen is taken for every hint.
    if (!testAttribute(Qt::WA_WState_Created))
        setAttribute(Qt::WA_TranslucentBackground, TheDesktop().CompositorRunning());
    // At the screen's pixels: the picture of the screen comes so, and the balloon is drawn so.
    const qreal ratio = screen->devicePixelRatio();
    const auto blank = [&](const QColor& colour) {
        QImage image(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(colour);
        return image;
    };
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        beneath_ = blank(Qt::transparent);
    } else {
        if (!uncovered.isEmpty())
            LetWindowsRepaint(screen);
        const QPoint at = place.TopLeft - screen->geometry().topLeft();
        beneath_ = screen->grabWindow(0, at.x(), at.y(), size.width(), size.height()).toImage();
        if (beneath_.deviceIndependentSize().toSize() != size)
            beneath_ = blank(QToolTip::palette().color(QPalette::ToolTipBase));
    }
    setGeometry(QRect(place.TopLeft, size));
    shownAt_ = geometry();
    show();
    update();
    Balloon::FirstMoveSeen = false;
    watching = true;
    hideTimer_->start(kHideAfterMs);
}

void TBalloonHintWindow::LetWindowsRepaint(QScreen* screen) {
    // A hidden window leaves its pixels on the screen until the windows under it paint that place
    // again, which they do when the window system's exposures reach them. A request the server
    // answers (a pixel of the screen) brings every exposure it sent before the answer; ours are
    // handled here, and their pixels reach the screen before it is read, on the same connection.
    // What else comes in waits: the mouse, and a hint of another control (see ToolTip).
    repainting_ = true;
    (void)screen->grabWindow(0, 0, 0, 1, 1);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repainting_ = false;
}

void TBalloonHintWindow::CancelHint() {
    hide();
}

void TBalloonHintWindow::HideTimerTimeout() {
    CancelHint();
}

void TBalloonHintWindow::hideEvent(QHideEvent* event) {
    watching = false;
    hideTimer_->stop();
    QWidget::hideEvent(event);
}

void TBalloonHintWindow::paintEvent(QPaintEvent*) {
    if (beneath_.deviceIndependentSize().toSize() != size())
        return;
    const QPalette palette = QToolTip::palette();
    const QImage picture = ComposeBalloon(beneath_, caption_, font(), Balloon::ShadowDepth, Balloon::Shape,
                                          Orientation_, palette.color(QPalette::ToolTipBase),
                                          ToQColor(clWindowFrame), palette.color(QPalette::ToolTipText));
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture);
}

} // namespace mivora

#include "balloon.moc"
