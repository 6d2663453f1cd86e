/*
 * Converts the device-code reply between JSON and its struct, using the same six keys in both
 * directions.
 */
#include "kit/account/ZuvaDeviceSignInStart.h"

#include "kit/net/ZuvaJSONDecoding.h"

namespace zuva {

ZuvaDeviceSignInStart ZuvaDeviceSignInStart::decode(const nlohmann::json& value) {
    using D = ZuvaJSONDecoding;
    // Filled as a local value, so a member that fails to decode throws before the caller receives
    // a partly filled reply.
    ZuvaDeviceSignInStart start;
    start.deviceCode = D::requiredString(value, "device_code");
    start.userCode = D::requiredString(value, "user_code");
    start.verificationURI = D::requiredString(value, "verification_uri");
    start.verificationURIComplete = D::requiredString(value, "verification_uri_complete");
    start.expiresIn = D::requiredInt64(value, "expires_in");
    start.interval = D::requiredInt64(value, "interval");
    return start;
}

// The keys must stay in step with decode, or encoded replies could no longer be read back.
nlohmann::json ZuvaDeviceSignInStart::encoded() const {
    return {{"device_code", deviceCode},
            {"user_code", userCode},
            {"verification_uri", verificationURI},
            {"verification_uri_complete", verificationURIComplete},
            {"expires_in", expiresIn},
            {"interval", interval}};
}

}  // namespace zuva
