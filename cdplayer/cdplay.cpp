// SPDX-License-Identifier: GPL-3.0-or-later
#include "cdplay.h"

#include "controls/tabchain.h"

#include "base/clock.h"
#include "base/mediakeys.h"
#include "base/paths.h"
#include "base/profile.h"
#include "base/sound.h"
#include "cdplayer/mediaplayer.h"
#include "cdplayer/playl.h"
#include "controls/ledgadgt.h"
#include "controls/panel.h"
#include "help/help.h"
#include "shell/errorbox.h"
#include "shell/placemnt.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace mivora {

namespace Cdplay {
// Builds and runs the CD player window around a CdPlayerCore that holds the playing rules. Clicks,
// device notifications, the poll timer and the desktop's media keys lead into the core, and
// ShowView then copies the core's view to the controls and to the desktop. OpenCdPlayer must have
// the device made and open before it constructs the window, whose first show recognises the disc
// and starts the polling that closeEvent stops. The device, the play state and the names record
// live outside the window, so the next one carries on with them.
CdNamesFile CdNames;
// Turns null by itself when the window is deleted, which lets OpenCdPlayer test it without being
// told.
QPointer<TCDPlayer> CDPlayer;
} // namespace Cdplay

namespace {

constexpr int kHelpTopic = 47;
// CustomizeWindowHint drops the default buttons, so only those named here appear; there is no
// maximise button on this window of fixed size.
constexpr Qt::WindowFlags kPlayerWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                               Qt::WindowCloseButtonHint;

QString CdDeviceSetting() {
    return ProfileFile(SettingsFilePath())
        .ReadString(QStringLiteral("CDPlayer"), QStringLiteral("Device"), QString());
}

// A silver disc seen at a slant, with a rainbow sheen, its hub and hole, drawn at the screen's
// pixels for a picture of `size`; the lengths are those of a drawing 228 x 120.
QPixmap DrawDisc(QSize size, qreal pixelRatio) {
    // The pixmap is sized in device pixels: 57 x 30 at a ratio of 1.5 gives 86 x 45. The painter
    // still works in the 57 x 30 units.
    QPixmap pm(QSize(qRound(size.width() * pixelRatio), qRound(size.height() * pixelRatio)));
    pm.setDevicePixelRatio(pixelRatio);
    // A new pixmap has undefined content, and the corners outside the disc are never painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / 228.0, size.height() / 120.0);
    const auto oval = [](double cx, double cy, double rx, double ry) {
        return QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry);
    };
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0xa0, 0xa8)); // the edge below
    p.drawEllipse(oval(114, 62, 108, 54));
    p.setBrush(QColor(0xd8, 0xdc, 0xe2));
    p.drawEllipse(oval(114, 58, 108, 54));
    // The sheen: caps of a smaller oval near the rim, angles clockwise from the right.
    const struct {
        QColor colour;
        int from, to;
    } sheen[] = {{QColor(0xf4, 0xc4, 0xd8), 200, 250},
                 {QColor(0xc4, 0xe4, 0xf8), 250, 300},
                 {QColor(0xd8, 0xf4, 0xc0), 20, 70},
                 {QColor(0xf8, 0xec, 0xb8), 70, 120}};
    for (const auto& s : sheen) {
        p.setBrush(s.colour);
        // Qt counts in sixteenths of a degree, anticlockwise, hence the factor and the minus
        // signs: 200 to 250 becomes a start of -3200 and a span of -800.
        p.drawChord(oval(114, 58, 92, 46), -s.from * 16, -(s.to - s.from) * 16);
    }
    p.setBrush(QColor(0xee, 0xf0, 0xf4));
    p.drawEllipse(oval(114, 58, 30, 15));
    p.setBrush(QColor(0xa8, 0xae, 0xb6));
    p.drawEllipse(oval(114, 58, 18, 9));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x70, 0x76, 0x7e), 3));
    // The outline comes last, so that no fill covers its inner half. Its width of 3 is scaled too,
    // to 0.75 at a picture width of 57.
    p.drawEllipse(oval(114, 58, 108, 54));
    return pm;
}

