// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediaplayer.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

namespace mivora {
namespace {

// The style has no eject symbol: a triangle over a bar, drawn at each scale a screen may want
// rather than stretched from the smallest.
QIcon EjectIcon(const QColor& color) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes below are given on a 16 by 16 grid. At size 48 the factor is 3, so the tip of
        // the triangle at (8, 2) lands on pixel (24, 6).
        p.scale(size / 16.0, size / 16.0);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const QPointF roof[] = {{8, 2}, {14, 9}, {2, 9}};
        p.drawPolygon(roof, 3);
        p.drawRect(QRectF(2, 11, 12, 3));
        // Painting has to end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// Makes one tool button for each row of the table, in the table's order, which is also the order
// from left to right. The first kVisible rows are shown, so a row that is to stay hidden must come
// after them. The slots filled here tie each flag to its widget for the other methods.
TMediaPlayer::TMediaPlayer(QWidget* parent) : QWidget(parent) {
    const struct {
        CdButton button;
        const char* name;
        QStyle::StandardPixmap icon;
    } kinds[] = {
        {kPlayBtn, "Play", QStyle::SP_MediaPlay},         {kPauseBtn, "Pause", QStyle::SP_MediaPause},
        {kStopBtn, "Stop", QStyle::SP_MediaStop},         {kNextBtn, "Next", QStyle::SP_MediaSkipForward},
        {kPrevBtn, "Prev", QStyle::SP_MediaSkipBackward}, {kEjectBtn, "Eject", QStyle::SP_CustomBase},
        {kRecordBtn, "Record", QStyle::SP_CustomBase},
    };
    constexpr int kVisible = 6;
    for (int i = 0; i < int(buttons_.size()); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(kinds[i].name));
        b->setAccessibleName(QLatin1String(kinds[i].name));
        b->setIconSize(QSize(16, 16));
        // SP_CustomBase marks a row without a standard icon: Eject gets the drawn one, Record
        // stays without.
        if (kinds[i].button == kEjectBtn)
            b->setIcon(EjectIcon(palette().color(QPalette::ButtonText)));
        else if (kinds[i].icon != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(kinds[i].icon));
        b->setVisible(i < kVisible);
        connect(b, &QToolButton::clicked, this, &TMediaPlayer::ButtonClick);
        buttons_[size_t(i)] = {kinds[i].button, b};
    }
    // The visible buttons share the control's width.
    for (int i = 0; i < kVisible; ++i) {
        // Both edges are computed from the full width, so rounding leaves no gap: the edges fall
        // at 0, 28, 56, 84, 112, 140 and 169, and the last button is 29 wide where the others are
        // 28.
        const int left = 169 * i / kVisible;
        buttons_[size_t(i)].widget->setGeometry(left, 0, 169 * (i + 1) / kVisible - left, 25);
    }
    resize(169, 25);
}

QToolButton* TMediaPlayer::Button(CdButton button) const {
    for (const Slot& s : buttons_) {
        if (s.button == button)
            return s.widget;
    }
    return nullptr;
}

void TMediaPlayer::SetEnabledButtons(unsigned buttons) {
    for (const Slot& s : buttons_)
        s.widget->setEnabled((buttons & s.button) != 0);
}

// A widget also counts as disabled while its parent is, so the result is 0 when the whole control
// is disabled.
unsigned TMediaPlayer::EnabledButtons() const {
    unsigned enabled = 0;
    for (const Slot& s : buttons_) {
        if (s.widget->isEnabled())
            enabled |= s.button;
    }
    return enabled;
}

// The button is found through sender(), so this has to run as the slot of a button's signal;
// called in another way it would act as Play.
void TMediaPlayer::ButtonClick() {
    CdButton button = kPlayBtn;
    for (const Slot& s : buttons_) {
        if (s.widget == sender())
            button = s.button;
    }
    bool doDefault = true;
    // The handler answers through a pointer to a local variable, so it must be connected directly
    // and have finished when the emit returns. With no handler connected the default action runs.
    Q_EMIT Click(button, &doDefault);
    if (doDefault)
        DoDefault(button);
}

void TMediaPlayer::DoDefault(CdButton button) {
    if (!device_)
        return;
    switch (button) {
    case kPlayBtn:
        device_->Play();
        break;
    case kPauseBtn:
        device_->Pause();
        break;
    case kStopBtn:
        device_->Stop();
        break;
    case kNextBtn:
        DeviceNext(*device_);
        break;
    case kPrevBtn:
        DevicePrev(*device_);
        break;
    case kEjectBtn:
        device_->Eject();
        break;
    case kRecordBtn:
        break; // an audio disc takes no recording
    }
}

} // namespace mivora
