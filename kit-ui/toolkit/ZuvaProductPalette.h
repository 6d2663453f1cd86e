#pragma once
// The nine dark colour schemes of a product window: three ground colours (the window background, top-left to
// bottom-right), the same three as plain numbers, and one bright accent.
#include <QColor>
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class ZuvaProductPalette : unsigned char {
    deepViolet,
    deepCrimson,
    deepAmber,
    deepEmerald,
    deepCobalt,
    deepIndigo,
    deepAbyss,
    deepCoral,
    deepCyan,
};

template <>
struct ZuvaEnumCases<ZuvaProductPalette> {
    using P = ZuvaProductPalette;
    using S = std::string_view;
    static constexpr std::array cases{
        std::pair{P::deepViolet, S{"deepViolet"}}, std::pair{P::deepCrimson, S{"deepCrimson"}},
        std::pair{P::deepAmber, S{"deepAmber"}},   std::pair{P::deepEmerald, S{"deepEmerald"}},
        std::pair{P::deepCobalt, S{"deepCobalt"}}, std::pair{P::deepIndigo, S{"deepIndigo"}},
        std::pair{P::deepAbyss, S{"deepAbyss"}},   std::pair{P::deepCoral, S{"deepCoral"}},
        std::pair{P::deepCyan, S{"deepCyan"}},
    };
};

struct ZuvaGroundStops {
    QColor topLeft;
    QColor middle;
    QColor bottomRight;
};

struct ZuvaRGB {
    double r, g, b;
    bool operator==(const ZuvaRGB&) const = default;
};

ZuvaGroundStops groundStops(ZuvaProductPalette palette);
// The ground colours as three-decimal fractions. A constant of its own, not derived from groundStops (the two
// differ by less than 1/255 per channel).
const std::array<ZuvaRGB, 3>& rgbStops(ZuvaProductPalette palette);
QColor accentColor(ZuvaProductPalette palette);

// JSON form: the raw value; reading anything else fails.
void to_json(nlohmann::json& json, ZuvaProductPalette palette);
void from_json(const nlohmann::json& json, ZuvaProductPalette& palette);

}  // namespace zuva
