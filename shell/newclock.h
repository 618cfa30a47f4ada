// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window and the program-wide state it owns for the whole run.
#include "alarms/alarmfile.h"
#include "alarms/alarmrecord.h"
#include "alarms/snoozefile.h"
#include "base/hotkey.h"
#include "base/notifications.h"
#include "cdplayer/playmodes.h"
#include "engine/away.h"
#include "engine/clocksettings.h"
#include "engine/clocktick.h"
#include "engine/dispatcher.h"
#include "shell/settings.h"

#include "engine/voicepack.h"
#include <QHash>

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QTimer;
class QToolButton;
class QWidget;

namespace mivora {

class TAnalogClock;
class TMsgAlrm;
class TBalloonHint;
class TPanel;
class TPlacement;

// The main window's unit: the state the whole program shares, which every window reads and
// writes directly: the settings, the hot key, the folder of the record files, the clock reading,
// the alarm table and its file, the alarm dispatcher's state and the CD play state. What only the
// main window's tick uses is its own (TMain's members).
namespace Newclock {
extern mivora::ClockSettings ClockSettings;
extern HotKeyCode HotKey;
extern bool UseHotKey;
extern QString ProgramDir; // ends in '/'

// The clock reading: what the displays, the timers and the options show.
extern mivora::ClockReading ClockReading;
// The clips the voice speaks with: the built-in ones, or a folder's with the built-in ones standing in.
extern VoicePack Voice;

extern AlarmSlots AlarmTable;
// The alarm file in ProgramDir, with its guard against overwriting a file that could not be read.
extern AlarmFile AlarmStore;
extern bool AlarmsNeedArming;
extern bool CDPlayerOpen;
// The alarm dispatcher's state.
extern std::uint16_t InstanceToClose;
extern bool CdAlarmStart;
extern bool CdAlarmStop;
extern std::int16_t CdAlarmPlayMode; // 1 loop, 2 shuffle, 4 play list; keeps its last value
// The CD play state and the device it plays on outlive the player's window.
extern CdPlayState CdPlay;
extern std::unique_ptr<CdAudio> CdDevice;
// Makes CdDevice when the player first wants it; tests put a recording device in its place.
extern std::function<std::unique_ptr<CdAudio>()> MakeCdDevice;
extern PassedMoments AlarmPasses; // what the alarm passes so far have acted on
// [Alarms] of the settings file, read at start.
extern AlarmOptions AlarmOpts;
// Message alarms put off by Snooze, and their file beside the alarm file.
extern SnoozeStore Snoozes;
} // namespace Newclock

inline constexpr int kScaleHeight = 66;
inline constexpr int kSpeedBarHeight = 28;
// The smallest clock font the shrink loop goes down to: below this the text is unreadable anyway.
inline constexpr int kMinFontHeight = 6;

class TMain : public QWidget {
    Q_OBJECT
public:
    // showCmd: the start-up show command (1 normal, 2 minimised).
    explicit TMain(int showCmd = 1);
    ~TMain() override;

    // The user message 1024 of a second start: speak at the next tick.
    void WMUser();
    // A second start: come to the front, restored when minimised.
    void BringToFront();
    // Writes the settings file, then rewrites the alarm file (a RunError when that fails).
    void SaveSettings();
    // The first show maps the window at once and then finishes the start (see FinishStart).
    void setVisible(bool visible) override;
    // The tick; also run at once by the hot key.
    void Timer1Timer();
    // Reads the clock once, refreshes the reading and NowMinute, and gives the time text.
    QString ReadClock();
    // A message alarm window of its own for the text, ringing alarmWav; Snooze on it puts it off.
    void OpenMessageAlarm(const QString& alarmWav, const QString& text);
    // Adds occurrences to the "Missed Alarms" window, opening it when it is not open; found counts
    // the occurrences, shown or not. The voice says the count when the window opens.
    void ShowMissedAlarms(const QList<MissedAlarm>& entries, int found);

