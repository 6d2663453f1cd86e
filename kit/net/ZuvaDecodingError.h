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
    // `path` names the member for debugging ("providers[0].hold_usd"); it is not part of the message.
    ZuvaDecodingError(ZuvaDecodingErrorCode code, std::string path = {});
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace zuva