// The parent owns the panel, and `place` is relative to it. The colour is only a start: the black
// panels replace it afterwards.
TPanel* NewPanel(QWidget* parent, const char* name, QRect place, Bevel bevel) {
    auto* p = new TPanel(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(place);
    p->SetBevelOuter(bevel);
    p->SetColor(parent->palette().color(QPalette::Button));
    return p;
}

TLEDLabel* NewLed(QWidget* parent, const char* name, QRect place, int columns, int segmentSize,
                  TLEDDrawMode mode, const QString& caption) {
    auto* led = new TLEDLabel(parent);
    led->setObjectName(QLatin1String(name));
    led->SetColumns(columns);
    led->SetSegmentSize(segmentSize);
    led->SetDrawMode(mode);
    led->SetUnlitColor(0x004000);
    led->SetCaption(caption);
    led->setGeometry(place);
    return led;
}

} // namespace

// The core's callbacks use random_, which is declared before core_ and so is built before it and
// destroyed after it. The first yields 0 to n - 1, so 0 to 11 for 12, and needs n to be at least
// 1; the second reseeds from the clock's milliseconds, cut to 32 bits.
TCDPlayer::TCDPlayer(const CdPlayerLinks& links, const QString& device)
    : QWidget(nullptr, kPlayerWindowFlags), links_(links),
      core_(
          links.PlayState, *links.Device, device, Cdplay::CdNames, links.Requests,
          [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); },
          [this] { random_.seed(std::uint32_t(Clock().Now().toMSecsSinceEpoch())); }) {
    setObjectName(QStringLiteral("CDPlayer"));
    setWindowTitle(QStringLiteral("CD Player"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The clock's own window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Must come before CreateControls, where the frame panel takes the window's rect().
    setFixedSize(301, 97);
    CreateControls();
    Placement1 = new TPlacement(this, QStringLiteral("CDPlayer"));
    Placement1->setObjectName(QStringLiteral("Placement1"));
    // Only made here; FormShow starts it. It has to exist before the first ShowView, which reads
    // its interval.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kPollMs);
    connect(Timer2, &QTimer::timeout, this, &TCDPlayer::Timer2Timer);
    // The device outlives the window; Qt drops this connection when the window is destroyed.
    connect(links.Device.get(), &CdAudio::Notify, this, &TCDPlayer::MediaPlayer1Notify);
    InstallHelpKey(this, kHelpTopic);

    // The desktop's media keys drive the window's own buttons, so they follow the same rules.
    mediaKeys_ = NewMediaKeys(this);
    connect(mediaKeys_, &MediaKeys::PlayPressed, this, [this] { PressDeviceButton(kPlayBtn); });
    connect(mediaKeys_, &MediaKeys::PausePressed, this, [this] { PressDeviceButton(kPauseBtn); });
    connect(mediaKeys_, &MediaKeys::PlayPausePressed, this, [this] {
        // Goes by the status ShowMediaState last set, so both a paused and a stopped disc get the
        // play button.
        PressDeviceButton(mediaKeys_->Status() == MediaStatus::Playing ? kPauseBtn : kPlayBtn);
    });
    connect(mediaKeys_, &MediaKeys::StopPressed, this, [this] { PressDeviceButton(kStopBtn); });
    connect(mediaKeys_, &MediaKeys::NextPressed, this, [this] { PressDeviceButton(kNextBtn); });
    connect(mediaKeys_, &MediaKeys::PreviousPressed, this, [this] { PressDeviceButton(kPrevBtn); });
    connect(mediaKeys_, &MediaKeys::SeekPressed, this, &TCDPlayer::MediaSeek);
    connect(mediaKeys_, &MediaKeys::SetPositionPressed, this, &TCDPlayer::MediaSetPosition);
    connect(mediaKeys_, &MediaKeys::RaisePressed, this, &TCDPlayer::MediaRaise);
}

void TCDPlayer::MediaSeek(qint64 offsetUs) {
    // Turns an offset into a place in the track: at 30000 ms, an offset of -5000000 gives 25000000
    // microseconds.
    MediaSetPosition(core_.TrackPositionMs() * 1000 + offsetUs);
}

void TCDPlayer::MediaSetPosition(qint64 positionUs) {
    // Starts as true, so that a seek ended by an exception does not also skip to the next track;
    // only a plain false from the core does that.
    bool inTrack = true;
    Guarded([&] { inTrack = core_.SeekInTrack(positionUs / 1000); });
    if (!inTrack)
        PressDeviceButton(kNextBtn);
    ShowView();
}

void TCDPlayer::MediaRaise() {
    showNormal();
    raise();
    activateWindow();
}

void TCDPlayer::PressDeviceButton(CdButton button) {
    // The enabled state is the one ShowView last set from the core's view. A missing button is
    // passed over.
    QToolButton* b = MediaPlayer1->Button(button);
    if (b && b->isEnabled())
        b->click();
}

void TCDPlayer::CreateControls() {
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    setFont(bold);
    QFont plain = bold;
    plain.setBold(false);

    // Made first, so that the controls created after it stack above it instead of being hidden.
    FramePanel = NewPanel(this, "Panel3", rect(), Bevel::Raised);
    FramePanel->SetBevelWidth(3);

    NamesPanel = NewPanel(this, "Panel4", QRect(6, 5, 229, 28), Bevel::Lowered);
    const auto label = [this](const char* name, QRect place) {
        auto* l = new QLabel(NamesPanel);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(place);
        return l;
    };
    CDName = label("CDName", QRect(1, 1, 225, 13));
    CDTrack = label("CDTrack", QRect(1, 14, 225, 13));
    CDTrack->setFont(plain);

    DiscPicture = new QLabel(this);
    DiscPicture->setObjectName(QStringLiteral("Image1"));
    DiscPicture->setGeometry(240, 5, 57, 30);
    // Drawn for the pixel ratio known before the window is shown; showEvent draws it again if the
    // screen's differs.
    DiscPicture->setPixmap(DrawDisc(DiscPicture->size(), devicePixelRatioF()));

    MediaPlayer1 = new TMediaPlayer(this);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    MediaPlayer1->setGeometry(6, 37, 169, 25);
    MediaPlayer1->setToolTip(QStringLiteral("CD Navigator"));
    // A bare pointer: the device stays owned by the program-wide links and must not be replaced
    // while this window lives.
    MediaPlayer1->SetDevice(links_.Device.get());
    SetHelpContext(MediaPlayer1, kHelpTopic);
    connect(MediaPlayer1, &TMediaPlayer::Click, this, &TCDPlayer::MediaPlayer1Click);

    ModePanel = NewPanel(this, "Panel2", QRect(180, 37, 54, 25), Bevel::Lowered);
    ModePanel->SetColor(Qt::black);
    ModePanel->SetFontColor(QColor(0, 255, 0));
    ModePanel->SetCaptionFont(bold);
    ModePanel->SetFontHeight(-11);

    LedPanel = NewPanel(this, "Panel1", QRect(240, 37, 58, 52), Bevel::Lowered);
    LedPanel->SetColor(Qt::black);
    TrackPos = NewLed(LedPanel, "TrackPos", QRect(11, 3, 34, 30), 2, 2, dmPolygon, QStringLiteral("00"));
    SongPos = NewLed(LedPanel, "SongPos", QRect(7, 30, 45, 20), 5, 1, dmLine, QStringLiteral("00:00"));

    const auto button = [this](const char* name, const char* caption, QRect place, const char* hint) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place);
        if (hint)
            b->setToolTip(QLatin1String(hint));
        SetHelpContext(b, kHelpTopic);
        return b;
    };
    DoneButton = button("Button1", "&Done", QRect(6, 66, 57, 23), "Close CD Player");
    PlayListButton = button("Button2", "&Play list", QRect(64, 66, 57, 23), "Edit play list");
    ModeBtn = button("ModeBtn", "&Mode", QRect(122, 66, 56, 23), "Change CD mode");
    HelpButton = button("Button3", "&Help", QRect(179, 66, 56, 23), nullptr);
    PlayListButton->setEnabled(false); // until a disc is recognised
    connect(DoneButton, &QPushButton::clicked, this, &TCDPlayer::DoneButtonClick);
    // Escape is Done, as Cancel is in a dialog.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &TCDPlayer::DoneButtonClick);
    connect(PlayListButton, &QPushButton::clicked, this, &TCDPlayer::PlayListButtonClick);
    connect(ModeBtn, &QPushButton::clicked, this, &TCDPlayer::ModeBtnClick);
    connect(HelpButton, &QPushButton::clicked, this, &TCDPlayer::HelpButtonClick);
    // Stays last, when all the controls to be chained exist.
    ChainTabsByLayout(this);
}

