// SPDX-License-Identifier: GPL-3.0-or-later
#include "newclock.h"

#include "about/about.h"
#include "alarms/alarmst.h"
#include "alarms/missedwin.h"
#include "alarms/mymsgbox.h"
#include "base/clock.h"
#include "base/desktop.h"
#include "base/paths.h"
#include "base/sound.h"
#include "base/speech.h"
#include "cdplayer/cdplay.h"
#include "controls/anaclock.h"
#include "controls/balloon.h"
#include "controls/panel.h"
#include "controls/syscolors.h"
#include "engine/announcer.h"
#include "engine/dispatcher.h"
#include "glyphs.h"
#include "help/help.h"
#include "options/announcekey.h"
#include "options/options.h"
#include "shell/errorbox.h"
#include "shell/placemnt.h"
#include "timers/timedown.h"
#include "timers/timeup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace mivora {

namespace Newclock {
mivora::ClockSettings ClockSettings;
HotKeyCode HotKey = 852;
bool UseHotKey = true;
QString ProgramDir;
mivora::ClockReading ClockReading;
VoicePack Voice;
AlarmSlots AlarmTable;
AlarmFile AlarmStore{QString()};
bool AlarmsNeedArming = false;
bool CDPlayerOpen = false;
std::uint16_t InstanceToClose = 0;
bool CdAlarmStart = false;
bool CdAlarmStop = false;
std::int16_t CdAlarmPlayMode = 0;
CdPlayState CdPlay;
std::unique_ptr<CdAudio> CdDevice;
std::function<std::unique_ptr<CdAudio>()> MakeCdDevice = MakeCdAudio;
PassedMoments AlarmPasses;
AlarmOptions AlarmOpts;
SnoozeStore Snoozes;
} // namespace Newclock

using namespace Newclock;

namespace {

CdPlayerLinks CdLinks() {
    return {CdPlay, CdDevice, MakeCdDevice, CDPlayerOpen, {CdAlarmStart, CdAlarmStop, CdAlarmPlayMode}};
}

void Report(const QString& problem) {
    if (!problem.isEmpty())
        std::fprintf(stderr, "mivora: %s\n", qPrintable(problem));
}

// The windows alarms open. Message windows belong to the main window, so they go with the clock.
class MainAlarmWindows final : public AlarmWindows {
public:
    explicit MainAlarmWindows(TMain* main) : main_(main) {}
    void OpenMessageAlarm(const QString& alarmWav, const QString& text) override {
        main_->OpenMessageAlarm(alarmWav, text);
    }
    // Whether the window is open is asked afresh: an alarm earlier in the pass may have opened it.
    void ShowCdPlayer(bool) override {
        // One failure is enough for the minute: the other CD alarms of the pass would only repeat it.
        if (cdFailed_)
            return;
        QString error;
        if (!OpenCdPlayer(CdLinks(), &error)) {
            cdFailed_ = true;
            cdError_ = error;
        }
    }
    // After the pass: a device that would not open is said once, and its requests go with it, so
    // that none of them acts on a window opened later.
    void ReportCdFailure() const {
        if (!cdFailed_)
            return;
        CdAlarmStart = false;
        CdAlarmStop = false;
        ShowErrorBox(cdError_);
    }

private:
    TMain* main_;
    bool cdFailed_ = false;
    QString cdError_;
};

struct Command {
    Glyph glyph;
    const char* hint;
    void (TMain::*handler)();
};

} // namespace

void SetApplicationHints(bool on) {
    SetApplicationShowHint(on);
}

