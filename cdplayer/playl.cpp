// SPDX-License-Identifier: GPL-3.0-or-later
#include "playl.h"
#include "controls/designlayout.h"

#include "cdplayer/editname.h"
#include "cdplayer/playlistlines.h"
#include "help/help.h"
#include "shell/errorbox.h"
#include "shell/placemnt.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace mivora {

// Runs the play list window: the disc's tracks on one side, the list to be played on the other,
// and the names changed through TEdit_Nam. The first show fills both list boxes from the current
// record; adding, deleting and dragging then change only the lines on screen. TakePlayListEntries
// turns those lines back into track numbers by comparing names, so it runs before the tracks are
// renamed and again on closing, just before the record is saved. A lost disc can close the window
// while its name editor is open, which is why the flags and guarded pointers are checked after
// each nested event loop.
bool PlayListOpen = false;

namespace {

constexpr int kHelpTopic = 48;
// A drag carries no data of its own: the drop reads the focused line of the list it came from.
constexpr auto kLineDragType = "application/x-mivora-list-line";

// The one window open, for the player's poll to close when the disc goes.
QPointer<TPlayList> OpenPlayList;

} // namespace

void ShowPlayList(CdNamesFile& names, QWidget* parent) {
    // Held through a guard: should the player go while the loop runs, it takes the window with it.
    QPointer<TPlayList> window = new TPlayList(names, parent);
    // Registered before exec, because ClosePlayList has to find the window while its modal loop
    // runs.
    OpenPlayList = window;
    window->exec();
    // The guard is null if the window went with its owner, and deleting null does nothing.
    delete window.data();
}

// Only closes the window; ShowPlayList deletes it once exec returns.
void ClosePlayList() {
    if (OpenPlayList)
        OpenPlayList->CloseForLostDisc();
}

// ---- TDragListBox

TDragListBox::TDragListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

// The base class goes first, so the pressed line is already the current one when a drag starts;
// the drop reads that line. Only a left press on a line arms a drag, and a press on the empty area
// keeps the list's usual selection behaviour.
void TDragListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    pressedOnLine_.reset();
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        pressedOnLine_ = event->position().toPoint();
}

