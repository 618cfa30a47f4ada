// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rules of the one-second tick: the clock reading and its text, the announce decision, the minute
// split for the voice, the width scaling of the clock panel, the fit area, and the title-bar
// decoration of the active window.
#include "base/datetime.h"
#include "base/desktop.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace mivora {

struct ClockReading {
    std::uint16_t Hour = 12;       // 1..12 on the dial
    std::uint16_t Minute = 0;      // 0..59
    std::uint16_t Second = 0;      // 0..59
    std::uint16_t Millisecond = 0; // 0..999
    DateTimeValue NowMinute = 0;   // today at hour:minute:00
};

[[nodiscard]] ClockReading ReadingOf(const QDateTime& now);
// "9:05 AM", "12:00:07 PM", whatever the locale says.
[[nodiscard]] QString ClockTextOf(const QDateTime& now, bool showSec);

// The tick runs just after each second begins, so that the seconds shown (and the analog face's hand)
// change with the true second. Given where in its second a tick landed: 0 when it is on time (early
// in its second), else the milliseconds to wait for the next tick kTickLeadMs into a second.
inline constexpr int kTickLeadMs = 10;
[[nodiscard]] int TickCorrection(int millisecond);

// Whether the table of intervals selects this minute; unknown intervals select none.
[[nodiscard]] bool MinuteIsSpoken(int howOften, int minute);

struct MinuteSplit {
    int Tens = 0; // 0, 20, 30, 40 or 50
    int Ones = 0;
};
[[nodiscard]] MinuteSplit SplitMinute(int minute);

// width * panelHeight / scaleHeight, truncated or rounded half to even.
[[nodiscard]] int ScaleWidth(int width, int panelHeight, int scaleHeight, bool rounded);

// " - 9:05 AM (63%)"; empty when neither option is on.
[[nodiscard]] QString TitleSuffix(bool titleBarClock, bool titleBarRes, const QString& clockText, int res);

// The decoration of another window's title with the time and the free-resources figure. It keeps
// the decorated window's own title and gives it back when the decoration moves on.
class TitleDecoration {
public:
    static constexpr int kMaxTitle = 99;

    // The decoration step of a tick. allWindows: 1 the active window, 2 its owner when it has one.
    void Decorate(Desktop& desktop, int allWindows, const QString& suffix, int resNow);
    // True while a decoration pass would read what the last one read and write nothing: nothing on
    // the desktop, in the mode or in the figure has changed since a pass that found nothing to do.
    [[nodiscard]] bool Settled(Desktop& desktop, int allWindows, int resNow) const;
    // The caption refresh of a tick: writes the new suffix into the current target.
    void Refresh(Desktop& desktop, const QString& suffix, int resNow);
    // Gives the last decorated window its own title back and forgets it.
    void Restore(Desktop& desktop);

    [[nodiscard]] WindowHandle TitleWnd() const { return titleWnd_; }
    [[nodiscard]] const QString& SavedTitle() const { return savedTitle_; }
    [[nodiscard]] const QString& DecoratedTitle() const { return decoratedTitle_; }

private:
    // The title is our decoration, or our decoration with more after it: a title that only adds to
    // ours is another program's decoration (a second clock's, say). Taken for the window's own
    // title, each would decorate the other's every second, for ever.
    [[nodiscard]] bool ShowsDecoration(const QString& title) const;
    // Takes `title` as the window's own and writes the decoration into titleWnd_.
    void TakeUp(Desktop& desktop, const QString& title, const QString& suffix, int resNow);

    // A pass that wrote nothing notes the desktop's generation and its mode: until one of them or
    // the figure changes, another pass would read the same and write nothing again.
    std::uint64_t settledAt_ = 0;
    int settledMode_ = 0;
    WindowHandle titleWnd_ = 0;
    WindowHandle target_ = 0; // this tick's target
    QString savedTitle_;
    QString decoratedTitle_;
    int lastResShown_ = 0;
};

} // namespace mivora