TMain::TMain(int showCmd) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Mivora"));
    setAttribute(Qt::WA_QuitOnClose);
    move(268, 144);
    resize(212, 131);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    const Command commands[7] = {
        {Glyph::Preferences, "Preferences", &TMain::SpeedButton1Click},
        {Glyph::Alarms, "Alarms", &TMain::SpeedButton2Click},
        {Glyph::CdPlayer, "CD Player", &TMain::SpeedButton3Click},
        {Glyph::Timers, "Timers", &TMain::SpeedButton4Click},
        {Glyph::About, "About Mivora", &TMain::SpeedButton5Click},
        {Glyph::Help, "Help", &TMain::SpeedButton6Click},
        {Glyph::Exit, "Exit", &TMain::SpeedButton7Click},
    };
    for (int i = 0; i < 7; ++i) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
        b->setAutoRaise(true);
        b->setIcon(GlyphIcon(commands[i].glyph));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(QLatin1String(commands[i].hint));
        b->setGeometry(1 + 26 * i, 1, 25, 25);
        connect(b, &QToolButton::clicked, this, commands[i].handler);
        SpeedButtons[i] = b;
    }
    // F1 as in every other window; the clock has no topic of its own, so it opens the contents.
    InstallHelpKey(this, HELP_INDEX);

    Panel2 = new TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->SetBevelWidth(3);
    Panel2->SetColor(ToQColor(clSilver));
    QFont design(QStringLiteral("Times New Roman"));
    design.setBold(true);
    Panel2->SetCaptionFont(design);
    Panel2->SetFontColor(ToQColor(clMaroon));
    Panel2->SetFontHeight(-80);
    Panel2->setToolTip(QStringLiteral("Hide Speedbar"));
    connect(Panel2, &TPanel::OnClick, this, &TMain::Panel2Click);

    AnalogClock1 = new TAnalogClock(Panel2);
    AnalogClock1->setObjectName(QStringLiteral("AnalogClock1"));
    // The face moves with Timer1, which ticks on the second anyway: a timer of its own would wake
    // the clock ten times a second to move a hand once.
    AnalogClock1->SetInterval(0);
    AnalogClock1->hide();
    connect(AnalogClock1, &TAnalogClock::OnClick, this, &TMain::Panel2Click);
    // A screen reader is told the time when the shown minute changes: every second would flood it.
    Panel2->SetReadoutFollowed(false);
    AnalogClock1->SetReadoutFollowed(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMain::Timer1Timer);

    Placement1 = new TPlacement(this, QStringLiteral("Main"));
    BalloonHint1 = new TBalloonHint(this);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    BalloonHint1->SetActive(false);
    BalloonHint1->SetMaxWidth(-4);
    BalloonHint1->SetPosition(TBalloonPosition::bpAboveRight);
    BalloonHint1->SetShadowDepth(8);
    BalloonHint1->SetShape(TBalloonShape::bsRoundRect);
    MacroSet1 = new HotKeyService(this);
    connect(MacroSet1, &HotKeyService::Pressed, this, &TMain::MacroSet1Pressed);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { Guarded([this] { SaveSettings(); }); });

    FormCreate(showCmd);
    Timer1->start();
}

TMain::~TMain() {
    FormDestroy();
}

