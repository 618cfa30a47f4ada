// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel with an outer and an inner bevel, a border between them and a caption in its middle: the
// clock panel of the main window and the sample panel of the options dialog.
#include "controls/graphiccontrol.h"
#include "controls/panellook.h"
#include <QColor>
#include <QString>

namespace mivora {

class TPanel : public TGraphicControl {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    [[nodiscard]] const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    [[nodiscard]] Bevel BevelInner() const { return bevelInner_; }
    [[nodiscard]] Bevel BevelOuter() const { return bevelOuter_; }
    [[nodiscard]] int BevelWidth() const { return bevelWidth_; }
    [[nodiscard]] int BorderWidth() const { return borderWidth_; }
    [[nodiscard]] QColor Color() const { return color_; }
    [[nodiscard]] QColor FontColor() const { return fontColor_; }
    void SetBevelInner(Bevel b);
    void SetBevelOuter(Bevel b);
    void SetBevelWidth(int w);
    void SetBorderWidth(int w);
    void SetColor(const QColor& c);
    void SetFontColor(const QColor& c);

    // The font's height in the design's sense: positive is the character cell (internal leading
    // included), negative the character height without it.
    [[nodiscard]] int FontHeight() const { return fontHeight_; }
    void SetFontHeight(int height);
    // The text font without its height, which SetFontHeight keeps.
    void SetCaptionFont(const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyFontHeight();

    QString caption_;
    Bevel bevelInner_ = Bevel::None;
    Bevel bevelOuter_ = Bevel::Raised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    int fontHeight_ = -12;
    QColor color_ = QColor(192, 192, 192);
    QColor fontColor_ = Qt::black;
};

// Point size for a font whose character cell (ascent + descent) is cellHeight pixels.
[[nodiscard]] QFont FontWithCellHeight(QFont font, int cellHeight);

} // namespace mivora
