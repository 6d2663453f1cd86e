/*
 * Replaces the drawing, measuring and hit area of a QCheckBox while the base class keeps the state
 * and the text. Sizes and painting share one horizontal budget: the ring margin, the box, a gap,
 * the text and a closing ring margin. sizeHint measures the text on one line, and heightForWidth
 * raises that height when wrapping needs more. Painting places the box through boxRect and gives
 * the text the rest of the row, cut with an ellipsis or wrapped according to the word wrap flag.
 */
#include "kit-ui/toolkit/ZuvaGlassCheckBox.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <cmath>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

// The ring sits outside the box; the margin keeps it inside the widget.
constexpr qreal ringMargin = ZuvaGlassCheckBox::focusRingWidth + ZuvaGlassCheckBox::focusRingGap;
// With the current constants 3.5 + 16 + 8 = 27.5, measured from the left edge, or from the right
// one when mirrored.
constexpr qreal textStart = ringMargin + ZuvaGlassCheckBox::boxSide + ZuvaGlassCheckBox::spacing;

int ceiled(qreal value) {
    return static_cast<int>(std::ceil(value));
}

}  // namespace

ZuvaGlassCheckBox::ZuvaGlassCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setCursor(Qt::PointingHandCursor);
    // A click toggles the box without taking the focus, which arrives by Tab.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint as the pointer enters and leaves; paintEvent's underMouse() colours would
    // otherwise go stale.
    setAttribute(Qt::WA_Hover);
}

void ZuvaGlassCheckBox::setWordWrap(bool on) {
    if (wordWrap_ == on) return;
    wordWrap_ = on;
    // Wrapping, it may be narrower than its text and is as high as its lines need.
    QSizePolicy policy = sizePolicy();
    // Minimum forbids going below the size hint; Preferred lets a layout squeeze the row down to
    // minimumSizeHint, which is what makes the text wrap.
    policy.setHorizontalPolicy(on ? QSizePolicy::Preferred : QSizePolicy::Minimum);
    policy.setVerticalPolicy(on ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    policy.setHeightForWidth(on);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

QRectF ZuvaGlassCheckBox::textBounds(qreal width) const {
    const QFontMetricsF metrics(font());
    if (!wordWrap_) return QRectF(0, 0, metrics.horizontalAdvance(text()), metrics.height());
    // The huge height leaves the line count unlimited. A width of zero or less becomes 1, which
    // puts each word on its own line, so the result is as wide as the widest word; minimumSizeHint
    // relies on this.
    return metrics.boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1e6), Qt::TextWordWrap, text());
}

QSize ZuvaGlassCheckBox::sizeHint() const {
    const QFontMetricsF metrics(font());
    const qreal width = textStart + ringMargin + metrics.horizontalAdvance(text());
    // Room for the box with its ring, 16 + 2 × 3.5 = 23, even when the font is lower.
    const qreal height = std::max(boxSide + 2 * ringMargin, metrics.height());
    return QSize(ceiled(width), ceiled(height));
}

// Wrapping, as narrow as its widest word; the height at a width is heightForWidth's.
QSize ZuvaGlassCheckBox::minimumSizeHint() const {
    const QSize hint = sizeHint();
    if (!wordWrap_) return hint;
    return QSize(std::min(hint.width(), ceiled(textStart + ringMargin + textBounds(0).width())), hint.height());
}

int ZuvaGlassCheckBox::heightForWidth(int width) const {
    if (!wordWrap_) return sizeHint().height();
    // A row 200 wide measures its text at 200 - 27.5 - 3.5 = 169. The one-line height is the
    // floor, so the box and its ring still fit beside short text.
    return std::max(sizeHint().height(), ceiled(textBounds(width - textStart - ringMargin).height()));
}

QRectF ZuvaGlassCheckBox::boxRect() const {
    // Mirrored in a row 200 wide, the box starts at 200 - 3.5 - 16 = 180.5.
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - ringMargin - boxSide : ringMargin;
    return QRectF(x, (height() - boxSide) / 2, boxSide, boxSide);
}

bool ZuvaGlassCheckBox::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

void ZuvaGlassCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    const QColor accent = palette().color(QPalette::Highlight);
    const QRectF box = boxRect();
    const bool on = checkState() != Qt::Unchecked;

    // The ring marks where the keyboard is: not the focus a window gives its first control as it opens.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // The pen is centred on its path: at 1.5 + 1 = 2.5 out, a stroke 2 wide covers 1.5 to 3.5,
        // ending exactly at ringMargin.
        const qreal outset = focusRingGap + focusRingWidth / 2;
        QColor ring = accent;
        ring.setAlphaF(0.7f);
        painter.setPen(QPen(ring, focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(
            ZuvaGlassShapes::roundedRect(box.adjusted(-outset, -outset, outset, outset), cornerRadius + outset));
    }
    if (on) {
        // The invalid colour means no border, so the accent reaches the edge.
        ZuvaGlassShapes::fillWithInnerBorder(painter, box, cornerRadius, isDown() ? accent.darker(115) : accent,
                                             QColor());
        QPainterPath mark;
        if (checkState() == Qt::PartiallyChecked) {
            mark.moveTo(box.left() + 4, box.center().y());
            mark.lineTo(box.right() - 4, box.center().y());
        } else {
            mark.moveTo(box.left() + 3.8, box.top() + 8.4);
            mark.lineTo(box.left() + 6.8, box.top() + 11.3);
            mark.lineTo(box.left() + 12.3, box.top() + 4.9);
        }
        painter.setPen(QPen(zuvaBlack(0.85), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mark);
    } else {
        const bool hovered = underMouse() || isDown();
        ZuvaGlassShapes::fillWithInnerBorder(painter, box, cornerRadius, hovered ? T::surface3 : T::surface2,
                                             hovered ? zuvaWhite(0.42) : T::borderStrong);
    }

    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QRectF textArea =
        rightToLeft ? QRectF(0, 0, width() - textStart, height()) : QRectF(textStart, 0, width() - textStart, height());
    const QFontMetricsF metrics(font());
    const QString shown = wordWrap_ ? text() : metrics.elidedText(text(), Qt::ElideRight, textArea.width());
    // Against the box whatever the text's own direction.
    const Qt::Alignment side = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter.setFont(font());
    painter.setPen(T::textPrimary);
    if (!wordWrap_) return ZuvaTextLine::paint(painter, textArea, shown, side);
    // Without AlignAbsolute, Qt would swap left and right for right-to-left text and move it away
    // from the box. The area is one ring margin wider than the width heightForWidth measured, so
    // the text needs no more lines than were reserved.
    QTextOption option(Qt::AlignVCenter | Qt::AlignAbsolute | side);
    option.setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WordWrap);
    painter.drawText(textArea, shown, option);
}

}  // namespace zuva