void TMain::FormCreate(int showCmd) {
    try {
        MacroSet1->InstallHook();
    } catch (const RunError& e) {
        // Off X11 there is no desktop to take the key from: say so once, without a box.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            ShowErrorBox(e.Message());
        else
            std::fprintf(stderr, "mivora: the hot key needs an X11 desktop (%s)\n", qPrintable(e.Message()));
    }
    LastMinute = 100;
    LastShowSec = false;
    ForceAnnounce = false;
    AnnounceNow = 0;
    Title = TitleDecoration();
    LoadSettings();
    LayoutPanels();
    ApplyClockPanelLook();
    Panel2->SetCaption(ReadClock());
    if (!isMinimized()) {
        ScaleWidths(false);
        FitClockFont(true);
    }
    SetApplicationHints(Newclock::ClockSettings.ShowHints);
    AlarmsNeedArming = true;
    ProgramDir = ComputeProgramDir();
    AlarmStore = AlarmFile(AlarmFilePath(ProgramDir));
    Cdplay::CdNames.SetPath(CdNamesFilePath(ProgramDir));
    Guarded([] { AlarmStore.Load(AlarmTable); });
    Snoozes = SnoozeStore(SnoozeFilePath(ProgramDir));
    Report(Snoozes.Load());
    {
        // What came due while the clock was not running is found from the last run the file
        // remembers, at the first minute pass (FindStartMissed).
        QString problem;
        const ProfileFile ini(SettingsFilePath());
        startLastRun_ =
            ParseLastRun(ini.ReadString(kAlarmsSection, kLastRunKey, QString()), Clock().Now(), &problem);
        Report(problem);
    }
    RereadStayOnTop(ProfileFile(SettingsFilePath()), Newclock::ClockSettings);
    ApplyStayOnTop();
    Placement1->RestorePlacement();
    if (showCmd == SW_SHOWMINIMIZED)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void TMain::LoadSettings() {
    QStringList errors;
    QStringList voiceProblems;
    HotKeySetting hotKey;
    const ProfileFile file(SettingsFilePath());
    // The defaults stand in for what could not be read; the file itself is kept for the user.
    if (file.ReadFailed())
        errors.append(QStringLiteral("Cannot open file %1").arg(file.Path()));
    ReadSettings(file, Newclock::ClockSettings, hotKey, &errors, &voiceProblems);
    ReportVoiceProblems(voiceProblems);
    LoadVoice();
    QStringList problems;
    ReadAlarmOptions(file, AlarmOpts, &problems);
    for (const QString& p : problems)
        Report(p);
    HotKey = hotKey.HotKey;
    UseHotKey = hotKey.UseHotKey;
    InstallAnnounceKey();
    if (Newclock::ClockSettings.BalloonHints)
        BalloonHint1->SetActive(true);
    for (const QString& e : errors)
        ShowErrorBox(e);
    AnalogClock1->setVisible(!Newclock::ClockSettings.Digital);
    // Hidden behind the digital display it is not advanced. At start FinishStart says so, once the
    // window is on its way to the screen: the change is the first thing the accessibility bridge
    // hears, and it connects to the session bus then, which would hold the window back.
    if (started_)
        AnalogClock1->setEnabled(!Newclock::ClockSettings.Digital);
    AnalogClock1->SetHandsColor(Newclock::ClockSettings.FontColor);
    AnalogClock1->SetTickColor(Newclock::ClockSettings.FontColor);
    AnalogClock1->SetBackColor(Newclock::ClockSettings.DisplayColor);
    AnalogClock1->SetFaceColor(Newclock::ClockSettings.FaceColor);
    SpeedBarVisible = true;
    if (!Newclock::ClockSettings.SpeedBar)
        Panel2Click();
}

void TMain::ReportVoiceProblems(const QStringList& problems) {
    // The clock goes on speaking with the defaults: a line for each, never a box that waits.
    for (const QString& p : problems)
        std::fprintf(stderr, "mivora: %s\n", qPrintable(p));
}

void TMain::LoadVoice() {
    const VoiceSettings& v = Newclock::ClockSettings.Voice;
    if (v.Source == VoiceSource::System && !speechChecked_) {
        // Said once, at start; afterwards the options page shows why. The service may take seconds
        // to answer the first time: the window goes on meanwhile (the clips speak until then), and
        // the check is made once it has answered.
        speechChecked_ = true;
        Speech().WhenSettled([self = QPointer<TMain>(this)] {
            if (self)
                self->CheckSystemSpeech();
        });
    }
    if (v.Source != VoiceSource::Folder) {
        Voice = VoicePack();
        return;
    }
    if (!Voice.IsBuiltin() &&
        Voice.Folder() == (v.Folder.startsWith(u':') ? v.Folder : QDir(v.Folder).absolutePath()))
        return;
    QStringList problems;
    Voice = VoicePack::FromFolder(v.Folder, &problems);
    ReportVoiceProblems(problems);
}

void TMain::CheckSystemSpeech() {
    const VoiceSettings& v = Newclock::ClockSettings.Voice;
    if (v.Source != VoiceSource::System)
        return;
    QStringList problems;
    if (!Speech().Available()) {
        problems += QStringLiteral("the desktop's speech cannot be used (%1); the built-in voice speaks")
                        .arg(Speech().UnavailableReason());
    } else {
        const QLocale language = SpeechLanguageOf(v);
        const QList<QLocale> languages = Speech().Languages();
        const bool known = std::any_of(languages.begin(), languages.end(),
                                       [&](const QLocale& l) { return l.language() == language.language(); });
        if (!v.SpeechLanguage.isEmpty() && !known)
            problems += QStringLiteral("the desktop's speech has no language '%1'; it speaks its own")
                            .arg(v.SpeechLanguage);
        else if (!v.SpeechVoice.isEmpty() && !Speech().Voices(language).contains(v.SpeechVoice))
            problems += QStringLiteral("the desktop's speech has no voice '%1'; it speaks with its own")
                            .arg(v.SpeechVoice);
    }
    ReportVoiceProblems(problems);
}

void TMain::InstallAnnounceKey() {
    if (!UseHotKey || HotKey == 0 || !MacroSet1->HookInstalled())
        return;
    Guarded([this] { MacroSet1->InstallMacro(HotKey); });
}

void TMain::ApplyClockPanelLook() {
    const mivora::ClockSettings& s = Newclock::ClockSettings;
    QFont f = Panel2->font();
    f.setFamily(s.FontName);
    if (const auto style = FontStyleFlagsOf(s.FontStyle)) {
        f.setBold(style->Bold);
        f.setItalic(style->Italic);
    }
    Panel2->SetCaptionFont(f);
    Panel2->SetColor(ToQColor(s.DisplayColor));
    Panel2->SetFontColor(ToQColor(s.FontColor));
    AnalogClock1->SetTickColor(s.FontColor);
    AnalogClock1->SetHandsColor(s.FontColor);
    Panel2->SetBevelInner(BevelOfCode(s.BevelInner, Panel2->BevelInner()));
    Panel2->SetBevelOuter(BevelOfCode(s.BevelOuter, Panel2->BevelOuter()));
    Newclock::ClockSettings.ScaleHeight = kScaleHeight;
}

void TMain::ScaleWidths(bool rounded) {
    Panel2->SetBevelWidth(
        ScaleWidth(Newclock::ClockSettings.BevelWidth, Panel2->height(), kScaleHeight, rounded));
    Panel2->SetBorderWidth(
        ScaleWidth(Newclock::ClockSettings.BorderWidth, Panel2->height(), kScaleHeight, rounded));
    LayoutPanels();
}

void TMain::ComputeFitArea() {
    const FitArea a =
        mivora::ComputeFitArea(Panel2->height(), Panel2->width(), int(Panel2->BevelInner()),
                               int(Panel2->BevelOuter()), Panel2->BevelWidth(), Panel2->BorderWidth());
    FitHeight = a.Height;
    FitWidth = a.Width;
}

int TMain::MeasureTextWidth(const QString& text, const QFont& font) const {
    return QFontMetrics(font).horizontalAdvance(text);
}

void TMain::FitClockFont(bool fullFit) {
    if (!started_)
        return; // FinishStart fits the window it has just shown
    ComputeFitArea();
    if (fullFit)
        Panel2->SetFontHeight(std::max(kMinFontHeight, FitHeight));
    while (MeasureTextWidth(Panel2->Caption(), Panel2->font()) > FitWidth &&
           Panel2->FontHeight() - 5 >= kMinFontHeight)
        Panel2->SetFontHeight(Panel2->FontHeight() - 5);
}

void TMain::LayoutPanels() {
    const int bar = SpeedBarVisible ? kSpeedBarHeight : 0;
    Panel1->setGeometry(0, 0, width(), kSpeedBarHeight);
    Panel1->setVisible(SpeedBarVisible);
    Panel2->setGeometry(0, bar, width(), std::max(0, height() - bar));
    // The face sits inside the panel's bevels and border, as any control aligned in it.
    const int inset =
        FaceInset(Panel2->BorderWidth(), Panel2->BevelWidth(), Panel2->BevelInner(), Panel2->BevelOuter());
    AnalogClock1->setGeometry(Panel2->rect().adjusted(inset, inset, -inset, -inset));
}

void TMain::ApplyStayOnTop() {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, Newclock::ClockSettings.StayOnTop);
    if (visible)
        show();
    ApplyTitleBar();
}

