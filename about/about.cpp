// SPDX-License-Identifier: GPL-3.0-or-later
#include "about.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivora {

// Builds a fixed dialog of centred labels over one OK button, top to bottom in a vertical layout.
// The widgets and the layout have the dialog as parent, which deletes them with itself, so nothing
// is freed by hand.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Mivora"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Mivora"), this);
    // Starts from the label's own font, so the name is twice the size the desktop uses: 10 points
    // become 20.
    QFont big = name->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* text = new QLabel(
        QStringLiteral("The talking desk clock\nVersion %1").arg(QLatin1String(MIVORA_VERSION)), this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* licence = new QLabel(QStringLiteral("Free software under the GNU General Public License,\n"
                                              "version 3 or later. It comes with NO WARRANTY;\n"
                                              "the licence's text is in /usr/share/common-licenses/GPL-3."),
                               this);
    licence->setObjectName(QStringLiteral("Licence"));
    licence->setAlignment(Qt::AlignCenter);
    // Lets the user copy the path of the licence text with the mouse.
    licence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(licence);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    // The button box itself closes nothing; its accepted signal has to end the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace mivora
