/*
 * Gives account tests a shared fixture that isolates their surroundings, and a helper that reads a
 * file's permission bits.
 */
#pragma once
// A private home, English texts and none of the account overrides from the outer environment.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/text/ZuvaLanguage.h"
#include "support/RecordingHTTPClient.h"
#include "support/TestSupport.h"

namespace zuva::test {

class AccountTest : public ::testing::Test {
protected:
    AccountTest() { ZuvaLanguages::setCurrent(ZuvaLanguage::en); }

    // Base members are built before those of a derived fixture, so a manager declared there
    // already finds this home and environment.
    ScopedHome home;
    ScopedEnvironment apiURL{"VELQUORIX_API_URL", std::nullopt};
    ScopedEnvironment accountDir{"VELQUORIX_ACCOUNT_DIR", std::nullopt};
    ScopedEnvironment beaconDir{"VELQUORBEACON_ACCOUNT_DIR", std::nullopt};
    ScopedEnvironment feedbackURL{"VELQUORIX_FEEDBACK_BASE_URL", std::nullopt};
};

inline unsigned modeOf(const std::filesystem::path& path) {
    // Returns 0 when the file cannot be read; otherwise the mask drops the file type, so 0100600
    // becomes 0600.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace zuva::test
