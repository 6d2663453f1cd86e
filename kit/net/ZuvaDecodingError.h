#pragma once
// A reply that does not hold what was expected: a member missing (or null where a value is required), or a
// value of the wrong kind, or text that is not JSON at all.
#include <string>

#include "kit/platform/ZuvaError.h"

namespace zuva {

enum class ZuvaDecodingErrorCode {
    keyNotFound,
    valueNotFound,
    typeMismatch,
    dataCorrupted,
};

class ZuvaDecodingError : public ZuvaCodedError<ZuvaDecodingErrorCode> {
public:
    // `path` names the member for debugging ("providers[0].hold_usd") and `debugDescription` says what was
    // wrong with it; neither is part of the message.
    ZuvaDecodingError(ZuvaDecodingErrorCode code, std::string path = {}, std::string debugDescription = {});
    const std::string& path() const { return path_; }
    const std::string& debugDescription() const { return debugDescription_; }

private:
    std::string path_;
    std::string debugDescription_;
};

}  // namespace zuva