TCDPlayer::~TCDPlayer() {
    // Nothing may leave a destructor: a placement that cannot be written shows its box or nothing.
    Guarded([this] { FormDestroy(); });
}

void TCDPlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The screen it shows on decides how many pixels the picture has.
    if (DiscPicture->pixmap().devicePixelRatio() != devicePixelRatioF())
        DiscPicture->setPixmap(DrawDisc(DiscPicture->size(), devicePixelRatioF()));
    // Qt sends a show event for each later show as well; the setup in FormShow must run once only.
    if (std::exchange(shown_, true))
        return;
    FormShow();
}

void TCDPlayer::FormShow() {
    links_.CDPlayerOpen = true;
    // A names file that cannot be read leaves the disc recognised with the record it had, so the
    // window still takes its place and polls.
    Guarded([this] { core_.Recognise(); });
    ShowView();
    Placement1->RestorePlacement();
    Timer2->start();
    // The first poll is made at once, so the display does not wait out a whole interval.
    Timer2Timer();
}

void TCDPlayer::Timer2Timer() {
    // Ticks also arrive while the play list is open, which is how a disc lost meanwhile closes it.
    // After an exception the view is still refreshed.
    Guarded([this] {
        if (core_.Poll() == CdPlayerCore::Tick::DiscLost && PlayListOpen)
            ClosePlayList();
    });
    ShowView();
}

