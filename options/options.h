// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Program Options": the voice, the hot key, the display and the behaviour of the clock. The
// dialog edits a working copy of the settings and shows the look on its sample as it changes; OK
// gives the copy back whole, Cancel keeps nothing but the custom colours, which are written as soon
// as a colour is picked. Created anew for each opening, shown modally.
//
// Setting a field's text or a check mark from code runs its handler as the user's action does;
// selecting an item of a list from code runs none.
#include "base/hotkey.h"
#include "controls/panel.h"
#include "engine/clocksettings.h"

#include <QDialog>
#include <QTime>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

namespace mivora {

class TAnalogClock;
class TMacroKeyComboBox;
class TPlacement;
class TSpinEdit;

class TOption : public QDialog {
    Q_OBJECT
public:
    // settings, hotKey and useHotKey are the program's values: read when the dialog is shown,
    // written on OK only. programDir holds "CstmCol.Str" and ends in '/'.
    TOption(ClockSettings& settings, HotKeyCode& hotKey, bool& useHotKey, QString programDir,
            QWidget* parent = nullptr);
    ~TOption() override;

    [[nodiscard]] const ClockSettings& WorkingCopy() const { return Working; }
    // The help topic of a control (F1); the page's own for the others.

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreateVoicePage(QWidget* page);
    void CreateDisplayPage(QWidget* page);
    void CreateControlPage(QWidget* page);
    void CreateVoiceChoicePage(QWidget* page);

    // Handlers
    void FormShow();
    void FormDestroy();
    void OKBtnClick();
    void HelpBtnClick();
    void PlayVoiceClick();
    void IntervalListChange(int index);
    void HotKeyEnabledClick();
    void PlayWaveClick();
    void WaveFileNameChange(const QString& text);
    void BrowseWaveButtonClick();
    void BeforeBtnClick();
    void AfterBtnClick();
    void DisplayModeClick();
    void FontNameChange(int index);
    void FontStyleChange(int index);
    void BevelOutsideChange(int index);
    void BevelInsideChange(int index);
    void BevelWidthChange(const QString& text);
    void BorderWidthChange(const QString& text);
    void FontColorBtnClick();
    void BackColorBtnClick();
    void FaceColorButtonClick();
    void AllWinClick();
    void ParentWinClick();
    void VoiceSourceClick();
    void VoiceFolderNameChange(const QString& text);
    void BrowseFolderButtonClick();
    void Hour24BoxClick();
    void SayDateBoxClick();
    void VolumeSpinChange(int value);
    void QuietBoxClick();
    void QuietFromEditChange(QTime time);
    void QuietToEditChange(QTime time);
    void SpeechLanguageBoxChange(int index);
    void SpeechVoiceBoxChange(int index);
    // The languages and voices the desktop's speech offers, or why it cannot be chosen.
    void FillSpeechLists();
    void NotebookPageChange(int index);
    // Looks at the folder's clips and says which it lacks, or why it cannot be used.
    void CheckVoiceFolder();

    void BevelListChange(const QString& text, std::int16_t ClockSettings::*field, void (TPanel::*set)(Bevel));
    void WidthChange(const QString& text, std::int16_t ClockSettings::*field, void (TPanel::*set)(int));
    void WidthRefused(const QString& message);
    // The widths the fields take, so that the time keeps a third of the face's height, shown beside them.
    void UpdateWidthLimits();
    void BringWidthsIntoLimits();
    enum class ColorTarget { FontAndHands, Background, Face };
    void PickColor(ColorTarget target);
    void ApplySampleStyle(const QString& style);
    void FitSampleFont();
    void LayoutSample();
    void FillLists();

    ClockSettings& settings_;
    HotKeyCode& hotKey_;
    bool& useHotKey_;
    QString programDir_;
    ClockSettings Working;
    bool shown_ = false;
    // A custom colours file that cannot be read or written is said once.
    bool colorsFileReported_ = false;

