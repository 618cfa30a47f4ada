// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Edit Name": edits the disc title or, one after another, the track names, in the working copy
// below. The caller fills the copy, runs the editor modally and takes the copy back however it
// closed: OK, Prev and Next keep the edit box's text in it, Escape leaves it as it was.
#include "alarms/shortstring.h"
#include "cdplayer/discrecord.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mivora {

class TPlacement;

namespace Editname {
// [0] the title, [1..20] the track names.
extern std::array<ShortString<50>, kNamedTracks + 1> WorkNames;
// Tracks the editor steps through with Prev and Next.
extern std::int16_t WorkTracks;
// -1 the title, else a track number minus one.
extern std::int16_t EditIndex;
} // namespace Editname

class TEdit_Nam : public QDialog {
    Q_OBJECT
public:
    explicit TEdit_Nam(QWidget* parent = nullptr);
    ~TEdit_Nam() override;

    // Closes as OK does, keeping the text being typed: the disc is gone and the window over it
    // closes, but the edit belongs to that disc's record.
    void CloseKeepingEdit();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();

    // Handlers
    void FormShow();
    void FormActivate();
    void FormDestroy();
    void EditBoxEnter();
    void PrevBtnClick();
    void NextBtnClick();
    void OKBtnClick();
    void HelpBtnClick();

    void ShowName();
    void KeepEdit();
    // The place of the name being edited in WorkNames.
    [[nodiscard]] static int NameSlot();

    bool shown_ = false;

    TPlacement* Placement1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditBox = nullptr;
    QPushButton* PrevBtn = nullptr;
    QPushButton* NextBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

} // namespace mivora