void TCDPlayer::MediaPlayer1Click(CdButton button, bool* doDefault) {
    *doDefault = core_.Click(button);
    ShowView();
}

void TCDPlayer::MediaPlayer1Notify() {
    core_.Notified();
    ShowView();
}

void TCDPlayer::DoneButtonClick() {
    // Leads through closeEvent, after which WA_DeleteOnClose deletes the window.
    close();
}

void TCDPlayer::PlayListButtonClick() {
    core_.PlayListClick();
    // The window can be deleted before ShowPlayList returns, and touching core_ would then be use
    // of freed memory. The guard lives on the stack, so it can still be asked.
    const QPointer<TCDPlayer> self(this);
    ShowPlayList(Cdplay::CdNames, this);
    if (!self)
        return; // the clock closed under the play list
    core_.PlayListClosed();
    ShowView();
}

void TCDPlayer::ModeBtnClick() {
    core_.ModeBtnClick();
    ShowView();
}

void TCDPlayer::HelpButtonClick() {
    OpenHelpTopic(kHelpTopic, this);
}

void TCDPlayer::closeEvent(QCloseEvent* event) {
    // Cleared at once, since the deletion may come later: OpenCdPlayer then makes a new window
    // even while the pointer to this one is still set.
    links_.CDPlayerOpen = false;
    // An alarm's stop is for the window it was given to.
    links_.Requests.Stop = false;
    // Stopped before the device is closed, so that no further tick polls it for this window.
    Timer2->stop();
    // Here rather than when the window goes: a window opened before this one is gone has the
    // device open already.
    links_.Device->Close();
    QWidget::closeEvent(event);
}

