// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: the product's name, its version and its licence.
#include <QDialog>

namespace mivora {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

} // namespace mivora
