#pragma once
// A failure of the system keyring, carrying the keyring's own status code.
#include "kit/platform/ZuvaError.h"

#include <string>

namespace zuva {

class ZuvaKeychainError : public ZuvaCodedError<int> {
public:
    explicit ZuvaKeychainError(int status);
    int status() const noexcept { return code(); }
};

}  // namespace zuva
