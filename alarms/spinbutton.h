// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pair of up and down arrows beside a row of small fields. A click or a held button steps the
// target field, the one the row last entered; so do the arrow keys while the button has the focus.
#include <QWidget>

class QTimer;

namespace mivora {

class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* parent = nullptr);

    // The field the arrows act on; the dialog sets it whenever a field of the row is entered.
    QWidget* FocusControl = nullptr;

    [[nodiscard]] QSize sizeHint() const override { return {15, 16}; }

Q_SIGNALS:
    void UpClick();
    void DownClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Step();

    QTimer* repeat_ = nullptr;
    int pressed_ = 0; // +1 up half held, -1 down half, 0 none
};

} // namespace mivora