    // Reachable for tests; the program uses them only through the window.
    [[nodiscard]] TPanel* ClockPanel() const { return Panel2; }
    [[nodiscard]] QWidget* SpeedBar() const { return Panel1; }
    [[nodiscard]] TAnalogClock* AnalogFace() const { return AnalogClock1; }
    [[nodiscard]] bool SpeedBarShown() const { return SpeedBarVisible; }
    void Panel2Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The tick's state.
    DateTimeValue NowMinute = 0;
    int LastMinute = 100; // 100: no minute pass yet
    bool LastShowSec = false;
    bool ForceAnnounce = false;
    int AnnounceNow = 0;
    int FitHeight = 0, FitWidth = 0;
    int Tens = 0, Ones = 0;
    int ResNow = 0;
    TitleDecoration Title;

    void FormCreate(int showCmd);
    void FormResize();
    bool FormCloseQuery();
    void FormDestroy();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void UpMenuItemClick();
    void CountDown1Click();
    void MacroSet1Pressed();
    void MsgAlrmSnoozed(const QString& alarmWav, const QString& text, int minutes);
    // A message window and its notification go together: closing either closes both.
    void MsgAlrmClosing();
    void NotificationAction(Notifications::Id id, const QString& key);
    void NotificationDismissed(Notifications::Id id);
    void NotificationFailed(Notifications::Id id);
    // The snoozed messages whose time has come open again.
    void ShowSnoozedMessages();
    // [Alarms] Last Run := now, at most once a minute, while an alarm can be missed.
    void WriteLastRun();
    void FindStartMissed();
    void ShowStartMissed();
    // A timer window's "Say Time".
    void SayTimerTime(qint64 seconds);

    void LoadSettings();
    void InstallAnnounceKey();
    void ApplyClockPanelLook();
    void ScaleWidths(bool rounded);
    void ComputeFitArea();
    [[nodiscard]] int MeasureTextWidth(const QString& text, const QFont& font) const;
    void FitClockFont(bool fullFit);
    void FinishStart();
    // The menus are built when first wanted.
    QMenu* TimersMenu();
    QMenu* WindowMenu();
    void LayoutPanels();
    void ApplyStayOnTop();
    void ApplyTitleBar();
    // Takes up the voice the settings choose; what cannot be used is said once on stderr.
    void LoadVoice();
    // The saved desktop speech, its language and voice, checked once its service has answered.
    void CheckSystemSpeech();
    void ReportVoiceProblems(const QStringList& problems);

    QWidget* Panel1 = nullptr;
    std::array<QToolButton*, 7> SpeedButtons{};
    TPanel* Panel2 = nullptr;
    TAnalogClock* AnalogClock1 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    TPlacement* Placement1 = nullptr;
    HotKeyService* MacroSet1 = nullptr;
    TBalloonHint* BalloonHint1 = nullptr;

    bool SpeedBarVisible = true;
    bool SpeedBarSwitching = false;
    bool started_ = false; // shown once, fonts in use: the font fit runs from here on
    bool closing_ = false;
    bool closeRefused_ = false; // a failed save has kept the window open once
    int captionHeight_ = 0;     // the title bar's height while it is hidden
    int bottomEdge_ = 0;        // how much thicker the bottom edge was than the sides
    bool titlesOnWaylandSaid_ = false;
    DateTimeValue lastRunWritten_ = 0;      // the minute of the last write of Last Run
    std::optional<QDateTime> startLastRun_; // the last run before this one, until the first pass
    MissedList startMissed_;                // found at the first pass, shown once the event loop runs
    Notifications* Notes = nullptr;         // made with the first message alarm
    QHash<Notifications::Id, QPointer<TMsgAlrm>> notified_;
    QDateTime lastNow_; // the moment ReadClock last read
    bool speechChecked_ = false;
    std::int64_t keyAnnounceEnded_ = -1; // the clock's monotonic ms when a hot-key announcement ended
};

// Hints for the whole program on or off.
void SetApplicationHints(bool on);

} // namespace mivora
