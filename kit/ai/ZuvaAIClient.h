#pragma once
// The kit's chat-completions client for the three provider kinds: one request of a system and a user message,
// answered whole (`complete`) or as a stream of text pieces (`completeStreaming`). The studio's AI assistant
// calls `complete`; the agent engine sends its own requests and calls `parseHTTPError` and
// `extractBillingBalance` directly. The wire shapes are a contract with a local Ollama server, any
// OpenAI-compatible service and the maker's credits gateway.
//
// Synchronous and thread-safe: the client keeps no state between calls, and copies share the HTTP client and
// the account manager. A billed reply of the credits gateway hands its live balance to the billing callback,
// or, without one, to the account store on the main thread, before the call returns its text (or the stream
// its end).
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "kit/ai/ZuvaAIClientError.h"
#include "kit/ai/ZuvaAIConfig.h"
#include "kit/ai/ZuvaAIStream.h"
#include "kit/ai/ZuvaBillingBalance.h"
#include "kit/net/ZuvaHTTPClient.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

class ZuvaCreditsAccountManager;
class ZuvaCreditsAccountStore;

class ZuvaAIClient {
public:
    // Receives the gateway's live balance; called on the thread of the completion, which waits for it.
    using BillingCallback =
        std::function<void(std::optional<double> availableUSD, std::optional<double> creditsAvailable)>;

    // The longest stretch without any bytes moving before a request fails with a time-out.
    struct Timeouts {
        double whole = 90;
        double streamed = 180;
    };

    // Without a callback the balance goes to `store`, by default the shared account store.
    ZuvaAIClient(ZuvaHTTPClient& session, ZuvaCreditsAccountManager& accountManager,
                 BillingCallback onBillingUpdate = {}, ZuvaCreditsAccountStore* store = nullptr);

    ZuvaHTTPClient& session() const { return *session_; }
    ZuvaCreditsAccountManager& accountManager() const { return *accountManager_; }
    const Timeouts& timeouts() const { return timeouts_; }
    void setTimeouts(Timeouts timeouts) { timeouts_ = timeouts; }

    // Blocks until the reply's text is there. Throws ZuvaAIClientError, or the HTTP client's ZuvaHTTPError
    // unchanged (time-out, no connection, cancellation through `cancellation`).
    std::string complete(std::string_view systemPrompt, std::string_view userPrompt, const ZuvaAIConfig& config,
                         const std::optional<std::string>& apiKey = std::nullopt,
                         std::shared_ptr<ZuvaCancellationToken> cancellation = nullptr) const;

    // Returns at once; the request runs on a thread of the stream's own, and every failure arrives as the error
    // that ends the stream. The HTTP client and the account manager must outlive the stream. Without a billing
    // callback, a gateway stream's end waits for the main thread to apply the balance: do not block the main
    // thread in next() then.
    ZuvaAIStream completeStreaming(std::string systemPrompt, std::string userPrompt, ZuvaAIConfig config,
                                   std::optional<std::string> apiKey = std::nullopt) const;

    // The error a failed reply stands for, read from its body. Never throws.
    static ZuvaAIClientError parseHTTPError(int statusCode, std::string_view data);
    // The live balance in a gateway reply: the JSON's "velquorix_billing" object first, the response headers for
    // a value it leaves absent. Either argument may be missing. Never throws.
    static ZuvaBillingBalance extractBillingBalance(const ZuvaHTTPResponse* http, const nlohmann::json* jsonObject);

private:
    friend class ZuvaAIStreamProducer;

    ZuvaHTTPRequest buildRequest(std::string_view systemPrompt, std::string_view userPrompt, const ZuvaAIConfig& config,
                                 const std::optional<std::string>& apiKey, bool stream) const;
    void notifyBillingUpdate(const ZuvaBillingBalance& balance,
                             const std::shared_ptr<ZuvaCancellationToken>& cancellation) const;
    static std::optional<std::string> extractNonStreamingContent(const nlohmann::json& object);

    ZuvaHTTPClient* session_;
    ZuvaCreditsAccountManager* accountManager_;
    BillingCallback onBillingUpdate_;
    ZuvaCreditsAccountStore* store_;
    Timeouts timeouts_;
};

}  // namespace zuva
