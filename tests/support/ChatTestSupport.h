#pragma once
// The common ground of the chat client's and the agent engine's tests: a private home with English texts and
// none of the account overrides from the outer environment, a fake chat server that is also the account
// manager's gateway, and an account store of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/ai/ZuvaAIClientError.h"
#include "kit/ai/ZuvaAIConfig.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/text/ZuvaLanguage.h"
#include "support/FakeChatServer.h"
#include "support/TestSupport.h"

namespace zuva::test {

class ChatServerTest : public ::testing::Test {
protected:
    ChatServerTest() { ZuvaLanguages::setCurrent(ZuvaLanguage::en); }

    ZuvaAIConfig config(ZuvaAIProvider provider) const { return ZuvaAIConfig::make(provider, chat.endpoint(), "m1"); }

    // Requests that must fail before anything is sent, under the provider rules both senders follow.
    struct UnbuildableRequest {
        const char* name;
        ZuvaAIConfig config;
        std::optional<std::string> apiKey;
        ZuvaAIClientError expected;
    };
    std::vector<UnbuildableRequest> unbuildableRequests() const {
        return {
            {"openAI without a key", config(ZuvaAIProvider::openAI), std::nullopt, ZuvaAIClientError::missingAPIKey()},
            {"openAI with a blank key", config(ZuvaAIProvider::openAI), " \n\t ", ZuvaAIClientError::missingAPIKey()},
            {"credits without key or token", config(ZuvaAIProvider::velquorixCredits), " ",
             ZuvaAIClientError::missingAPIKey()},
            {"empty endpoint", ZuvaAIConfig::make(ZuvaAIProvider::ollamaLocal, "", "m"), std::nullopt,
             ZuvaAIClientError::invalidEndpoint()},
            {"no scheme", ZuvaAIConfig::make(ZuvaAIProvider::openAI, "127.0.0.1/v1", "m"), "k",
             ZuvaAIClientError::invalidEndpoint()},
        };
    }

    // The client error `body` throws, if any.
    template <typename Body>
    static std::optional<ZuvaAIClientError> clientError(Body&& body) {
        try {
            body();
        } catch (const ZuvaAIClientError& error) {
            return error;
        }
        return std::nullopt;
    }

    // Runs `request` (given a cancellation token) against a server that never answers, cancels once the request
    // has arrived, and gives back the transport error's code.
    template <typename Request>
    std::optional<ZuvaHTTPErrorCode> cancelledInFlight(Request&& request) {
        auto stalled = FakeChatServer::Reply::json(200, "{}");
        stalled.stall = true;
        chat.reply(stalled);
        auto cancellation = ZuvaCancellationToken::make();
        const auto arrived = chat.requestCount() + 1;
        std::thread canceller([&] {
            chat.http().waitForRequests(arrived, 30);
            cancellation->cancel();
        });
        std::optional<ZuvaHTTPErrorCode> code;
        try {
            request(cancellation);
        } catch (const ZuvaHTTPError& error) {
            code = error.code();
        }
        canceller.join();
        return code;
    }

    ScopedHome home;
    ScopedEnvironment apiURL{"VELQUORIX_API_URL", std::nullopt};
    ScopedEnvironment accountDir{"VELQUORIX_ACCOUNT_DIR", std::nullopt};
    ScopedEnvironment beaconDir{"VELQUORBEACON_ACCOUNT_DIR", std::nullopt};
    FakeChatServer chat;
    // The chat server doubles as the credits gateway, so its origin is the one the saved token belongs to.
    ZuvaCreditsAccountManager manager{home.path() / "account", std::nullopt, chat.baseURL()};
    ZuvaCreditsAccountStore store{manager};
};

}  // namespace zuva::test
