// SPDX-License-Identifier: GPL-3.0-or-later
#include "editname.h"
#include "controls/designlayout.h"
#include "controls/tabchain.h"

#include "help/help.h"
#include "shell/errorbox.h"
#include "shell/placemnt.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace mivora {

namespace Editname {
// Holds the working copy of a disc's names and the modal dialog that edits it one name at a time.
// The caller sets EditIndex and WorkTracks and fills WorkNames before the dialog is shown, as the
// first show reads them. ShowName copies the slot chosen by EditIndex into the edit box and
// KeepEdit copies the box back, so Prev and Next call KeepEdit before they move EditIndex, and OK
// before it closes. The disc record is not touched here; the caller takes the names over
// afterwards.
std::array<ShortString<50>, kNamedTracks + 1> WorkNames{};
std::int16_t WorkTracks = 0;
std::int16_t EditIndex = -1;
} // namespace Editname

using Editname::EditIndex;
using Editname::WorkNames;
using Editname::WorkTracks;

namespace {

constexpr int kHelpTopic = 48;

} // namespace

TEdit_Nam::TEdit_Nam(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Edit_Nam"));
    setWindowTitle(QStringLiteral("Edit Name"));
    CreateControls();
    Placement1 = new TPlacement(this, QStringLiteral("Edit_Nam"));
    Placement1->setObjectName(QStringLiteral("Placement1"));
    SetHelpContext(this, kHelpTopic);
    InstallHelpKey(this, kHelpTopic);
    EditBox->setFocus();
}

// Saving the placement here covers each way of closing, Escape included.
TEdit_Nam::~TEdit_Nam() {
    Guarded([this] { FormDestroy(); });
}

void TEdit_Nam::CreateControls() {
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The children inherit this font, and the scale below is measured with it; measured in another
    // font, the captions could outgrow their buttons.
    setFont(bold);
    // "<< Prev" must still fit its button of 52 design units.
    const DesignLayout layout(DesignScale(bold, QStringLiteral("<< Prev"), 52.0));
    auto R = [&layout](int x, int y, int w, int h) { return layout.R(x, y, w, h); };
    setFixedSize(R(0, 0, 295, 113).size());

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(R(7, 8, 281, 68));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Only the position is set; ShowName sizes the label to its text.
    Label1->move(R(14, 29, 0, 0).topLeft());

    EditBox = new QLineEdit(this);
    EditBox->setObjectName(QStringLiteral("EditBox"));
    EditBox->setGeometry(R(15, 47, 262, 20));
    // Typing stops at the capacity of the slot that KeepEdit writes the text to.
    EditBox->setMaxLength(ShortString<50>::kCapacity);
    EditBox->installEventFilter(this);

    auto button = [&](const char* name, const QString& text, QRect place) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place);
        // With auto-default off, a focused Prev, Next or Help button does not take over the Enter
        // key, which stays with OK.
        b->setAutoDefault(false);
        return b;
    };
    PrevBtn = button("PrevBtn", QStringLiteral("<< &Prev"), R(150, 22, 60, 21));
    NextBtn = button("NextBtn", QStringLiteral("&Next >>"), R(216, 22, 60, 21));
    OKBtn = button("OKBtn", QStringLiteral("OK"), R(132, 83, 75, 25));
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    OKBtn->setDefault(true);
    HelpBtn = button("HelpBtn", QStringLiteral("&Help"), R(213, 83, 75, 25));
    HelpBtn->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));

    ChainTabsByLayout(this);

    connect(PrevBtn, &QPushButton::clicked, this, &TEdit_Nam::PrevBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TEdit_Nam::NextBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TEdit_Nam::OKBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TEdit_Nam::HelpBtnClick);
}

void TEdit_Nam::showEvent(QShowEvent* event) {
    // Filled once, when it is shown: coming back from the help window must not undo the typing.
    if (!shown_) {
        shown_ = true;
        FormShow();
        FormActivate();
    }
    QDialog::showEvent(event);
}

// The event is only watched: the base class's result is returned, so the edit box still handles
// its own focus.
bool TEdit_Nam::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditBox && event->type() == QEvent::FocusIn)
        EditBoxEnter();
    return QDialog::eventFilter(watched, event);
}

void TEdit_Nam::FormShow() {
    Placement1->RestorePlacement();
}

void TEdit_Nam::FormActivate() {
    const bool title = EditIndex < 0;
    PrevBtn->setVisible(!title);
    NextBtn->setVisible(!title);
    ShowName();
}

void TEdit_Nam::FormDestroy() {
    Placement1->SavePlacement();
}

void TEdit_Nam::EditBoxEnter() {
    // After the click that brought the focus, which would place the cursor instead.
    QTimer::singleShot(0, EditBox, &QLineEdit::selectAll);
}

// On the first track (EditIndex 0) the index stays, so stepping back from the tracks does not
// reach the title.
void TEdit_Nam::PrevBtnClick() {
    KeepEdit();
    if (EditIndex > 0)
        --EditIndex;
    ShowName();
    EditBox->selectAll();
}

void TEdit_Nam::NextBtnClick() {
    KeepEdit();
    // With 12 tracks the last index is 11, where Next keeps the text and shows the same name
    // again.
    if (EditIndex < WorkTracks - 1)
        ++EditIndex;
    ShowName();
    EditBox->selectAll();
}

void TEdit_Nam::OKBtnClick() {
    KeepEdit();
    accept();
}

void TEdit_Nam::HelpBtnClick() {
    OpenHelpTopic(kHelpTopic, this);
}

void TEdit_Nam::CloseKeepingEdit() {
    OKBtnClick();
}

void TEdit_Nam::ShowName() {
    Label1->setText(EditIndex < 0 ? QStringLiteral("CD Name")
                                  : QStringLiteral("Track %1 Name").arg(EditIndex + 1));
    Label1->adjustSize();
    EditBox->setText(WorkNames[NameSlot()].Text());
}

void TEdit_Nam::KeepEdit() {
    WorkNames[NameSlot()] = EditBox->text();
}

// Slot 0 is the title, hence the shift by one: EditIndex -1 gives 0 and 4 gives 5. The clamp keeps
// the array access in range on a disc with more tracks than names, where index 24 gives slot 20.
int TEdit_Nam::NameSlot() {
    return std::clamp(EditIndex + 1, 0, kNamedTracks);
}

} // namespace mivora
