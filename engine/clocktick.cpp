// SPDX-License-Identifier: GPL-3.0-or-later
#include "clocktick.h"

#include <cmath>

namespace mivora {

int TickCorrection(int millisecond) {
    // Any tick after the second has begun shows it; the slack keeps a tick that is a few
    // milliseconds late from being moved every second.
    constexpr int kSlackMs = 40;
    if (millisecond < kTickLeadMs + kSlackMs)
        return 0;
    return 1000 + kTickLeadMs - millisecond;
}

ClockReading ReadingOf(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    ClockReading r;
    int hour = t.hour();
    if (hour > 12)
        hour -= 12;
    if (hour == 0)
        hour = 12;
    r.Hour = static_cast<std::uint16_t>(hour);
    r.Minute = static_cast<std::uint16_t>(t.minute());
    r.Second = static_cast<std::uint16_t>(t.second());
    r.Millisecond = static_cast<std::uint16_t>(t.msec());
    r.NowMinute = EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute());
    return r;
}

QString ClockTextOf(const QDateTime& now, bool showSec) {
    const QTime t = now.time();
    int hour = t.hour() % 12;
    if (hour == 0)
        hour = 12;
    // Built by hand: this runs at least once a second, all day.
    char16_t text[16];
    int n = 0;
    if (hour >= 10)
        text[n++] = u'1';
    text[n++] = char16_t(u'0' + hour % 10);
    const auto twoDigits = [&](int v) {
        text[n++] = u':';
        text[n++] = char16_t(u'0' + v / 10);
        text[n++] = char16_t(u'0' + v % 10);
    };
    twoDigits(t.minute());
    if (showSec)
        twoDigits(t.second());
    text[n++] = u' ';
    text[n++] = t.hour() < 12 ? u'A' : u'P';
    text[n++] = u'M';
    return QString(reinterpret_cast<const QChar*>(text), n);
}

bool MinuteIsSpoken(int howOften, int minute) {
    switch (howOften) {
    case 1:
    case 5:
    case 10:
    case 15:
    case 30:
    case 60:
        return minute % howOften == 0;
    default:
        return false;
    }
}

MinuteSplit SplitMinute(int minute) {
    if (minute <= 20)
        return {0, minute};
    const int tens = minute / 10 * 10;
    return {tens, minute - tens};
}

int ScaleWidth(int width, int panelHeight, int scaleHeight, bool rounded) {
    if (scaleHeight == 0)
        return width;
    const long long product = static_cast<long long>(width) * panelHeight;
    if (!rounded)
        return static_cast<int>(product / scaleHeight);
    return static_cast<int>(std::nearbyint(static_cast<double>(product) / scaleHeight)); // halves to even
}

QString TitleSuffix(bool titleBarClock, bool titleBarRes, const QString& clockText, int res) {
    QString suffix;
    if (titleBarClock)
        suffix += QStringLiteral(" - ") + clockText;
    if (titleBarRes)
        suffix += QStringLiteral(" (") + QString::number(res) + QStringLiteral("%)");
    return suffix;
}

bool TitleDecoration::ShowsDecoration(const QString& title) const {
    return title.startsWith(decoratedTitle_);
}

void TitleDecoration::TakeUp(Desktop& desktop, const QString& title, const QString& suffix, int resNow) {
    // A title that already ends in this very suffix carries a decoration like ours (a second clock
    // put it there): the window's own title is what comes before it, and there is nothing to write.
    const bool decorated = !suffix.isEmpty() && title.endsWith(suffix);
    savedTitle_ = title.left(decorated ? title.size() - suffix.size() : title.size()).left(kMaxTitle);
    decoratedTitle_ = savedTitle_ + suffix;
    lastResShown_ = resNow;
    if (titleWnd_ != 0 && title != decoratedTitle_)
        desktop.SetWindowTitle(titleWnd_, decoratedTitle_);
}

bool TitleDecoration::Settled(Desktop& desktop, int allWindows, int resNow) const {
    const std::uint64_t generation = desktop.Generation();
    return generation != 0 && generation == settledAt_ && allWindows == settledMode_ &&
           resNow == lastResShown_;
}

void TitleDecoration::Decorate(Desktop& desktop, int allWindows, const QString& suffix, int resNow) {
    if (Settled(desktop, allWindows, resNow))
        return;
    const std::uint64_t generation = desktop.Generation();
    settledAt_ = 0;
    WindowHandle target = desktop.ActiveWindow();
    if (allWindows == 2 && target != 0) {
        const WindowHandle parent = desktop.ParentOf(target);
        if (parent != 0)
            target = parent;
    }
    target_ = target;
    // Compared whole: a decoration of a long title is longer than the part of it that is kept.
    const QString title = desktop.WindowTitle(target);
    if (target == titleWnd_ && target != 0 && resNow != lastResShown_ && ShowsDecoration(title)) {
        // Only the figure changed on the window we decorate: giving the title back and reading it
        // again would yield the title we saved, so the new decoration is written straight over the
        // old one. Each title written wakes every program that watches the window, twice over.
        decoratedTitle_ = savedTitle_ + suffix;
        lastResShown_ = resNow;
        if (title != decoratedTitle_)
            desktop.SetWindowTitle(target, decoratedTitle_);
    } else if (target != titleWnd_ || resNow != lastResShown_) {
        // Given back only while it still shows our decoration: a title its window or another
        // program has changed since would be undone by our older copy.
        if (titleWnd_ != 0 && ShowsDecoration(titleWnd_ == target ? title : desktop.WindowTitle(titleWnd_)))
            desktop.SetWindowTitle(titleWnd_, savedTitle_);
        titleWnd_ = target;
        // Read after the restore, so a window whose figure changed yields its own title again.
        TakeUp(desktop, target == 0 ? QString() : desktop.WindowTitle(target), suffix, resNow);
    } else if (target != 0 && !ShowsDecoration(title)) {
        // The window has changed its own title since we decorated it.
        TakeUp(desktop, title, suffix, resNow);
    } else {
        settledAt_ = generation;
        settledMode_ = allWindows;
    }
}

void TitleDecoration::Refresh(Desktop& desktop, const QString& suffix, int resNow) {
    settledAt_ = 0;
    decoratedTitle_ = savedTitle_ + suffix;
    lastResShown_ = resNow;
    // Writing the text the title already has would only wake every program that watches it.
    if (target_ != 0 && desktop.WindowTitle(target_) != decoratedTitle_)
        desktop.SetWindowTitle(target_, decoratedTitle_);
}

void TitleDecoration::Restore(Desktop& desktop) {
    if (titleWnd_ != 0)
        desktop.SetWindowTitle(titleWnd_, savedTitle_);
    settledAt_ = 0;
    titleWnd_ = 0;
    target_ = 0;
    savedTitle_.clear();
    decoratedTitle_.clear();
    lastResShown_ = 0;
}

} // namespace mivora
