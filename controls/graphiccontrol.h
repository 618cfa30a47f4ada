// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse events every painted control of the program reports: a press, a move, a release, a
// click (press and release inside the control) and a double click; and the text a screen reader
// reads for what the control shows.
#include "controls/noticepacer.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace mivora {

class TGraphicControl : public QWidget {
    Q_OBJECT
public:
    explicit TGraphicControl(QWidget* owner = nullptr) : QWidget(owner) { since_.start(); }

    // What the control shows, in words: its name for a screen reader unless an accessible name is
    // set. Read afresh whenever the reader asks; a change is told to readers at most once a
    // second (the latest text), or only by NotifyReadout when the owner says when.
    [[nodiscard]] const QString& ReadoutText() const { return readout_; }
    void SetReadoutText(const QString& text);
    // false: changes are told only through NotifyReadout (a clock whose seconds would flood the reader).
    void SetReadoutFollowed(bool followed) { readoutFollowed_ = followed; }
    // Tells screen readers that the name has changed, now.
    void NotifyReadout();

Q_SIGNALS:
    void OnClick();
    void OnDblClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void OnMouseMove(Qt::KeyboardModifiers shift, QPoint pos);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void PendingNotice();

    bool FClicked = false;
    QString readout_;
    bool readoutFollowed_ = true;
    NoticePacer pacer_;
    QElapsedTimer since_;
};

} // namespace mivora
