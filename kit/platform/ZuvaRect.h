#pragma once
// A rectangle with the design platform's rules: width and height may be negative (the standardised form
// flips them); a point lies inside when min <= p < max on both axes, so an empty rectangle contains nothing;
// disjoint rectangles intersect in the null rectangle, touching ones in an empty one.
#include <algorithm>
#include <cmath>
#include <limits>

namespace zuva {

struct ZuvaRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static ZuvaRect null() {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        return {infinity, infinity, 0, 0};
    }
    bool isNull() const { return std::isinf(x) || std::isinf(y); }
    bool isEmpty() const { return isNull() || width == 0 || height == 0; }

    ZuvaRect standardized() const {
        if (isNull()) return *this;
        return {width < 0 ? x + width : x, height < 0 ? y + height : y, std::fabs(width), std::fabs(height)};
    }
    double minX() const { return standardized().x; }
    double minY() const { return standardized().y; }
    double maxX() const { return minX() + std::fabs(width); }
    double maxY() const { return minY() + std::fabs(height); }
    double midX() const { return minX() + std::fabs(width) / 2; }
    double midY() const { return minY() + std::fabs(height) / 2; }
    // Of the standardised rectangle.
    double standardizedWidth() const { return std::fabs(width); }
    double standardizedHeight() const { return std::fabs(height); }

    bool contains(double px, double py) const {
        if (isNull() || isEmpty()) return false;
        return px >= minX() && px < maxX() && py >= minY() && py < maxY();
    }

    ZuvaRect intersection(const ZuvaRect& other) const {
        if (isNull() || other.isNull()) return null();
        const double left = std::max(minX(), other.minX());
        const double right = std::min(maxX(), other.maxX());
        const double bottom = std::max(minY(), other.minY());
        const double top = std::min(maxY(), other.maxY());
        if (left > right || bottom > top) return null();
        return {left, bottom, right - left, top - bottom};
    }

    bool operator==(const ZuvaRect&) const = default;
};

}  // namespace zuva
