// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An analog clock face that keeps itself current: its own timer reads the clock every Interval
// milliseconds, or, with Interval 0, an owner that ticks anyway hands it the time (Advance). The
// dial and the hour and minute hands are drawn into an off-screen picture, in device pixels, that
// is redrawn only when the hands or the look change. A second picture holds what the screen shows:
// that one with the seconds hand laid on by exclusive-or. Each second the pixels of the old hand
// are taken back from the first picture, the new hand's laid on, and one rectangle over both is
// copied to the screen. Where the window system lets the face draw on a window of its own
// (base/windowsurface.h), that copy is no repaint at all: the pixels the two hands change are
// exclusive-or'ed on the window in one request, and the toolkit's backing store is left out.
#include "controls/anaclockgeom.h"
#include "controls/syscolors.h"

#include "controls/graphiccontrol.h"
#include <QColor>
#include <QImage>
#include <QTime>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QTimer;
class QDragMoveEvent;
class QDropEvent;

namespace mivora {

class WindowSurface;

enum TAnalogClockShape : std::uint8_t { csCircle = 0, csSquare = 1 };

class TAnalogClock : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(int FaceColor READ FaceColor WRITE SetFaceColor)
    Q_PROPERTY(int HandsColor READ HandsColor WRITE SetHandsColor)
    Q_PROPERTY(int OutlineColor READ OutlineColor WRITE SetOutlineColor)
    Q_PROPERTY(int SecHandColor READ SecHandColor WRITE SetSecHandColor)
    Q_PROPERTY(int TickColor READ TickColor WRITE SetTickColor)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(bool ShowSeconds READ ShowSeconds WRITE SetShowSeconds)

public:
    explicit TAnalogClock(QWidget* owner = nullptr);
    ~TAnalogClock() override;
    // The face's own window is made here, the first time it is shown.
    void setVisible(bool visible) override;

    [[nodiscard]] TColor BackColor() const { return FBackColor; }
    [[nodiscard]] TColor FaceColor() const { return FFaceColor; }
    [[nodiscard]] TColor HandsColor() const { return FHandsColor; }
    [[nodiscard]] TColor OutlineColor() const { return FOutlineColor; }
    [[nodiscard]] TColor SecHandColor() const { return FSecHandColor; }
    [[nodiscard]] TColor TickColor() const { return FTickColor; }
    [[nodiscard]] TAnalogClockShape Shape() const { return FShape; }
    [[nodiscard]] bool ShowSeconds() const { return FShowSeconds; }
    // Milliseconds; 0 keeps the timer stopped.
    [[nodiscard]] std::uint16_t Interval() const { return FInterval; }

    // Each repaints the whole control when the value changes.
    void SetBackColor(TColor value);
    void SetFaceColor(TColor value);
    void SetHandsColor(TColor value);
    void SetOutlineColor(TColor value);
    void SetSecHandColor(TColor value);
    void SetTickColor(TColor value);
    void SetShape(TAnalogClockShape value);
    void SetShowSeconds(bool value);
    // Retimes the timer; no repaint.
    void SetInterval(std::uint16_t value);
    // One tick at `now`, as the timer makes it: moves the seconds hand, or at second 0 the others.
    void Advance(QTime now);

    // Set by the last full paint; all 0 before it.
    [[nodiscard]] int CenterX() const { return Face.CenterX; }
    [[nodiscard]] int CenterY() const { return Face.CenterY; }
    [[nodiscard]] int MarkRadius() const { return Face.MarkRadius; }
    // The second at which the seconds hand stands (or is about to be painted), -1 for none.
    [[nodiscard]] int LastSecond() const { return FLastSecond; }

    [[nodiscard]] QSize sizeHint() const override { return {60, 60}; }
    // None while the face draws on its own window: what the toolkit would paint with.
    [[nodiscard]] QPaintEngine* paintEngine() const override;

Q_SIGNALS:
    // Only when drops are accepted (setAcceptDrops).
    void OnDragOver(QDragMoveEvent* event);
    void OnDragDrop(QDropEvent* event);
    // After every tick of the control's timer.
    void OnTimer(mivora::TAnalogClock* sender);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ClockTimerTimer();
    void ReadTime(QTime now);
    void SwitchTimer();
    void ChangeLook(TColor& field, TColor value);
    void ShowSecond(int second);
    // Second 0 on the face's own window: the hands redrawn and put out only where they move;
    // false where the whole face is to be repainted instead.
    [[nodiscard]] bool MoveHands();
    void DrawFace(QPainter& canvas);
    void DrawHands(QPainter& canvas) const;
    void DrawSecondsHand(QPainter& canvas, int second) const;
    // What the seconds hand's pixels are exclusive-or'ed with.
    [[nodiscard]] QColor HandXorColor() const;
    // Whether FacePicture shows the look, the size, the scale and the hands of now.
    [[nodiscard]] bool PicturesCurrent() const;
    void RebuildPictures();
    // Lays the seconds hand of this second (-1: none) onto the shown picture in place of the last.
    void LayHand(int second);
    [[nodiscard]] const std::vector<int>& HandPixels(int second);
    // The face on its own window: each rectangle of the region from the shown picture.
    void PutOnWindow(const QRegion& region);

    QTimer* ClockTimer = nullptr;
    TColor FBackColor = clBtnFace;
    TColor FFaceColor = clWindow;
    TColor FHandsColor = clActiveCaption;
    TColor FOutlineColor = clWindowFrame;
    TColor FSecHandColor = clWindowFrame;
    TColor FTickColor = clWindowFrame;
    TAnalogClockShape FShape = csCircle;
    bool FShowSeconds = true;
    std::uint16_t FInterval = 100;

    FaceLayout Face;
    int FLastSecond = -1;
    // The time the timer last read; paints draw this, never the clock itself.
    int FHour = 0, FMinute = 0, FSecond = 0;
    QImage FacePicture;  // dial and hour and minute hands
    QImage ShownPicture; // the same with the seconds hand
    bool FacePictureStale = true;
    int FPictureHour = -1, FPictureMinute = -1; // the hands FacePicture shows
    int FShownHand = -1;                        // the seconds hand on ShownPicture, -1 for none
    quint32 FHandXor = 0;
    // Per second, the pixels of ShownPicture the hand's exclusive-or changes (drawn once by the
    // painter: exactly its pixels at this size and scale), offsets into the picture's rows.
    std::array<std::vector<int>, 60> FHandPixels;
    std::array<bool, 60> FHandPixelsKnown{};
    // The same pixels in runs along the rows, for the window system.
    std::array<std::vector<QRect>, 60> FHandRuns;
    std::vector<QRect> FMoveRuns;
    // Set while the face may draw on a window of its own; FSurface is that window's, once asked.
    bool FDirect = false;
    std::unique_ptr<WindowSurface> FSurface;
};

} // namespace mivora
