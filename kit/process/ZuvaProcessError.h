#pragma once
// Failures around external programs. The runner itself only ever throws `cancelled`; the other two cases
// are for callers that turn a missing program or a failed run into an error of their own.
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/platform/ZuvaEnum.h"
#include "kit/platform/ZuvaError.h"

namespace zuva {

enum class ZuvaProcessErrorCode { binaryNotFound, nonZeroExit, cancelled };

template <>
struct ZuvaEnumCases<ZuvaProcessErrorCode> {
    static constexpr std::array cases{
        std::pair{ZuvaProcessErrorCode::binaryNotFound, std::string_view{"binaryNotFound"}},
        std::pair{ZuvaProcessErrorCode::nonZeroExit, std::string_view{"nonZeroExit"}},
        std::pair{ZuvaProcessErrorCode::cancelled, std::string_view{"cancelled"}},
    };
};

class ZuvaProcessError : public ZuvaCodedError<ZuvaProcessErrorCode> {
public:
    static ZuvaProcessError binaryNotFound(std::string name);
    static ZuvaProcessError nonZeroExit(std::int32_t code, std::string stderrText);
    static ZuvaProcessError cancelled();

    // The payloads: the program's name for binaryNotFound; the status and error text for nonZeroExit.
    const std::string& name() const noexcept { return name_; }
    std::int32_t exitCode() const noexcept { return exitCode_; }
    const std::string& stderrText() const noexcept { return stderr_; }

    // The description in the current language (made again, so a later language change shows).
    std::string errorDescription() const;

    bool operator==(const ZuvaProcessError& other) const {
        return code() == other.code() && name_ == other.name_ && exitCode_ == other.exitCode_ &&
               stderr_ == other.stderr_;
    }

private:
    ZuvaProcessError(ZuvaProcessErrorCode code, std::string name, std::int32_t exitCode, std::string stderrText);
    static std::string describe(ZuvaProcessErrorCode code, const std::string& name, std::int32_t exitCode,
                                const std::string& stderrText);

    std::string name_;
    std::int32_t exitCode_ = 0;
    std::string stderr_;
};

}  // namespace zuva
