/*
 * Both functions walk the children with the same running position and line height; a change to the
 * line breaking in one has to be made in the other, or the measured height no longer fits the
 * placed lines.
 */
#include "kit-ui/toolkit/ZuvaFlowGeometry.h"

#include <algorithm>
#include <limits>

namespace zuva::ZuvaFlowGeometry {

QSizeF measure(const std::vector<QSizeF>& sizes, qreal spacing, qreal lineSpacing, std::optional<qreal> proposedWidth) {
    const qreal limit = proposedWidth.value_or(std::numeric_limits<qreal>::infinity());
    qreal x = 0, y = 0, lineHeight = 0, widest = 0;
    for (const QSizeF& size : sizes) {
        qreal end = x + size.width();
        // With three widths of 40, spacing 10 and a limit of 100, the ends are 40, 90 and 140, so
        // the third child opens a second line. The end excludes the gap after the child, so
        // trailing spacing never forces a break.
        if (x > 0 && end > limit) {
            y += lineHeight + lineSpacing;
            lineHeight = 0;
            x = 0;
            end = size.width();
        }
        widest = std::max(widest, end);
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spacing;
    }
    return QSizeF(proposedWidth ? limit : widest, y + lineHeight);
}

std::vector<QPointF> place(const std::vector<QSizeF>& sizes, const QRectF& bounds, qreal spacing, qreal lineSpacing) {
    std::vector<QPointF> origins;
    origins.reserve(sizes.size());
    qreal x = bounds.left(), y = bounds.top(), lineHeight = 0;
    for (const QSizeF& size : sizes) {
        if (x > bounds.left() && x + size.width() > bounds.right() + placementTolerance) {
            y += lineHeight + lineSpacing;
            x = bounds.left();
            lineHeight = 0;
        }
        origins.emplace_back(x, y);
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spacing;
    }
    return origins;
}

}  // namespace zuva::ZuvaFlowGeometry
