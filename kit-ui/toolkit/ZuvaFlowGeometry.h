#pragma once
// The flow layout's arithmetic, on plain sizes: children left to right at their own sizes, a new line when the
// next child would not fit. Measuring compares with the proposed width exactly; placing allows half a pixel, so
// rounding never pushes a child that measured as fitting onto a new line. The first child of a line is never
// moved, even when it is wider than the whole width. Every child sits at the top of its line.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace zuva::ZuvaFlowGeometry {

inline constexpr qreal placementTolerance = 0.5;

// The size the children need: the width is the proposed width when there is one, else the widest line.
QSizeF measure(const std::vector<QSizeF>& sizes, qreal spacing, qreal lineSpacing, std::optional<qreal> proposedWidth);
// The top-left corner of each child inside `bounds`, left to right.
std::vector<QPointF> place(const std::vector<QSizeF>& sizes, const QRectF& bounds, qreal spacing, qreal lineSpacing);

}  // namespace zuva::ZuvaFlowGeometry
