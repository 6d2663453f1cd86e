#pragma once
// A private home with English texts and no account overrides from the outer environment, a fake chat server
// that is also the account manager's gateway, and a client whose billing callback records every report.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/ai/ZuvaAIClient.h"
#include "kit/text/ZuvaLanguage.h"
#include "support/FakeChatServer.h"
#include "support/TestSupport.h"

namespace zuva::test {

class AIClientTest : public ::testing::Test {
protected:
    AIClientTest() { ZuvaLanguages::setCurrent(ZuvaLanguage::en); }

    ZuvaAIConfig config(ZuvaAIProvider provider) const { return ZuvaAIConfig::make(provider, chat.endpoint(), "m1"); }
    std::vector<ZuvaBillingBalance> billed() const {
        std::lock_guard lock(billedMutex);
        return billedBalances;
    }

    ScopedHome home;
    ScopedEnvironment apiURL{"VELQUORIX_API_URL", std::nullopt};
    ScopedEnvironment accountDir{"VELQUORIX_ACCOUNT_DIR", std::nullopt};
    ScopedEnvironment beaconDir{"VELQUORBEACON_ACCOUNT_DIR", std::nullopt};
    FakeChatServer chat;
    // The chat server doubles as the credits gateway, so its origin is the one the saved token belongs to.
    ZuvaCreditsAccountManager manager{home.path() / "account", std::nullopt, chat.baseURL()};
    ZuvaCreditsAccountStore store{manager};
    mutable std::mutex billedMutex;
    std::vector<ZuvaBillingBalance> billedBalances;
    ZuvaAIClient client{ZuvaHTTPClient::shared(), manager,
                        [this](std::optional<double> usd, std::optional<double> credits) {
                            std::lock_guard lock(billedMutex);
                            billedBalances.push_back({usd, credits});
                        },
                        &store};
};

}  // namespace zuva::test
