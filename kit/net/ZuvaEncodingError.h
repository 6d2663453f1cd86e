#pragma once
// A value that cannot be written in the form asked for, such as a number JSON has no text for.
#include <string>

#include "kit/platform/ZuvaError.h"

namespace zuva {

enum class ZuvaEncodingErrorCode {
    invalidValue,
};

class ZuvaEncodingError : public ZuvaCodedError<ZuvaEncodingErrorCode> {
public:
    // `debugDescription` says which value and why; it is not part of the message.
    explicit ZuvaEncodingError(ZuvaEncodingErrorCode code, std::string debugDescription = {});
    const std::string& debugDescription() const { return debugDescription_; }

private:
    std::string debugDescription_;
};

}  // namespace zuva
