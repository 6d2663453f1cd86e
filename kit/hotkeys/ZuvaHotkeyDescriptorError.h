/*
 * Describes why a stored key combination could not be decoded: a code for the kind of failure plus
 * the JSON key concerned, empty when the value was no object.
 */
#pragma once
#include "kit/platform/ZuvaError.h"

#include <string>

namespace zuva {

enum class ZuvaHotkeyDescriptorErrorCode { keyNotFound, typeMismatch };

class ZuvaHotkeyDescriptorError : public ZuvaCodedError<ZuvaHotkeyDescriptorErrorCode> {
public:
    ZuvaHotkeyDescriptorError(ZuvaHotkeyDescriptorErrorCode code, std::string key);
    const std::string& key() const noexcept { return key_; }

private:
    std::string key_;
};

}  // namespace zuva
