// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short text shown as a grid of sixteen-segment LED cells. TLEDGadget holds the state and draws;
// TLEDLabel is the one to place on a form and adds the caption and the grid size to its interface.
#include "controls/ledsegments.h"
#include "controls/syscolors.h"

#include "controls/graphiccontrol.h"

namespace mivora {

class TLEDGadget : public TGraphicControl {
    Q_OBJECT

public:
    explicit TLEDGadget(QWidget* owner = nullptr);

    [[nodiscard]] TColor BackColor() const { return FBackColor; }
    [[nodiscard]] TColor UnlitColor() const { return FUnlitColor; }
    [[nodiscard]] TColor LitColor() const { return FLitColor; }
    [[nodiscard]] TLEDDrawMode DrawMode() const { return FDrawMode; }
    [[nodiscard]] bool DrawOnScreen() const { return FDrawOnScreen; }
    [[nodiscard]] int SegmentSize() const { return FSegmentSize; } // 1..16

    void SetBackColor(TColor value);
    void SetUnlitColor(TColor value);
    void SetLitColor(TColor value);
    void SetDrawMode(TLEDDrawMode value);
    // Repaints on every assignment.
    void SetDrawOnScreen(bool value);
    // Clamped to 1..16.
    void SetSegmentSize(int value);

    [[nodiscard]] QSize sizeHint() const override { return FDesignSize; }

protected:
    [[nodiscard]] QString Caption() const { return FCaption; }
    [[nodiscard]] int Columns() const { return FColumns; }
    [[nodiscard]] int Rows() const { return FRows; }
    // Repaints at once.
    void SetCaption(const QString& value);
    void SetColumns(int value);
    void SetRows(int value);

    void paintEvent(QPaintEvent* event) override;

private:
    void ApplySize();
    void Draw(QPainter& canvas) const;
    void DrawCell(QPainter& canvas, const LedStyle& style, const LedCell& cell) const;

    TColor FBackColor = clBlack;
    TColor FUnlitColor = 0x004000;
    TColor FLitColor = clLime;
    TLEDDrawMode FDrawMode = dmPolygon;
    bool FDrawOnScreen = false;
    int FSegmentSize = 2;
    QString FCaption;
    int FColumns = 4;
    int FRows = 1;
    QSize FDesignSize{75, 31};
};

class TLEDLabel : public TLEDGadget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(int Rows READ Rows WRITE SetRows)

public:
    explicit TLEDLabel(QWidget* owner = nullptr) : TLEDGadget(owner) {}

    using TLEDGadget::Caption;
    using TLEDGadget::Columns;
    using TLEDGadget::Rows;
    using TLEDGadget::SetCaption;
    using TLEDGadget::SetColumns;
    using TLEDGadget::SetRows;
};

} // namespace mivora
