#pragma once
// Every failure of the chat client that is not a transport error. The studio's assistant and the agent engine
// inspect the cases and show `localizedDescription(language)`; the message (what()) is that text in the
// language current when the error was made.
#include <optional>
#include <string>

#include "kit/platform/ZuvaError.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

enum class ZuvaAIClientErrorCode {
    appBudgetExceeded,    // the gateway refused: the calling app's spending limit is reached
    insufficientCredits,  // the gateway refused: no credits left
    httpError,            // any other failed HTTP status
    invalidEndpoint,      // the configured endpoint is not a URL
    missingAPIKey,        // no usable API key or gateway token
    emptyResponse,        // the reply held no usable text
};

class ZuvaAIClientError : public ZuvaCodedError<ZuvaAIClientErrorCode> {
public:
    static ZuvaAIClientError appBudgetExceeded(std::optional<std::string> app, std::optional<std::string> detail);
    static ZuvaAIClientError insufficientCredits(std::optional<std::string> detail);
    static ZuvaAIClientError httpError(int statusCode, std::string message);
    static ZuvaAIClientError invalidEndpoint() { return ZuvaAIClientError(ZuvaAIClientErrorCode::invalidEndpoint); }
    static ZuvaAIClientError missingAPIKey() { return ZuvaAIClientError(ZuvaAIClientErrorCode::missingAPIKey); }
    static ZuvaAIClientError emptyResponse() { return ZuvaAIClientError(ZuvaAIClientErrorCode::emptyResponse); }

    // appBudgetExceeded only.
    const std::optional<std::string>& app() const { return app_; }
    // appBudgetExceeded and insufficientCredits.
    const std::optional<std::string>& detail() const { return detail_; }
    // httpError only.
    int statusCode() const { return statusCode_; }
    const std::string& message() const { return message_; }

    using ZuvaError::localizedDescription;
    std::string localizedDescription(ZuvaLanguage language) const;
    // The text in the language current now.
    std::string errorDescription() const;

    bool operator==(const ZuvaAIClientError& other) const {
        return code() == other.code() && app_ == other.app_ && detail_ == other.detail_ &&
               statusCode_ == other.statusCode_ && message_ == other.message_;
    }

private:
    explicit ZuvaAIClientError(ZuvaAIClientErrorCode code, std::optional<std::string> app = std::nullopt,
                               std::optional<std::string> detail = std::nullopt, int statusCode = 0,
                               std::string message = {});
    static std::string describe(ZuvaAIClientErrorCode code, const std::optional<std::string>& app,
                                const std::optional<std::string>& detail, int statusCode, const std::string& message,
                                std::optional<ZuvaLanguage> language);

    std::optional<std::string> app_;
    std::optional<std::string> detail_;
    int statusCode_ = 0;
    std::string message_;
};

}  // namespace zuva
