#pragma once
#include <mutex>
#include <vector>

#include "kit/net/ZuvaHTTPClient.h"

namespace zuva::test {

// The real client, remembering each request as the caller built it (time-outs included).
class RecordingHTTPClient : public ZuvaHTTPClient {
public:
    ZuvaHTTPResponse send(const ZuvaHTTPRequest& request) const override {
        {
            std::lock_guard lock(mutex_);
            sent_.push_back(request);
        }
        return ZuvaHTTPClient::send(request);
    }
    std::vector<ZuvaHTTPRequest> sent() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::vector<ZuvaHTTPRequest> sent_;
};

}  // namespace zuva::test
