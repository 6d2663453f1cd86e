#pragma once
// The one HTTP client of the kit, on libcurl. Synchronous and thread-safe: every call runs its own transfer
// on the calling thread. Only http and https; redirects are followed (never carrying Authorization to another
// host); no proxy for loopback addresses; no "Expect: 100-continue" round trip.
#include "kit/net/ZuvaHTTPRequest.h"
#include "kit/net/ZuvaHTTPResponse.h"

namespace zuva {

class ZuvaHTTPClient {
public:
    virtual ~ZuvaHTTPClient() = default;
    static ZuvaHTTPClient& shared();

    // Any status is a reply; throws ZuvaHTTPError when no reply could be had (including time-out and
    // cancellation), and rethrows what a body handler threw.
    virtual ZuvaHTTPResponse send(const ZuvaHTTPRequest& request) const;
};

}  // namespace zuva