QString TMain::ReadClock() {
    const QDateTime now = Clock().Now();
    lastNow_ = now;
    Newclock::ClockReading = ReadingOf(now);
    NowMinute = Newclock::ClockReading.NowMinute;
    return ClockTextOf(now, Newclock::ClockSettings.ShowSec);
}

void TMain::Timer1Timer() {
    const mivora::ClockSettings& s = Newclock::ClockSettings;
    // One reading serves the whole tick: the title, the caption and the minute pass all show the
    // same moment, and the clock is read once a second rather than three times.
    const QString now = ReadClock();
    const auto& reading = Newclock::ClockReading;
    if (const int wait = TickCorrection(reading.Millisecond))
        Timer1->start(wait);
    else if (Timer1->interval() != 1000)
        Timer1->start(1000);
    if (AnalogClock1->isEnabled())
        AnalogClock1->Advance(QTime(reading.Hour % 12, reading.Minute, reading.Second));
    ShowSnoozedMessages();
    const bool titles = s.TitleBarClock || s.TitleBarRes;
    if (titles) {
        if (!titlesOnWaylandSaid_ && WaylandSession()) {
            // Wayland keeps other programs' windows to themselves: only XWayland's can be decorated.
            std::fprintf(
                stderr,
                "mivora: in a Wayland session the time in window titles works only for X11 windows\n");
            titlesOnWaylandSaid_ = true;
        }
        // A figure that is not shown must not count as a change: each would give the title back
        // and decorate it again, the same text twice, for nothing.
        ResNow = s.TitleBarRes ? TheDesktop().FreeResourcesPercent() : 0;
        // Most seconds nothing has changed: the suffix is not even built then.
        if (!Title.Settled(TheDesktop(), s.AllWindows, ResNow))
            Title.Decorate(TheDesktop(), s.AllWindows,
                           TitleSuffix(s.TitleBarClock, s.TitleBarRes, now, ResNow), ResNow);
    } else if (Title.TitleWnd() != 0) {
        // Both options were switched off: the last decorated window gets its own title back.
        Title.Restore(TheDesktop());
    }
    if (s.ShowSec || Newclock::ClockReading.Minute != LastMinute || s.ShowSec != LastShowSec) {
        LastShowSec = s.ShowSec;
        Panel2->SetCaption(now);
        AnalogClock1->SetReadoutText(now);
        if (titles)
            Title.Refresh(TheDesktop(), TitleSuffix(s.TitleBarClock, s.TitleBarRes, now, ResNow), ResNow);
    }
    if (Newclock::ClockReading.Minute == LastMinute && !ForceAnnounce)
        return;
    LastMinute = Newclock::ClockReading.Minute;
    Panel2->NotifyReadout();
    AnalogClock1->NotifyReadout();
    FitClockFont(false);
    const MinuteSplit split = SplitMinute(Newclock::ClockReading.Minute);
    Tens = split.Tens;
    Ones = split.Ones;
    // Quiet hours hush the interval's voice only: the hot key and a second start still speak.
    if (MinuteIsSpoken(s.HowOften, Newclock::ClockReading.Minute) && !QuietNow(s.Voice, lastNow_.time()))
        AnnounceNow = 1;
    if (ForceAnnounce)
        AnnounceNow = 1;
    ForceAnnounce = false;
    if (AnnounceNow >= 1)
        AnnounceTime(s, Voice, lastNow_.time());
    AnnounceNow = 0;
    FindStartMissed();
    MainAlarmWindows windows(this);
    QList<MissedAlarm> listed;
    DispatchAlarms({AlarmTable, Newclock::ClockSettings, NowMinute, CDPlayerOpen, AlarmsNeedArming,
                    AlarmPasses, InstanceToClose, CdAlarmStart, CdAlarmStop, CdAlarmPlayMode, &AlarmOpts.Late,
                    &listed},
                   windows);
    windows.ReportCdFailure();
    if (!listed.isEmpty())
        ShowMissedAlarms(listed, int(listed.size()));
    WriteLastRun();
}

