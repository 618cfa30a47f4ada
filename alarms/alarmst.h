// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Alarm Setup": lists, creates, changes and deletes the alarms of the table it is given. Save and
// Delete change the table at once (the clock goes on firing from it while the dialog is open); the
// caller writes the file once the dialog has closed. Created anew for each opening, shown modally.
//
// Setting a field's text or a check mark from code runs its handler as the user's action does;
// selecting an item of a drop-down list or of the alarm list from code runs none.
#include "alarms/alarmfields.h"
#include "alarms/alarmrecord.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace mivora {

class TPlacement;
class TSpinButton;
class TFieldEdit;

class TAlarmSet : public QDialog {
    Q_OBJECT
public:
    // table: the program's alarm table, which the dialog edits in place.
    explicit TAlarmSet(AlarmSlots& table, QWidget* parent = nullptr);
    ~TAlarmSet() override;

    // The slot (1..50) shown, or -1 while a new alarm is being entered.
    [[nodiscard]] int CurrentSlot() const { return CurrentAlarm; }
    // The shown alarm has changes that are not in the table yet.
    [[nodiscard]] bool HasChanges() const { return AlarmChanged; }
    // The alarm as last read from the controls, with the wave path chosen for it.
    [[nodiscard]] const AlarmRecord& EditBuffer() const { return AlarmEditBuffer; }
    // The help topic of a control of this dialog (F1), the dialog's own for the others.
    [[nodiscard]] static int HelpContextOf(const QWidget* control);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CreateControls();
    void ConnectControls();
    void SetTabOrder();

    // Handlers
    void FormShow();
    void FormActivate();
    [[nodiscard]] bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void AlarmListBoxClick();
    void Button5Click();
    void SaveAlarmBtnClick();
    void Button4Click();
    void Button1Click();
    void SpeedButton1Click();
    void BitBtn3Click();
    void OnceBtnClick();
    void ActiveClick();
    void StartMinClick();
    void CTimeActiveClick();
    void AlarmTextChange();
    void RecursWhichChange();
    void RecursDayChange();
    void EveryMinChange();
    void EveryIntervalChange();
    void EveryDayChange();

    void STimeHourChange();
    void STimeHourEnter();
    void STimeHourExit();
    void STimeHourKeyDown(int* key);
    void STimeMinChange();
    void STimeMinEnter();
    void STimeMinExit();
    void STimeMinKeyDown(int* key);
    void STimeAPChange();
    void STimeAPEnter();
    void STimeAPExit();
    void STimeAPKeyDown(int* key);
    void STimeCtrlUpClick();
    void STimeCtrlDownClick();
    void CTimeHourChange();
    void CTimeHourEnter();
    void CTimeHourExit();
    void CTimeHourKeyDown(int* key);
    void CtimeMinChange();
    void CtimeMinEnter();
    void CtimeMinExit();
    void CtimeMinKeyDown(int* key);
    void CTimeAPChange();
    void CTimeAPEnter();
    void CTimeAPExit();
    void CTimeAPKeyDown(int* key);
    void CTimeCtrlUpClick();
    void CTimeCtrlDownClick();
    void AMonthChange();
    void AMonthEnter();
    void AMonthExit();
    void AMonthKeyDown(int* key);
    void ADayChange();
    void ADayEnter();
    void ADayExit();
    void ADayKeyDown(int* key);
    void AYearChange();
    void AYearEnter();
    void AYearKeyDown(int* key);
    void ADateCtrlUpClick();
    void ADateCtrlDownClick();
    void TodayBtnClick();

    // Dialog operations
    void ClearAlarmEditor();
    void ShowAlarmInEditor(int slot);
    void ReadAlarmEditor();
    void DeleteCurrentAlarm();
    void InsertEditedAlarm();
    void SaveCurrentAlarm();
    void FillList();
    void UpdateControls();

    // The rows as texts for the field rules, and back (without running the rules again).
    [[nodiscard]] TimeFields StartRow() const;
    [[nodiscard]] TimeFields StopRow() const;
    [[nodiscard]] DateFields DateRow() const;
    void SetStartRow(const TimeFields& f);
    void SetStopRow(const TimeFields& f);
    void SetDateRow(const DateFields& d);
    void StepTime(bool start, QWidget* field, int delta);
    void StepDate(QWidget* field, int delta);
    [[nodiscard]] int CurrentYear() const;
    // "Warning!" with the warning icon; returns the button pressed.
    int Ask(const QString& text, int buttons);
    void SelectLine(int row);
    void SetListEnabled(QWidget* w, bool enabled);
    void ApplyWeekdayRule();

    AlarmSlots& table_;
    AlarmRecord AlarmEditBuffer;
    std::int16_t CurrentAlarm = -1;
    bool AlarmChanged = false;
    bool applyingRule_ = false; // the rules write the rows: the fields' own rules are not run again
    bool filled_ = false;
    bool placed_ = false;

    TPlacement* Placement1 = nullptr;
    QFrame* Panel1 = nullptr;
    QCheckBox* Active = nullptr;
    QCheckBox* StartMin = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* AlarmText = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* AlarmWav = nullptr;
    QLabel* Label2 = nullptr;
    TFieldEdit* STimeHour = nullptr;
    QLabel* Edit2 = nullptr;
    TFieldEdit* STimeMin = nullptr;
    TFieldEdit* STimeAP = nullptr;
    TSpinButton* STimeCtrl = nullptr;
    QCheckBox* CTimeActive = nullptr;
    TFieldEdit* CTimeHour = nullptr;
    QLabel* Edit3 = nullptr;
    TFieldEdit* CtimeMin = nullptr;
    TFieldEdit* CTimeAP = nullptr;
    TSpinButton* CTimeCtrl = nullptr;
    QFrame* Panel2 = nullptr;
    QRadioButton* OnceBtn = nullptr;
    TFieldEdit* AMonth = nullptr;
    QLabel* ASep1 = nullptr;
    TFieldEdit* ADay = nullptr;
    QLabel* ASep2 = nullptr;
    TFieldEdit* AYear = nullptr;
    TSpinButton* ADateCtrl = nullptr;
    QLabel* ADayName = nullptr;
    QPushButton* TodayBtn = nullptr;
    QRadioButton* RecursBtn = nullptr;
    QComboBox* RecursWhich = nullptr;
    QComboBox* RecursDay = nullptr;
    QRadioButton* EveryBtn = nullptr;
    QSpinBox* EveryMin = nullptr;
    QComboBox* EveryInterval = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* EveryDay = nullptr;
    QRadioButton* DailyBtn = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* NextLbl = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* SaveAlarmBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QListWidget* AlarmListBox = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* OpenDialog2 = nullptr;
};

} // namespace mivora
