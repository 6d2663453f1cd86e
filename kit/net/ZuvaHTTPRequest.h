#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/net/ZuvaHTTPResponse.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

struct ZuvaHTTPRequest {
    // Receives the body piece by piece as it arrives; `head` carries the status and headers. Returning false
    // stops the transfer, which then fails as cancelled.
    using BodyChunkHandler = std::function<bool(const ZuvaHTTPResponse& head, std::string_view chunk)>;

    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The longest stretch without any bytes moving (connecting included) before the request times out.
    double timeoutSeconds = 60;
    // An upper bound for the whole transfer, when one is wanted.
    std::optional<double> totalTimeoutSeconds;
    std::shared_ptr<ZuvaCancellationToken> cancellation;
    BodyChunkHandler onBodyChunk;

    ZuvaHTTPRequest() = default;
    ZuvaHTTPRequest(std::string method, std::string url, double timeoutSeconds)
        : method(std::move(method)), url(std::move(url)), timeoutSeconds(timeoutSeconds) {}

    // Replaces any header of the same name.
    void setHeader(std::string_view name, std::string value);
};

}  // namespace zuva
