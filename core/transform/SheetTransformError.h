#pragma once
// The error of the sheet transformations: a search pattern that is no valid regular expression.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"
#include "kit/platform/ZuvaError.h"

namespace zuva {

enum class SheetTransformErrorCode { invalidPattern };

template <>
struct ZuvaEnumCases<SheetTransformErrorCode> {
    static constexpr std::array cases{
        std::pair{SheetTransformErrorCode::invalidPattern, std::string_view{"invalidPattern"}},
    };
};

class SheetTransformError : public ZuvaCodedError<SheetTransformErrorCode> {
public:
    // Names the pattern; the message is in the current language.
    static SheetTransformError invalidPattern(std::string_view pattern);

private:
    SheetTransformError(SheetTransformErrorCode code, std::string message) : ZuvaCodedError(code, std::move(message)) {}
};

}  // namespace zuva
