#pragma once
// How a pivot turns the value cells of one group into one number.
#include <array>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class SheetAggregateKind { count, sum, average, min, max };

template <>
struct ZuvaEnumCases<SheetAggregateKind> {
    static constexpr std::array cases{
        std::pair{SheetAggregateKind::count, std::string_view{"COUNT"}},
        std::pair{SheetAggregateKind::sum, std::string_view{"SUM"}},
        std::pair{SheetAggregateKind::average, std::string_view{"AVG"}},
        std::pair{SheetAggregateKind::min, std::string_view{"MIN"}},
        std::pair{SheetAggregateKind::max, std::string_view{"MAX"}},
    };
};

}  // namespace zuva
