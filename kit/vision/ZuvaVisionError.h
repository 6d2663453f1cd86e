/*
 * Gives vision failures a typed code, a message and a fixed number per code.
 */
#pragma once
#include "kit/platform/ZuvaEnum.h"
#include "kit/platform/ZuvaError.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace zuva {

enum class ZuvaVisionErrorCode { featurePrintUnavailable, engineUnavailable, recognitionFailed };

template <>
struct ZuvaEnumCases<ZuvaVisionErrorCode> {
    // The numbers are listed apart from the enum's own values, which start at 0: engineUnavailable
    // is 2 here but 1 as an enumerator, so reordering the enum leaves them unchanged.
    static constexpr std::array cases{
        std::pair{ZuvaVisionErrorCode::featurePrintUnavailable, 1},
        std::pair{ZuvaVisionErrorCode::engineUnavailable, 2},
        std::pair{ZuvaVisionErrorCode::recognitionFailed, 3},
    };
};

class ZuvaVisionError : public ZuvaCodedError<ZuvaVisionErrorCode> {
public:
    static constexpr std::string_view domain = "ZuvaVisionServices";
    explicit ZuvaVisionError(ZuvaVisionErrorCode code, std::string detail = {});
    int numericCode() const noexcept { return rawValue(code()); }
};

}  // namespace zuva
