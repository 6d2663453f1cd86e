#include "kit/agent/browser/ZuvaRoverScoutBridgeError.h"

namespace zuva {

// The text names the service's default token location whatever folder a bridge was built with.
ZuvaRoverScoutBridgeError ZuvaRoverScoutBridgeError::tokenNotFound() {
    return {401, "ZuvaRoverScout API token not found (~/.zuvaroverscout/token)."};
}

ZuvaRoverScoutBridgeError ZuvaRoverScoutBridgeError::invalidEndpointPath() {
    return {400, "Invalid ZuvaRoverScout endpoint path."};
}

ZuvaRoverScoutBridgeError ZuvaRoverScoutBridgeError::notRunByThisUser(int port) {
    return {403, "ZuvaRoverScout on 127.0.0.1:" + std::to_string(port) + " is not run by this user."};
}

ZuvaRoverScoutBridgeError ZuvaRoverScoutBridgeError::noHTTPResponse() {
    return {502, "No HTTP response from ZuvaRoverScout."};
}

}  // namespace zuva
