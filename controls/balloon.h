// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Balloon hints: the program's hints as a speech balloon whose tail touches the pointer, with a
// dithered drop shadow, over a picture of what lies beneath so that the corners and the shadow
// look transparent. The settings are shared by every TBalloonHint and by the hint window; while
// the balloon is active it takes over every tool tip of the application, and when it is switched
// off the platform's tool tips come back.
//
// What lies beneath: where a compositing manager runs, the window has an alpha channel and the
// desktop shows through its transparent pixels; without one, the screen under the window is
// grabbed just before the window is shown.
#include "controls/balloongeom.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class QScreen;

namespace mivora {

// The application's hints, balloon or not: all on or all off ("Show Hints"). Off discards the
// hint on the screen.
void SetApplicationShowHint(bool on);
[[nodiscard]] bool ApplicationShowHint();

// The unit-wide settings behind TBalloonHint's properties.
namespace Balloon {
extern std::int16_t MaxWidth;          // pixels, or a negative divisor of the screen width
extern std::int16_t EffectiveMaxWidth; // pixels
extern TBalloonPosition Position;
extern int ShadowDepth; // 0..16
extern TBalloonShape Shape;
extern bool FirstMoveSeen;
} // namespace Balloon

class TBalloonHint : public QObject {
    Q_OBJECT
public:
    explicit TBalloonHint(QObject* parent = nullptr);

    // Whether the application's hints are balloons. Switching it discards the hint on the screen.
    [[nodiscard]] bool Active() const;
    void SetActive(bool on);
    [[nodiscard]] std::int16_t MaxWidth() const { return Balloon::MaxWidth; }
    // Kept at most the width of the screen that holds the pointer.
    void SetMaxWidth(std::int16_t value);
    [[nodiscard]] TBalloonPosition Position() const { return Balloon::Position; }
    void SetPosition(TBalloonPosition value) { Balloon::Position = value; }
    [[nodiscard]] int ShadowDepth() const { return Balloon::ShadowDepth; }
    // Brought into 0..16.
    void SetShadowDepth(int value);
    [[nodiscard]] TBalloonShape Shape() const { return Balloon::Shape; }
    void SetShape(TBalloonShape value) { Balloon::Shape = value; }
};

// Paints the balloon for `text` over `beneath` (the picture of what lies under the hint window,
// the window's size, in the screen's pixels where it has a device pixel ratio): the shadow darkens
// every other pixel of what lies under the balloon's outline moved down and right by shadowDepth,
// the body and tail are filled and outlined, and every other pixel is left as it was.
[[nodiscard]] QImage ComposeBalloon(const QImage& beneath, const QString& text, const QFont& font,
                                    int shadowDepth, TBalloonShape shape, TBalloonPosition orientation,
                                    const QColor& fill, const QColor& outline, const QColor& textColor);

// The hint window: frameless, always on top, never activated, transparent for the mouse.
class TBalloonHintWindow : public QWidget {
    Q_OBJECT
public:
    TBalloonHintWindow();

    // Shows `text` in a balloon at the pointer, `pointer` in global coordinates.
    void ActivateHint(QPoint pointer, const QString& text);
    // Hides the window (the hint ends).
    void CancelHint();
    [[nodiscard]] TBalloonPosition Orientation() const { return Orientation_; }
    [[nodiscard]] QString Caption() const { return caption_; }
    // The size the window takes for the current caption with the pointer at `pointer`.
    [[nodiscard]] QSize FitToText(QPoint pointer) const;
    // Between hiding one balloon and reading the screen for the next.
    [[nodiscard]] bool Repainting() const { return repainting_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void HideTimerTimeout();
    // Lets the program's windows paint again what a balloon just hidden covered, before the
    // screen is read.
    void LetWindowsRepaint(QScreen* screen);

    TBalloonPosition Orientation_ = TBalloonPosition::bpAboveRight;
    QString caption_;
    QImage beneath_; // what the screen showed under the window; null where a compositor shows it
    QRect shownAt_;  // where the last balloon was shown, until the next hint's picture is taken
    bool repainting_ = false;
    QTimer* hideTimer_ = nullptr;
};

// The window that shows the current balloon hint, if one has been made.
[[nodiscard]] TBalloonHintWindow* CurrentBalloonWindow();

} // namespace mivora
