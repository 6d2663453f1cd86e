#pragma once
// A private home, English texts and none of the account overrides from the outer environment.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/net/ZuvaHTTPClient.h"

#include "kit/text/ZuvaLanguage.h"
#include "support/TestSupport.h"

namespace zuva::test {

class AccountTest : public ::testing::Test {
protected:
    AccountTest() { ZuvaLanguages::setCurrent(ZuvaLanguage::en); }

    ScopedHome home;
    ScopedEnvironment apiURL{"VELQUORIX_API_URL", std::nullopt};
    ScopedEnvironment accountDir{"VELQUORIX_ACCOUNT_DIR", std::nullopt};
    ScopedEnvironment beaconDir{"VELQUORBEACON_ACCOUNT_DIR", std::nullopt};
    ScopedEnvironment feedbackURL{"VELQUORIX_FEEDBACK_BASE_URL", std::nullopt};
};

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

inline unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace zuva::test