void TDragListBox::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedOnLine_ || !(event->buttons() & Qt::LeftButton)) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // A line pressed on is dragged, not swept into a wider selection.
    if ((event->position().toPoint() - *pressedOnLine_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, since the drag's own loop may take the mouse release and
    // mouseReleaseEvent would then not clear it.
    pressedOnLine_.reset();
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(QLatin1String(kLineDragType), QByteArray());
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void TDragListBox::mouseReleaseEvent(QMouseEvent* event) {
    pressedOnLine_.reset();
    QListWidget::mouseReleaseEvent(event);
}

// Gives null for a foreign drag in two ways: the format is missing, or the source is no list of
// this kind. A drag from another program has a null source, which the cast passes on as null.
TDragListBox* TDragListBox::SourceOf(const QDropEvent* event) const {
    if (!event->mimeData()->hasFormat(QLatin1String(kLineDragType)))
        return nullptr;
    return qobject_cast<TDragListBox*>(event->source());
}

// The connected handler decides by setting the flag during the emit; without a handler it stays
// false and the move is refused.
void TDragListBox::AcceptIfWanted(QDropEvent* event) {
    bool accept = false;
    if (TDragListBox* source = SourceOf(event))
        Q_EMIT DragOver(source, event->position().toPoint(), &accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDragListBox::dragEnterEvent(QDragEnterEvent* event) {
    // Entering only says the list may take lines; each move decides for the place under the pointer.
    if (SourceOf(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDragListBox::dragMoveEvent(QDragMoveEvent* event) {
    AcceptIfWanted(event);
}

// The place is judged afresh for the drop itself. The flag can only be set when there is a source,
// so the DragDrop signal below does not carry a null one.
void TDragListBox::dropEvent(QDropEvent* event) {
    bool accept = false;
    TDragListBox* source = SourceOf(event);
    if (source)
        Q_EMIT DragOver(source, event->position().toPoint(), &accept);
    if (!accept) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT DragDrop(source, event->position().toPoint());
}

// ---- TPlayList

TPlayList::TPlayList(CdNamesFile& names, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      names_(names) {
    setObjectName(QStringLiteral("PlayList"));
    setWindowTitle(QStringLiteral("Play List"));
    CreateControls();
    Placement1 = new TPlacement(this, QStringLiteral("PlayList"));
    Placement1->setObjectName(QStringLiteral("Placement1"));
    SetHelpContext(this, kHelpTopic);
    InstallHelpKey(this, kHelpTopic);
}

// The list boxes are children and still exist while this body runs, so FormClose can read the play
// lines here; the base class deletes them afterwards.
TPlayList::~TPlayList() {
    // Released without a close (its owner went first): the record is written all the same.
    if (shown_ && !closed_)
        Guarded([this] { FormClose(); });
    Guarded([this] { FormDestroy(); });
    if (OpenPlayList == this)
        OpenPlayList = nullptr;
}

void TPlayList::CreateControls() {
    // The widest caption, "Name Track", has 70 design units.
    const DesignLayout layout(DesignScale(font(), QStringLiteral("Name Track"), 70.0));
    auto R = [&layout](int x, int y, int w, int h) { return layout.R(x, y, w, h); };
    // Names a widget and gives it a tool tip; a null hint means none.
    auto hinted = [](QWidget* w, const char* name, const char* hint) {
        w->setObjectName(QLatin1String(name));
        if (hint)
            w->setToolTip(QLatin1String(hint));
    };
    auto button = [&](QWidget* parent, const char* name, const char* text, QRect place, const char* hint) {
        auto* b = new QPushButton(QLatin1String(text), parent);
        hinted(b, name, hint);
        b->setGeometry(place);
        b->setAutoDefault(false);
        return b;
    };
    setFixedSize(R(0, 0, 493, 240).size());

    NameCDButton = button(this, "Button5", "Name &CD", R(6, 3, 77, 29), "Change CD name");
    NameTrackButton =
        button(this, "Button6", "&Name Track", R(85, 3, 82, 29), "Change name of highlighed track");
    BitBtn1 = button(this, "BitBtn1", "OK", R(335, 3, 73, 29), nullptr);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn3 = button(this, "BitBtn3", "&Help", R(414, 3, 73, 29), nullptr);
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));

    Panel1 = new QFrame(this);
    hinted(Panel1, "Panel1", nullptr);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(R(7, 36, 481, 202));

    auto group = [&](const char* name, const char* text, QRect place) {
        auto* g = new QGroupBox(QLatin1String(text), Panel1);
        hinted(g, name, nullptr);
        g->setGeometry(place);
        return g;
    };
    auto list = [&](QWidget* parent, const char* name, QRect place, const char* hint) {
        auto* l = new TDragListBox(parent);
        hinted(l, name, hint);
        l->setGeometry(place);
        return l;
    };
    TracksListBoxGroup = group("TracksListBoxGroup", "Tracks", R(10, 5, 193, 186));
    // This list is a sibling of its group box, not a child: its place is in the coordinates of
    // Panel1, and it is created after the box so that it lies on top. PlayListBox is a child of
    // its group and is placed relative to that.
    TracksListBox = list(Panel1, "TracksListBox", R(16, 24, 181, 161), "Current Tracks");

    Label1 = new QLabel(QStringLiteral("Total Tracks"), Panel1);
    hinted(Label1, "Label1", nullptr);
    Label1->move(R(209, 11, 0, 0).topLeft());
    Edit1 = new QLineEdit(Panel1);
    hinted(Edit1, "Edit1", nullptr);
    Edit1->setGeometry(R(231, 26, 19, 15));
    Edit1->setFrame(false);
    // Disabled because it only displays the track count.
    Edit1->setEnabled(false);
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setTextMargins(0, 0, 0, 0);

    AddButton = button(Panel1, "Button1", "&Add", R(205, 52, 69, 27), "Add selected track to play list");
    AddAllButton = button(Panel1, "Button3", "Add a&ll", R(205, 79, 69, 27), "Add all tracks to play list");
    DeleteButton = button(Panel1, "Button2", "&Delete", R(205, 131, 70, 28), "Delete selected track");
    DeleteAllButton =
        button(Panel1, "Button4", "D&elete all", R(205, 159, 69, 27), "Delete all tracks from play list");

    PlayListBoxGroup = group("PlayListBoxGroup", "Play List", R(277, 5, 193, 186));
    PlayListBox = list(PlayListBoxGroup, "PlayListBox", R(5, 18, 183, 159), "Your current playlist");
    // The tracks are only a source: a line dropped back on them goes nowhere.
    TracksListBox->setAcceptDrops(false);
    TracksListBox->viewport()->setAcceptDrops(false);

    // Tab follows this order, not the order of creation, in which the name buttons would come
    // first.
    const QList<QWidget*> order = {TracksListBox,   AddButton,   AddAllButton, DeleteButton,
                                   DeleteAllButton, PlayListBox, NameCDButton, NameTrackButton,
                                   BitBtn1,         BitBtn3};
    // Links each widget to its successor; the bound stops at the last pair, so ten widgets make
    // nine links.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(NameCDButton, &QPushButton::clicked, this, &TPlayList::NameCDButtonClick);
    connect(NameTrackButton, &QPushButton::clicked, this, &TPlayList::NameTrackButtonClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn3, &QPushButton::clicked, this, &TPlayList::BitBtn3Click);
    connect(AddButton, &QPushButton::clicked, this, &TPlayList::AddButtonClick);
    connect(AddAllButton, &QPushButton::clicked, this, &TPlayList::AddAllButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TPlayList::DeleteButtonClick);
    connect(DeleteAllButton, &QPushButton::clicked, this, &TPlayList::DeleteAllButtonClick);
    connect(TracksListBox, &QListWidget::itemDoubleClicked, this, &TPlayList::TracksListBoxDblClick);
    connect(PlayListBox, &TDragListBox::DragOver, this, &TPlayList::PlayListBoxDragOver);
    connect(PlayListBox, &TDragListBox::DragDrop, this, &TPlayList::PlayListBoxDragDrop);
}

// Filled on the first show only: a second FormShow would rebuild the lines from the record and
// drop changes not yet taken into it.
void TPlayList::showEvent(QShowEvent* event) {
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TPlayList::done(int result) {
    // Every way of closing ends here (OK, Escape, the window's close button, a lost disc).
    if (shown_ && !closed_)
        Guarded([this] { FormClose(); });
    // Last, because this ends the modal loop: by then the record has taken the lines and the save
    // has been tried.
    QDialog::done(result);
}

// The order matters. Closing the editor puts the typed text into WorkNames, TakeBackNames moves it
// into the record, and done then saves that record. Taken back after done, the new name would miss
// the save.
void TPlayList::CloseForLostDisc() {
    if (closed_)
        return;
    if (editor_) {
        editor_->CloseKeepingEdit();
        TakeBackNames();
    }
    done(QDialog::Accepted);
}

void TPlayList::FormShow() {
    Placement1->RestorePlacement();
    PlayListOpen = true;
    // The count is the record's; CdPlayerCore::PlayListClick sets it from the device and is to be
    // called before the window opens.
    Edit1->setText(QString::number(names_.Current().Tracks));
    FillLists();
}

void TPlayList::FormClose() {
    // Marked first: a write that fails must not be tried again as the windows unwind.
    closed_ = true;
    PlayListOpen = false;
    // Before Save, which would otherwise write the record with its old play list.
    TakePlayListEntries();
    names_.Save();
}

void TPlayList::FormDestroy() {
    Placement1->SavePlacement();
}

// Goes through the rows from the top, so the lines are added in track order whatever order they
// were selected in. A track already in the play list is added again.
void TPlayList::AddButtonClick() {
    for (int row = 0; row < TracksListBox->count(); ++row)
        if (TracksListBox->item(row)->isSelected())
            PlayListBox->addItem(TracksListBox->item(row)->text());
}

void TPlayList::AddAllButtonClick() {
    for (int row = 0; row < TracksListBox->count(); ++row)
        PlayListBox->addItem(TracksListBox->item(row)->text());
}

void TPlayList::DeleteButtonClick() {
    // Backwards, because taking a row moves the later ones up. Going forwards with rows 1 and 2
    // selected, removing row 1 would turn row 2 into row 1 and the loop would pass over it.
    // takeItem hands the item over, hence the delete.
    for (int row = PlayListBox->count() - 1; row >= 0; --row)
        if (PlayListBox->item(row)->isSelected())
            delete PlayListBox->takeItem(row);
    PlayListBox->setFocus();
}

void TPlayList::DeleteAllButtonClick() {
    PlayListBox->clear();
}

void TPlayList::TracksListBoxDblClick() {
    if (QListWidgetItem* line = TracksListBox->currentItem())
        PlayListBox->addItem(line->text());
}

// Only slot 0 is filled, and only slot 0 is taken back. The track count has no effect here, since
// an index of -1 hides Prev and Next.
void TPlayList::NameCDButtonClick() {
    Editname::EditIndex = -1;
    Editname::WorkNames[0] = names_.Current().Names[0];
    Editname::WorkTracks = std::int16_t(ListedTracks(names_.Current()));
    RunNameEditor(Editing::Title);
}

// Starts at the focused line, even if several are selected. Rows count from 0 as EditIndex does:
// row 3 becomes index 3, which the editor keeps in slot 4. Without a focused line nothing opens.
void TPlayList::NameTrackButtonClick() {
    const int focused = TracksListBox->currentRow();
    if (focused < 0)
        return;
    const DiscRecord& record = names_.Current();
    Editname::EditIndex = std::int16_t(focused);
    // TakeBackNames copies the same range back, so names of an earlier disc left in the higher
    // slots do not get into this record.
    for (int t = 1; t <= ListedTracks(record); ++t)
        Editname::WorkNames[t] = record.Names[t];
    Editname::WorkTracks = std::int16_t(ListedTracks(record));
    // The entries, not the lines, carry the play list across the renaming.
    TakePlayListEntries();
    RunNameEditor(Editing::Tracks);
}

// Both callers fill the working copy first. The kind of edit is remembered in editing_, since
// CloseForLostDisc may have to take the names back while exec is still running below.
void TPlayList::RunNameEditor(Editing what) {
    editing_ = what;
    // exec runs an event loop in which this window can be deleted, and its child editor with it.
    // Until self has been checked after the loop, no member may be used.
    const QPointer<TPlayList> self(this);
    QPointer<TEdit_Nam> editor = new TEdit_Nam(this);
    editor_ = editor;
    editor->exec();
    delete editor.data();
    // Gone with its owner while the editor ran: it wrote the record as it went.
    if (!self)
        return;
    // A lost disc closed this window under the editor and took the names back already.
    if (!closed_)
        TakeBackNames();
}

// Also runs after Escape: names kept earlier by Prev or Next are taken over, and the untouched
// ones are copied back unchanged.
void TPlayList::TakeBackNames() {
    DiscRecord& record = names_.Current();
    // Resetting editing_ while reading it makes a second call do nothing, so an edit is taken back
    // once.
    switch (std::exchange(editing_, Editing::Nothing)) {
    case Editing::Nothing:
        return;
    case Editing::Title:
        record.Names[0] = Editname::WorkNames[0];
        return;
    case Editing::Tracks:
        for (int t = 1; t <= ListedTracks(record); ++t)
            record.Names[t] = Editname::WorkNames[t];
        // The lines still show the old names. They are rebuilt from the entries stored before the
        // editor opened, so that the comparison on closing finds the new names.
        FillLists();
        return;
    }
}

void TPlayList::BitBtn3Click() {
    OpenHelpTopic(kHelpTopic, this);
}

// A source other than PlayListBox counts as the tracks list. The answer depends on the focused
// play line and the line under the pointer, which is -1 over the empty area.
void TPlayList::PlayListBoxDragOver(TDragListBox* source, QPoint pos, bool* accept) {
    const DragFrom from = source == PlayListBox ? DragFrom::PlayList : DragFrom::Tracks;
    *accept = PlayListAcceptsDrag(from, PlayListBox->currentRow(), PlayLineAt(pos));
}

// The drag brings no data, so the tracks list's current line stands for the dragged one. A single
// line is dropped, even when several are selected.
void TPlayList::PlayListBoxDragDrop(TDragListBox* source, QPoint pos) {
    const DragFrom from = source == PlayListBox ? DragFrom::PlayList : DragFrom::Tracks;
    if (from == DragFrom::Tracks && !TracksListBox->currentItem())
        return;
    const QString trackLine = from == DragFrom::Tracks ? TracksListBox->currentItem()->text() : QString();
    // Looked up before SetPlayLines clears the items that the position refers to.
    const int under = PlayLineAt(pos);
    SetPlayLines(DropOnPlayList(PlayLines(), from, PlayListBox->currentRow(), trackLine, under));
    // Rebuilding the list lost the current line, so the row dropped on is made current again; -1
    // leaves none.
    if (from == DragFrom::PlayList)
        PlayListBox->setCurrentRow(under);
}

// Play lines not yet stored in the record are lost here, so call TakePlayListEntries first if they
// are to survive.
void TPlayList::FillLists() {
    TracksListBox->clear();
    TracksListBox->addItems(TrackLines(names_.Current()));
    SetPlayLines(PlayListLines(names_.Current()));
}

// Needs the record's names to be the ones the lines were made from. As the first match wins, two
// tracks with the same name both become the first: if tracks 1 and 5 are both "Intro", each such
// line is stored as entry 0.
void TPlayList::TakePlayListEntries() {
    names_.Current().PlayList = PlayListFromLines(PlayLines(), TrackLines(names_.Current()));
}

QStringList TPlayList::PlayLines() const {
    QStringList lines;
    for (int row = 0; row < PlayListBox->count(); ++row)
        lines << PlayListBox->item(row)->text();
    return lines;
}

// Replaces the whole list, so the selection and the current line go too; a caller needing either
// must read it beforehand.
void TPlayList::SetPlayLines(const QStringList& lines) {
    PlayListBox->clear();
    PlayListBox->addItems(lines);
}

// The position is in viewport coordinates, as the drag events give it. Below the last line the
// result is -1.
int TPlayList::PlayLineAt(QPoint pos) const {
    const QListWidgetItem* line = PlayListBox->itemAt(pos);
    return line ? PlayListBox->row(line) : -1;
}

} // namespace mivora