    TPlacement* Placement1 = nullptr;
    QTabWidget* TabbedNotebook1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // "Voice / Wav"
    QCheckBox* PlayVoice = nullptr;
    QLabel* IntervalLabel = nullptr;
    QComboBox* IntervalList = nullptr;
    QGroupBox* HotKeyGroup = nullptr;
    QCheckBox* HotKeyEnabledBox = nullptr;
    TMacroKeyComboBox* MacroKeyComboBox1 = nullptr;
    QCheckBox* PlayWave = nullptr;
    QLineEdit* WaveFileName = nullptr;
    QPushButton* BrowseWaveButton = nullptr;
    QRadioButton* BeforeBtn = nullptr;
    QRadioButton* AfterBtn = nullptr;
    QFileDialog* OpenDialog1 = nullptr;

    // "Display"
    QRadioButton* DigitalButton = nullptr;
    QRadioButton* AnalogButton = nullptr;
    QLabel* FontNameLabel = nullptr;
    QComboBox* FontName = nullptr;
    QLabel* FontStyleLabel = nullptr;
    QComboBox* FontStyle = nullptr;
    QLabel* OutsideLabel = nullptr;
    QComboBox* BevelOutside = nullptr;
    QLabel* InsideLabel = nullptr;
    QComboBox* BevelInside = nullptr;
    TSpinEdit* BevelWidth = nullptr;
    TSpinEdit* BorderWidth = nullptr;
    QLabel* BevelWidthLimit = nullptr;
    QLabel* BorderWidthLimit = nullptr;
    TPanel* Sample = nullptr;
    TAnalogClock* AnalogClock1 = nullptr;
    QGroupBox* ColorsGroup = nullptr;
    QPushButton* FontColorBtn = nullptr;
    QPushButton* BackColorBtn = nullptr;
    QPushButton* FaceColorButton = nullptr;
    QColorDialog* ColorDialog1 = nullptr;

    // "Control"
    QCheckBox* StayOnTop = nullptr;
    QCheckBox* AutoStart = nullptr;
    QCheckBox* ShowSec = nullptr;
    QCheckBox* AllShowHints = nullptr;
    QCheckBox* BalloonHintsBox = nullptr;
    QGroupBox* MenuBarGroup = nullptr;
    QCheckBox* TitleRes = nullptr;
    QCheckBox* TitleClock = nullptr;
    QGroupBox* ParentControlBox = nullptr;
    QRadioButton* AllWin = nullptr;
    QRadioButton* ParentWin = nullptr;

    // "Voice Choice"
    QGroupBox* VoiceSourceGroup = nullptr;
    QRadioButton* BuiltinVoiceBtn = nullptr;
    QRadioButton* SystemVoiceBtn = nullptr;
    QRadioButton* PackVoiceBtn = nullptr; // the pack that comes with the program
    QRadioButton* FolderVoiceBtn = nullptr;
    QLineEdit* VoiceFolderName = nullptr;
    QPushButton* BrowseFolderButton = nullptr;
    QPlainTextEdit* MissingClipsLabel = nullptr;
    QCheckBox* Hour24Box = nullptr;
    QLabel* VolumeLabel = nullptr;
    QSpinBox* VolumeSpin = nullptr;
    QCheckBox* SayDateBox = nullptr;
    QCheckBox* QuietBox = nullptr;
    QTimeEdit* QuietFromEdit = nullptr;
    QLabel* QuietToLabel = nullptr;
    QTimeEdit* QuietToEdit = nullptr;
    QLabel* SpeechReasonLabel = nullptr;
    QLabel* SpeechLanguageLabel = nullptr;
    QComboBox* SpeechLanguageBox = nullptr;
    QLabel* SpeechVoiceLabel = nullptr;
    QComboBox* SpeechVoiceBox = nullptr;
    QFileDialog* FolderDialog = nullptr;
    QString checkedFolder_;     // the folder whose clips the page last looked at
    bool speechListed_ = false; // the desktop's speech has been asked what it offers
};

} // namespace mivora