void TMain::OpenMessageAlarm(const QString& alarmWav, const QString& text) {
    auto* w = new TMsgAlrm(this);
    Mymsgbox::MsgAlrm = w;
    w->AlarmWav->setText(alarmWav);
    w->SnoozeMinutes->setValue(AlarmOpts.SnoozeMinutes);
    connect(w, &TMsgAlrm::Snoozed, this, &TMain::MsgAlrmSnoozed);
    w->show();
    w->Memo1->setPlainText(text);
    if (!AlarmOpts.Notify)
        return;
    if (!Notes) {
        Notes = NewNotifications(this);
        connect(Notes, &Notifications::ActionInvoked, this, &TMain::NotificationAction);
        connect(Notes, &Notifications::Dismissed, this, &TMain::NotificationDismissed);
        connect(Notes, &Notifications::Failed, this, &TMain::NotificationFailed);
    }
    const Notifications::Id id = Notes->Post(
        w->windowTitle(), text,
        {{QStringLiteral("ok"), QStringLiteral("OK")},
         {QStringLiteral("snooze"), QStringLiteral("Snooze %1 min").arg(w->SnoozeMinutes->value())}});
    if (id == 0)
        return;
    notified_.insert(id, w);
    connect(w, &TMsgAlrm::Closing, this, &TMain::MsgAlrmClosing);
}

void TMain::MsgAlrmClosing() {
    const QObject* w = sender();
    for (auto it = notified_.begin(); it != notified_.end(); ++it) {
        if (it.value() == w) {
            const Notifications::Id id = it.key();
            notified_.erase(it);
            Notes->Close(id);
            return;
        }
    }
}