void TCDPlayer::FormDestroy() {
    // Called from the destructor's body, where the child objects still exist; QWidget's own
    // destructor deletes them afterwards.
    Placement1->SavePlacement();
}

void TCDPlayer::ShowView() {
    const CdView& v = core_.View();
    CDName->setText(v.CDName);
    CDTrack->setText(v.CDTrack);
    TrackPos->SetCaption(v.TrackPos);
    SongPos->SetCaption(v.SongPos);
    ModePanel->SetCaption(v.ModeText);
    PlayListButton->setEnabled(v.PlayListEnabled);
    MediaPlayer1->SetEnabledButtons(v.DeviceButtons);
    ModeBtn->setEnabled(v.ModeBtnEnabled);
    // Setting the interval of a running QTimer restarts its wait, so doing it on each refresh
    // would let frequent clicks put off the poll.
    if (Timer2->interval() != v.Interval)
        Timer2->setInterval(v.Interval);
    ShowMediaState();
}

void TCDPlayer::ShowMediaState() {
    const CdView& v = core_.View();
    // Asked once for each change of the disc's presence, so a session without a bus is not asked
    // again at every poll.
    if (core_.DiscReady() != mediaAsked_) {
        // The flag starts as false, so nothing is asked until a disc is first ready.
        mediaAsked_ = core_.DiscReady();
        mediaKeys_->SetPresent(mediaAsked_);
    }
    // From the play state rather than the device: asking the device is the poll's alone, since it
    // is how a changed disc is noticed.
    const CdPlayState& s = links_.PlayState;
    const bool playing = s.Buttons == ButtonState::Play || s.Buttons == ButtonState::Resume;
    // The order matters: without a ready disc the play state does not count, and a pause outranks
    // buttons that still say Play or Resume.
    mediaKeys_->SetStatus(!core_.DiscReady() ? MediaStatus::Stopped
                          : s.Paused         ? MediaStatus::Paused
                          : playing          ? MediaStatus::Playing
                                             : MediaStatus::Stopped);
    // The track number is read back from the display text: "07" gives 7, and text that is no
    // number gives 0.
    mediaKeys_->SetTrack(v.CDName, v.CDTrack, v.TrackPos.toInt());
    // The core counts in milliseconds, the media controls in microseconds: 200000 becomes
    // 200000000.
    mediaKeys_->SetPosition(core_.TrackPositionMs() * 1000, core_.TrackLengthMs() * 1000);
    Sound().SetMusicTitle(v.CDName);
}

bool OpenCdPlayer(const CdPlayerLinks& links, QString* error) {
    // Both tests are needed: a closed window may not be deleted yet, and the pointer is null once
    // it is.
    if (links.CDPlayerOpen && Cdplay::CDPlayer) {
        TCDPlayer* w = Cdplay::CDPlayer;
        // Clears the minimised bit alone and leaves the other window states as they are.
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
        w->activateWindow();
        return true;
    }
    // Made once and kept for later openings. The links are const, but Device is a reference, so
    // the owner's pointer is what gets set.
    if (!links.Device)
        links.Device = links.MakeDevice();
    if (!links.Device) {
        *error = QStringLiteral("This clock was started without CD audio.");
        return false;
    }
    const QString device = CdDeviceSetting();
    // On failure the device object is kept, and the next call tries to open it again with the
    // setting read anew.
    if (!links.Device->Open(device)) {
        *error = CdErrorText(*links.Device);
        return false;
    }
    // On the heap because the window deletes itself when closed. The device is open by now, as
    // show() leads to FormShow, which recognises the disc.
    Cdplay::CDPlayer = new TCDPlayer(links, device);
    Cdplay::CDPlayer->show();
    return true;
}

} // namespace mivora
