#pragma once
// A check box in the glass look: a rounded box with a visible border at rest, filled with the accent and
// crossed by a dark tick when on, a ring in the accent while it has the keyboard focus, and its text in
// textPrimary at the box's trailing side (mirrored for right to left). The accent is the palette's highlight,
// which a ZuvaGroundBackground sets to its product's accent. The whole row is clickable. With word wrap on, a
// text wider than the row wraps onto more lines (the height follows the width) instead of being cut.
#include <QCheckBox>

namespace zuva {

class ZuvaGlassCheckBox : public QCheckBox {
    Q_OBJECT

public:
    static constexpr qreal boxSide = 16;
    static constexpr qreal cornerRadius = 4;
    static constexpr qreal spacing = 8;
    static constexpr qreal focusRingWidth = 2;
    static constexpr qreal focusRingGap = 1.5;

    explicit ZuvaGlassCheckBox(const QString& text = QString(), QWidget* parent = nullptr);

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wordWrap_; }
    int heightForWidth(int width) const override;
    // Where the box is drawn, in the widget's coordinates.
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    // The text's lines at a text area `width` wide: one unless wrapping.
    QRectF textBounds(qreal width) const;

    bool wordWrap_ = false;
};

}  // namespace zuva
