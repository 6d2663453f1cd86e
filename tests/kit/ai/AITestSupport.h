/*
 * Gives AI client tests a ready client wired to the fixture's manager and store, and collects its
 * billing reports under a lock for the test to read back.
 */
#pragma once
// The chat tests' common ground and a client whose billing callback records every report.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/ai/ZuvaAIClient.h"
#include "support/ChatTestSupport.h"

namespace zuva::test {

class AIClientTest : public ChatServerTest {
protected:
    std::vector<ZuvaBillingBalance> billed() const {
        std::lock_guard lock(billedMutex);
        return billedBalances;
    }

    mutable std::mutex billedMutex;
    std::vector<ZuvaBillingBalance> billedBalances;
    // Declared after the mutex and the list, so it is destroyed before the members its callback
    // uses.
    ZuvaAIClient client{ZuvaHTTPClient::shared(), manager,
                        [this](std::optional<double> usd, std::optional<double> credits) {
                            std::lock_guard lock(billedMutex);
                            billedBalances.push_back({usd, credits});
                        },
                        &store};
};

}  // namespace zuva::test
