#pragma once
// The reply of "/v1/device/code": the codes of a device-code sign-in.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace zuva {

struct ZuvaDeviceSignInStart {
    std::string deviceCode;
    std::string userCode;
    std::string verificationURI;
    std::string verificationURIComplete;
    std::int64_t expiresIn = 0;
    std::int64_t interval = 0;

    // Every member is required. Throws ZuvaDecodingError.
    static ZuvaDeviceSignInStart decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaDeviceSignInStart&) const = default;
};

}  // namespace zuva