void TMain::NotificationAction(Notifications::Id id, const QString& key) {
    const QPointer<TMsgAlrm> w = notified_.take(id);
    Notes->Close(id);
    if (!w)
        return;
    if (key == QLatin1String("snooze"))
        w->SnoozeBtnClick();
    else if (key == QLatin1String("ok"))
        w->OKBtnClick();
}

void TMain::NotificationDismissed(Notifications::Id id) {
    // As the window's own close button: no beep, nothing snoozed.
    if (const QPointer<TMsgAlrm> w = notified_.take(id))
        w->close();
}

void TMain::NotificationFailed(Notifications::Id id) {
    notified_.remove(id); // the window alone, as without a service
}

void TMain::MsgAlrmSnoozed(const QString& alarmWav, const QString& text, int minutes) {
    // Kept in memory whatever the disk says: it still comes back in this run.
    Report(Snoozes.Add({Clock().Now().addSecs(qint64(minutes) * 60).toUTC(), alarmWav, text}));
}

void TMain::ShowSnoozedMessages() {
    const QDateTime next = Snoozes.NextDue();
    // The tick's own reading: it is called from the tick only.
    if (!next.isValid() || next > lastNow_)
        return;
    QString problem;
    const QList<SnoozedMessage> due = Snoozes.TakeDue(lastNow_, &problem);
    Report(problem);
    for (const SnoozedMessage& m : due)
        OpenMessageAlarm(m.AlarmWav, m.Text);
}

void TMain::FindStartMissed() {
    // Here, just before the first pass arms the alarms, rather than when the window was built: an
    // occurrence in between would be neither listed (not yet come) nor fired (the pass arms from
    // its own moment on), lost whenever a start spans the turn of a minute.
    if (!startLastRun_)
        return;
    const QDateTime lastRun = *std::exchange(startLastRun_, std::nullopt);
    startMissed_ = FindMissedAlarms(AlarmTable, lastRun, Clock().Now(), Newclock::ClockSettings.AutoStart);
    if (startMissed_.Total > 0)
        QTimer::singleShot(0, this, &TMain::ShowStartMissed);
}

void TMain::ShowStartMissed() {
    const MissedList missed = std::exchange(startMissed_, MissedList());
    ShowMissedAlarms(missed.Entries, missed.Total);
}

void TMain::ShowMissedAlarms(const QList<MissedAlarm>& entries, int found) {
    QList<MissedRow> rows;
    rows.reserve(entries.size());
    for (const MissedAlarm& m : entries)
        rows.append({MissedTimeText(m.Minute), MissedKindText(m.Class, m.Text), m.Text});
    const bool opening = Missedwin::MissedAlarms.isNull();
    if (opening)
        Missedwin::MissedAlarms = new TMissedAlarms(this);
    TMissedAlarms* w = Missedwin::MissedAlarms;
    w->AddRows(rows, found);
    w->show();
    w->raise();
    if (opening && Newclock::ClockSettings.PlayVoice) {
        for (const QString& clip : CountClips(found))
            PlayResourceWave(clip, QStringLiteral("Wavefile"));
    }
}

void TMain::WriteLastRun() {
    if (NowMinute == lastRunWritten_ || !AnyAlarmCanBeMissed(AlarmTable))
        return;
    lastRunWritten_ = NowMinute;
    ProfileFile f(SettingsFilePath());
    f.WriteString(kAlarmsSection, kLastRunKey, LastRunText(Clock().Now()));
    if (!f.Save())
        Report(QStringLiteral("Cannot write the last run into %1").arg(f.Path()));
}

void TMain::WMUser() {
    ForceAnnounce = true;
}

void TMain::BringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TMain::MacroSet1Pressed() {
    const mivora::ClockSettings& s = Newclock::ClockSettings;
    // The first press's voice plays for a second or two, and no key is taken meanwhile: a second
    // press made while it spoke arrives as it ends, so the second counts from there.
    if (s.Voice.SayDate && keyAnnounceEnded_ >= 0 && Clock().MonotonicMs() - keyAnnounceEnded_ <= 1000) {
        keyAnnounceEnded_ = -1;
        const QDateTime now = Clock().Now();
        AnnounceDate(s, Voice, now.date(), now.time());
        return;
    }
    ForceAnnounce = true;
    Timer1Timer();
    keyAnnounceEnded_ = Clock().MonotonicMs();
}

