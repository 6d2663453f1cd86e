/*
 * Gives a filter operator its menu title, translated where words are shown and otherwise taken
 * from the enum's case table.
 */
#include "core/store/SheetFilterOperator.h"

#include "kit/text/ZuvaText.h"

namespace zuva {

std::string localizedTitle(SheetFilterOperator op, std::optional<ZuvaLanguage> language) {
    switch (op) {
        case SheetFilterOperator::contains: return zuvaText("Contains", "İçerir", {}, language);
        case SheetFilterOperator::equals: return zuvaText("Equals", "Eşittir", {}, language);
        case SheetFilterOperator::notEmpty: return zuvaText("Not Empty", "Dolu", {}, language);
        case SheetFilterOperator::isEmpty: return zuvaText("Is Empty", "Boş", {}, language);
        // These three read the same in either language: the raw value, such as ">" for
        // greaterThan.
        case SheetFilterOperator::greaterThan:
        case SheetFilterOperator::lessThan:
        case SheetFilterOperator::regex: return std::string(rawValue(op));
    }
    // Reached only by a value outside the enumerators.
    return {};
}

}  // namespace zuva
