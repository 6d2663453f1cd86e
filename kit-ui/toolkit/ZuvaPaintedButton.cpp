/*
 * Measures, lays out and paints a button label made of an optional icon and a title that can be
 * hidden. Size hints come from labelSize, while painting and iconRect share layOutLabel, so the
 * reported icon place is the painted one for the same bounds. Both read the title through
 * shownTitle, which is empty while titleShown_ is false, so hiding the title changes size and
 * layout without losing text().
 */
#include "kit-ui/toolkit/ZuvaPaintedButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"

namespace zuva {
namespace {

constexpr qreal iconSpacing = 6;

}  // namespace

ZuvaPaintedButton::ZuvaPaintedButton(const QString& title, const QFont& font, Metrics metrics, QWidget* parent)
    : QAbstractButton(parent), metrics_(metrics) {
    setText(title);
    setFont(font);
    // Makes the icon a square as high as the font's ascent, so it scales with the title.
    const int iconSide = QFontMetrics(font).ascent();
    setIconSize(QSize(iconSide, iconSide));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// With a padding of 10, an icon 12 wide and a text of 40.3 the width is 40.3 + 12 + 6 + 20 = 78.3,
// rounded up to 79; without text the gap goes too and 32 is left. The height counts the font even
// for an empty text, so the button stays equally high when its title is hidden.
QSize ZuvaPaintedButton::labelSize(const QString& text) const {
    const QFontMetricsF fontMetrics(font());
    qreal width = text.isEmpty() ? 0 : fontMetrics.horizontalAdvance(text);
    qreal height = fontMetrics.height();
    if (!icon().isNull()) {
        width += iconSize().width() + (text.isEmpty() ? 0 : iconSpacing);
        height = std::max<qreal>(height, iconSize().height());
    }
    return QSize(static_cast<int>(std::ceil(width + 2 * metrics_.horizontalPadding)),
                 static_cast<int>(std::ceil(height + 2 * metrics_.verticalPadding)));
}

QString ZuvaPaintedButton::shownTitle() const {
    return titleShown_ ? text() : QString();
}

QSize ZuvaPaintedButton::sizeHint() const {
    return labelSize(shownTitle());
}

// Measures either state without switching to it, so a caller can decide whether the title fits
// before calling setTitleShown.
QSize ZuvaPaintedButton::sizeHintWithTitle(bool titleShown) const {
    return labelSize(titleShown ? text() : QString());
}

// Squeezed, the title shrinks to an ellipsis.
QSize ZuvaPaintedButton::minimumSizeHint() const {
    return labelSize(shownTitle().isEmpty() ? QString() : QStringLiteral("…"));
}

void ZuvaPaintedButton::setTitleShown(bool shown) {
    if (shown == titleShown_) return;
    titleShown_ = shown;
    updateGeometry();
    update();
}

ZuvaPaintedButton::LabelLayout ZuvaPaintedButton::layOutLabel(const QRectF& bounds) const {
    const QRectF area = bounds.adjusted(metrics_.horizontalPadding, metrics_.verticalPadding,
                                        -metrics_.horizontalPadding, -metrics_.verticalPadding);
    const QFontMetricsF fontMetrics(font());
    const bool hasIcon = !icon().isNull();
    const QString title = shownTitle();
    const qreal iconPart = hasIcon ? iconSize().width() + (title.isEmpty() ? 0 : iconSpacing) : 0;
    LabelLayout layout;
    // The title gets what the icon and gap leave over; the floor of 0 covers bounds narrower than
    // the padding and icon.
    layout.shownText = fontMetrics.elidedText(title, Qt::ElideRight, std::max<qreal>(0, area.width() - iconPart));
    const qreal textWidth = layout.shownText.isEmpty() ? 0 : fontMetrics.horizontalAdvance(layout.shownText);
    const qreal total = iconPart + textWidth;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Centred; the icon comes first in reading order.
    qreal x = area.center().x() - total / 2;
    if (hasIcon) {
        // With bounds 100 wide, a padding of 10, an icon of 12 and a text of 30, the block is 48
        // wide and starts at 26. Left to right the icon is at 26 and the text at 44; right to left
        // the text is at 26 and the icon at 62, again with 6 between them.
        const qreal iconX = rightToLeft ? x + total - iconSize().width() : x;
        layout.icon =
            QRectF(iconX, area.center().y() - iconSize().height() / 2.0, iconSize().width(), iconSize().height());
        if (!rightToLeft) x += iconPart;
    }
    layout.text = QRectF(x, area.top(), textWidth + 1, area.height());
    return layout;
}

// Empty when the button has no icon.
QRectF ZuvaPaintedButton::iconRect() const {
    return layOutLabel(QRectF(rect())).icon;
}

void ZuvaPaintedButton::paintLabel(QPainter& painter, const QRectF& bounds, const QColor& color) const {
    const LabelLayout layout = layOutLabel(bounds);
    painter.save();
    // The icon is painted in whole pixels: toAlignedRect grows the rectangle outwards, so 26.4 to
    // 38.4 becomes 26 to 39.
    if (!layout.icon.isEmpty()) icon().paint(&painter, layout.icon.toAlignedRect());
    painter.setFont(font());
    painter.setPen(color);
    // The title reads in its own direction (an English title keeps its ellipsis at the end in a right-to-left
    // window); only its place follows the layout.
    ZuvaTextLine::paint(painter, layout.text, layout.shownText);
    painter.restore();
}

// Qt asks this for presses and drags, so a point in a corner outside the rounded outline does not
// press the button.
bool ZuvaPaintedButton::hitButton(const QPoint& position) const {
    return ZuvaGlassShapes::roundedRect(rect(), metrics_.cornerRadius).contains(position);
}

}  // namespace zuva