void TMain::Panel2Click() {
    SpeedBarSwitching = true;
    // The window keeps its outer size: the client area takes over the title bar's room and gives it back.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int side = client.x() - frame.x();
    if (SpeedBarVisible) {
        // With the title bar goes the heavier bottom edge some window managers draw under it.
        captionHeight_ = (client.y() - frame.y()) - side;
        bottomEdge_ = (frame.bottom() - client.bottom()) - side;
        Panel1->hide();
        SpeedBarVisible = false;
        Panel2->setToolTip(QStringLiteral("Show Speedbar"));
        if (captionHeight_ > 0)
            setGeometry(client.x(), client.y() - captionHeight_, client.width(),
                        client.height() + captionHeight_ + bottomEdge_);
    } else {
        Panel1->show();
        SpeedBarVisible = true;
        Panel2->setToolTip(QStringLiteral("Hide Speedbar"));
        if (captionHeight_ > 0)
            setGeometry(client.x(), client.y() + captionHeight_, client.width(),
                        client.height() - captionHeight_ - bottomEdge_);
    }
    ApplyTitleBar();
    LayoutPanels();
    ScaleWidths(true);
    FitClockFont(true);
    Newclock::ClockSettings.SpeedBar = SpeedBarVisible;
    SpeedBarSwitching = false;
}

void TMain::ApplyTitleBar() {
    if (testAttribute(Qt::WA_WState_Created))
        TheDesktop().SetTitleBar(static_cast<WindowHandle>(winId()), SpeedBarVisible);
}

void TMain::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible && !started_)
        FinishStart();
}

void TMain::FinishStart() {
    // The window is on the screen first: the font database, which the fit opens, costs more than
    // everything before it, and the first paint comes after this anyway.
    TheDesktop().FlushRequests();
    // The icon, drawn at four sizes, also waits for the window: the window manager takes it up
    // whenever it changes.
    setWindowIcon(ProgramIcon());
    started_ = true;
    AnalogClock1->setEnabled(!Newclock::ClockSettings.Digital);
    FitClockFont(true);
}

QMenu* TMain::TimersMenu() {
    if (!PopupMenu1) {
        PopupMenu1 = new QMenu(this);
        PopupMenu1->addAction(QStringLiteral("Count up "), this, &TMain::UpMenuItemClick)
            ->setObjectName(QStringLiteral("UpMenuItem"));
        PopupMenu1->addAction(QStringLiteral("Count Down"), this, &TMain::CountDown1Click)
            ->setObjectName(QStringLiteral("CountDown1"));
    }
    return PopupMenu1;
}

QMenu* TMain::WindowMenu() {
    if (!PopupMenu2) {
        PopupMenu2 = new QMenu(this);
        PopupMenu2->addAction(QStringLiteral("&Options"), this, &TMain::SpeedButton1Click);
        PopupMenu2->addAction(QStringLiteral("&Alarms"), this, &TMain::SpeedButton2Click);
        PopupMenu2->addAction(QStringLiteral("&CD Player"), this, &TMain::SpeedButton3Click);
        QMenu* timers = PopupMenu2->addMenu(QStringLiteral("&Timers"));
        timers->addAction(QStringLiteral("&Up Timer"), this, &TMain::UpMenuItemClick);
        timers->addAction(QStringLiteral("&Down Timer"), this, &TMain::CountDown1Click);
        PopupMenu2->addAction(QStringLiteral("A&bout"), this, &TMain::SpeedButton5Click);
        PopupMenu2->addAction(QStringLiteral("&Help"), this, &TMain::SpeedButton6Click);
        PopupMenu2->addAction(QStringLiteral("&Exit"), this, &TMain::SpeedButton7Click);
    }
    return PopupMenu2;
}

void TMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt writes the window's decorations when it creates it; a hidden title bar is asked for again.
    if (!SpeedBarVisible)
        ApplyTitleBar();
}

void TMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TMain::FormResize() {
    LayoutPanels();
    if (SpeedBarSwitching)
        return;
    ScaleWidths(true);
    FitClockFont(true);
}

void TMain::contextMenuEvent(QContextMenuEvent* event) {
    WindowMenu()->popup(event->globalPos());
}

void TMain::SaveSettings() {
    ProfileFile f(SettingsFilePath());
    WriteSettings(f, Newclock::ClockSettings, HotKeySetting{HotKey, UseHotKey});
    f.WriteString(kAlarmsSection, kLastRunKey, LastRunText(Clock().Now()));
    const bool written = f.Save();
    AlarmStore.Save(AlarmTable);
    // Said once the alarms are written too; the values stay in memory for the next save.
    if (!written)
        throw RunError(
            (f.ReadFailed() ? QStringLiteral("Cannot open file %1") : QStringLiteral("Cannot create file %1"))
                .arg(f.Path()));
}

