#pragma once
// Failures of the agent-browser bridge's authorised calls: an integer code (the reply's HTTP status, or one
// of the bridge's own below) and an English description, in the domain "ZuvaRoverScoutBridge".
#include <string>
#include <string_view>

#include "kit/platform/ZuvaError.h"

namespace zuva {

class ZuvaRoverScoutBridgeError : public ZuvaError {
public:
    static constexpr std::string_view domain = "ZuvaRoverScoutBridge";

    ZuvaRoverScoutBridgeError(int code, std::string description) : ZuvaError(std::move(description)), code_(code) {}

    static ZuvaRoverScoutBridgeError tokenNotFound();             // 401
    static ZuvaRoverScoutBridgeError invalidEndpointPath();       // 400
    static ZuvaRoverScoutBridgeError notRunByThisUser(int port);  // 403
    static ZuvaRoverScoutBridgeError noHTTPResponse();            // 502

    int code() const noexcept { return code_; }

private:
    int code_;
};

}  // namespace zuva
