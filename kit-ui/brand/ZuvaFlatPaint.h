#pragma once
// The paint of one emblem shape: a colour, or a cutout that erases what the emblem drew beneath it.
#include <QColor>

namespace zuva {

struct ZuvaFlatPaint {
    enum class Kind { color, cutout };
    Kind kind = Kind::color;
    QColor color;           // kind color
    double strength = 0.0;  // kind cutout: 0...1, the alpha with which the shape erases (destination-out)

    static ZuvaFlatPaint colored(QColor color) { return {Kind::color, color, 0.0}; }
    static ZuvaFlatPaint cutout(double strength) { return {Kind::cutout, QColor(), strength}; }
    bool operator==(const ZuvaFlatPaint&) const = default;
};

}  // namespace zuva