bool TMain::FormCloseQuery() {
    Sound().Beep();
    SaveSettings();
    if (!isMinimized())
        Placement1->SavePlacement();
    return true;
}

void TMain::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    bool allowed = false;
    try {
        allowed = FormCloseQuery();
    } catch (const RunError& e) {
        // The alarms could not be written: the window stays open once so that the message is seen
        // and nothing is lost; asked again, it closes, and the old file is still whole.
        ShowErrorBox(e.Message());
        allowed = closeRefused_;
        closeRefused_ = true;
    }
    if (!allowed) {
        event->ignore();
        return;
    }
    closing_ = true;
    Timer1->stop();
    Title.Restore(TheDesktop());
    event->accept();
    // The windows the clock opened go with it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TMain::FormDestroy() {
    if (MacroSet1)
        MacroSet1->UninstallHook();
    // The music ends with the clock, while the sound service it plays through is still there.
    delete Cdplay::CDPlayer;
    CdDevice.reset();
}

void TMain::SpeedButton1Click() {
    const HotKeyCode previousKey = HotKey;
    const bool previousUse = UseHotKey;
    {
        TOption dialog(Newclock::ClockSettings, HotKey, UseHotKey, ProgramDir, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // A key that cannot be taken leaves the previous one working; everything else still applies.
    const QString keyError = RenewAnnounceKey(*MacroSet1, HotKey, UseHotKey, previousKey, previousUse);
    if (!keyError.isEmpty()) {
        if (MacroSet1->HookInstalled())
            ShowErrorBox(keyError);
        else
            std::fprintf(stderr, "mivora: the hot key needs an X11 desktop (%s)\n", qPrintable(keyError));
    }
    LoadVoice();
    AnalogClock1->setVisible(!Newclock::ClockSettings.Digital);
    AnalogClock1->setEnabled(!Newclock::ClockSettings.Digital);
    ApplyClockPanelLook();
    AnalogClock1->SetBackColor(Newclock::ClockSettings.DisplayColor);
    AnalogClock1->SetFaceColor(Newclock::ClockSettings.FaceColor);
    Panel2->SetCaption(ReadClock());
    ScaleWidths(false);
    FitClockFont(true);
    ApplyStayOnTop();
    SetApplicationHints(Newclock::ClockSettings.ShowHints);
    BalloonHint1->SetActive(Newclock::ClockSettings.BalloonHints);
    Guarded([this] { SaveSettings(); });
}
void TMain::SpeedButton2Click() {
    {
        TAlarmSet dialog(AlarmTable, this);
        dialog.exec();
    }
    // Closed by OK or by the window's close button alike: the table is written either way.
    Guarded([this] { SaveSettings(); });
}
void TMain::SpeedButton3Click() {
    QString error;
    if (!OpenCdPlayer(CdLinks(), &error))
        ShowErrorBox(error);
}

void TMain::SpeedButton4Click() {
    TimersMenu()->popup(frameGeometry().topLeft() + QPoint(58, 49));
}

void TMain::SpeedButton5Click() {
    TAboutBox about(this);
    about.exec();
}

void TMain::SpeedButton6Click() {
    OpenHelpContents(this);
}

void TMain::SpeedButton7Click() {
    close();
}

// The timers are windows of their own, not the clock's: they stay up when it is minimised.
void TMain::UpMenuItemClick() {
    Timeup::TimerUp = new TTimerUp(ProgramDir);
    connect(Timeup::TimerUp, &TTimerUp::SayTimeRequested, this, &TMain::SayTimerTime);
    Timeup::TimerUp->show();
}

void TMain::CountDown1Click() {
    Timedown::TimerDown = new TTimerDown();
    Timedown::TimerDown->SnoozeMinutes->setValue(AlarmOpts.SnoozeMinutes);
    connect(Timedown::TimerDown, &TTimerDown::SayTimeRequested, this, &TMain::SayTimerTime);
    Timedown::TimerDown->show();
}

void TMain::SayTimerTime(qint64 seconds) {
    SayTimerReading(Newclock::ClockSettings, Voice, seconds);
}

} // namespace mivora
