#pragma once
// The tests a filter rule can apply to a cell, in the order of the operator menu.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

enum class SheetFilterOperator { contains, equals, notEmpty, isEmpty, greaterThan, lessThan, regex };

template <>
struct ZuvaEnumCases<SheetFilterOperator> {
    static constexpr std::array cases{
        std::pair{SheetFilterOperator::contains, std::string_view{"Contains"}},
        std::pair{SheetFilterOperator::equals, std::string_view{"Equals"}},
        std::pair{SheetFilterOperator::notEmpty, std::string_view{"Not Empty"}},
        std::pair{SheetFilterOperator::isEmpty, std::string_view{"Is Empty"}},
        std::pair{SheetFilterOperator::greaterThan, std::string_view{">"}},
        std::pair{SheetFilterOperator::lessThan, std::string_view{"<"}},
        std::pair{SheetFilterOperator::regex, std::string_view{"Regex"}},
    };
};

// The operator's menu title in `language` (the active language when none).
std::string localizedTitle(SheetFilterOperator op, std::optional<ZuvaLanguage> language = std::nullopt);

}  // namespace zuva
