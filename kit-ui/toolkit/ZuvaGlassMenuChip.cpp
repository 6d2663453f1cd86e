/*
 * Measures and paints a chip from a Content value. The static functions do the work without a
 * widget, so a caller can draw the same chip into any painter; the widget only stores its content
 * and palette and forwards to them. Measuring, cutting the title and painting all depend on
 * titleFont and fixedWidth, which must match the positions used in paint, or titles would be cut
 * too early or run into the chevron.
 */
#include "kit-ui/toolkit/ZuvaGlassMenuChip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"

namespace zuva {
namespace {

QFont titleFont() {
    return ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::Medium);
}

// Width of everything but the title: padding, the icon and its gap, the gaps around the spacer, the chevron.
qreal fixedWidth(const ZuvaGlassMenuChip::Content& content) {
    using C = ZuvaGlassMenuChip;
    // With an icon the sum is 18 + 16 + 5 + 2 + 5 + 7 = 53, without one 37.
    const qreal icon = content.icon ? C::iconSide + C::spacing : 0;
    return 2 * C::horizontalPadding + icon + C::spacing + C::minimumSpacerWidth + C::spacing + C::chevronSize.width();
}

}  // namespace

ZuvaGlassMenuChip::ZuvaGlassMenuChip(Content content, ZuvaProductPalette palette, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), palette_(palette) {
    // The size hint is binding in both directions, so a change of content must call updateGeometry
    // to resize the chip.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZuvaGlassMenuChip::setContent(Content content) {
    content_ = std::move(content);
    updateGeometry();
    update();
}

void ZuvaGlassMenuChip::setTitle(const QString& title) {
    if (title == content_.title) return;
    content_.title = title;
    updateGeometry();
    update();
}

QSize ZuvaGlassMenuChip::sizeFor(const Content& content) {
    const QFontMetricsF metrics(titleFont());
    qreal width = fixedWidth(content) + metrics.horizontalAdvance(content.title);
    if (content.minWidth) width = std::max<qreal>(width, *content.minWidth);
    // Applied last, so the maximum wins when the two limits contradict each other.
    if (content.maxWidth) width = std::min<qreal>(width, *content.maxWidth);
    const qreal height = 2 * verticalPadding + std::max({metrics.height(), iconSide, chevronSize.height()});
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QString ZuvaGlassMenuChip::shownTitle(const QRectF& bounds, const Content& content) {
    // A chip narrower than its fixed parts leaves no room for the title; the clamp keeps the width
    // given to elidedText from going negative.
    const qreal available = std::max<qreal>(0, bounds.width() - fixedWidth(content));
    return QFontMetricsF(titleFont()).elidedText(content.title, Qt::ElideRight, available);
}

void ZuvaGlassMenuChip::paint(QPainter& painter, const QRectF& bounds, const Content& content,
                              Qt::LayoutDirection direction, ZuvaProductPalette palette) {
    namespace T = ZuvaGlassTokens;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ZuvaGlassShapes::fillWithInnerBorder(painter, bounds, cornerRadius, T::surface2, T::borderSubtle, borderWidth);

    const bool rightToLeft = direction == Qt::RightToLeft;
    const QRectF area = bounds.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const qreal middle = area.center().y();
    // Positions are laid out from the leading edge and mirrored for right to left.
    const auto placed = [&](qreal leading, qreal width, qreal height) {
        // In an area from 9 to 109, an item 11 wide at leading 0 starts at 9, or mirrored at 109 -
        // 0 - 11 = 98.
        const qreal x = rightToLeft ? area.right() - leading - width : area.left() + leading;
        return QRectF(x, middle - height / 2, width, height);
    };

    qreal leading = 0;
    if (content.icon) {
        ZuvaSymbols::paint(painter, *content.icon, placed(0, iconSide, iconSide), accentColor(palette));
        leading = iconSide + spacing;
    }
    const QString title = shownTitle(bounds, content);
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    const qreal titleWidth = metrics.horizontalAdvance(title);
    painter.setFont(font);
    painter.setPen(QColor(Qt::white));
    ZuvaTextLine::paint(painter, placed(leading, titleWidth + 1, area.height()), title);

    // Placed from the area's far end rather than after the title, so all slack in a chip widened
    // by minWidth falls between the two.
    const QRectF chevron = placed(area.width() - chevronSize.width(), chevronSize.width(), chevronSize.height());
    ZuvaSymbols::paint(painter, "chevron.up.chevron.down", chevron, T::textMuted);
    painter.restore();
}

void ZuvaGlassMenuChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), content_, layoutDirection(), palette_);
}

}  // namespace zuva
