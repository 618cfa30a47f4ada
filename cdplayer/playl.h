// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Play List": the disc's play list, built from its track names, and the way to the name editor.
// It edits the current disc record in memory; closing it, however it closes, writes the whole
// record back to the names file. Created anew for each opening, shown modally over the CD player.
#include "cdplayer/cdnames.h"

#include <QDialog>
#include <QListWidget>
#include <QPointer>

#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mivora {

class TEdit_Nam;
class TPlacement;

// The play list window is open.
extern bool PlayListOpen;
// Runs the play list window modally over names.Current() (the caller has set its Tracks).
void ShowPlayList(CdNamesFile& names, QWidget* parent);
// The disc has gone: an open play list window (and a name editor over it) closes, its record saved first.
void ClosePlayList();

// A list whose lines are dragged with the left button once the mouse moves, and that asks its
// owner, as the pointer passes and on the drop, whether and where a line goes. source is the list
// the line comes from.
class TDragListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDragListBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void DragOver(TDragListBox* source, QPoint pos, bool* accept);
    void DragDrop(TDragListBox* source, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AcceptIfWanted(QDropEvent* event);
    [[nodiscard]] TDragListBox* SourceOf(const QDropEvent* event) const;

    std::optional<QPoint> pressedOnLine_; // where the left button went down on a line
};

class TPlayList : public QDialog {
    Q_OBJECT
public:
    // names: the names file whose current record the window edits.
    explicit TPlayList(CdNamesFile& names, QWidget* parent = nullptr);
    ~TPlayList() override;

    // Closes the window and a name editor open over it, keeping the editor's text, and saves the
    // record before it returns; the windows unwind afterwards without touching the record again.
    void CloseForLostDisc();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();

    // Handlers
    void FormShow();
    void FormClose();
    void FormDestroy();
    void AddButtonClick();
    void AddAllButtonClick();
    void DeleteButtonClick();
    void DeleteAllButtonClick();
    void NameCDButtonClick();
    void NameTrackButtonClick();
    void BitBtn3Click();
    void TracksListBoxDblClick();
    void PlayListBoxDragOver(TDragListBox* source, QPoint pos, bool* accept);
    void PlayListBoxDragDrop(TDragListBox* source, QPoint pos);

    enum class Editing { Nothing, Title, Tracks };
    // Runs the name editor over the working copy and takes the names back from it.
    void RunNameEditor(Editing what);
    void TakeBackNames();
    void FillLists();
    void TakePlayListEntries();
    [[nodiscard]] QStringList PlayLines() const;
    void SetPlayLines(const QStringList& lines);
    [[nodiscard]] int PlayLineAt(QPoint pos) const;

    CdNamesFile& names_;
    bool shown_ = false;
    bool closed_ = false; // the record has been written back: nothing here touches it again
    Editing editing_ = Editing::Nothing;
    QPointer<TEdit_Nam> editor_;

    TPlacement* Placement1 = nullptr;
    QPushButton* NameCDButton = nullptr;    // Button5
    QPushButton* NameTrackButton = nullptr; // Button6
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QFrame* Panel1 = nullptr;
    QGroupBox* TracksListBoxGroup = nullptr;
    TDragListBox* TracksListBox = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* AddButton = nullptr;       // Button1
    QPushButton* AddAllButton = nullptr;    // Button3
    QPushButton* DeleteButton = nullptr;    // Button2
    QPushButton* DeleteAllButton = nullptr; // Button4
    QGroupBox* PlayListBoxGroup = nullptr;
    TDragListBox* PlayListBox = nullptr;
};

} // namespace mivora
