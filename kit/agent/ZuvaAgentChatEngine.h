#pragma once
// Runs one multi-step, tool-using chat turn against a chat-completions endpoint: offers the host's tools to the
// model, runs each call the model asks for through the host's executor, feeds the results back and repeats
// until the model answers in plain text, a tool needs a human, or the step budget is spent. Models ask for tools
// either natively (the reply message's "tool_calls") or by writing one JSON object naming a tool into the text.
// Sibling apps that host an assistant with tools use it; the studio does not.
//
// The engine holds no state between calls; `runAgentLoop` runs on the caller's thread and blocks. Requests
// follow the chat client's provider rules (ZuvaAIRequestRules); the credits gateway's live balance goes to the
// account store on the main thread before the reply is read.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/agent/ZuvaAgentChatMessage.h"
#include "kit/agent/ZuvaAgentStepRecord.h"
#include "kit/agent/ZuvaAgentToolCall.h"
#include "kit/agent/ZuvaAgentToolDefinition.h"
#include "kit/agent/ZuvaAgentToolResult.h"
#include "kit/ai/ZuvaAIConfig.h"
#include "kit/net/ZuvaHTTPClient.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class ZuvaCreditsAccountManager;
class ZuvaCreditsAccountStore;

class ZuvaAgentChatEngine {
public:
    // Called after each executed tool call, before the next one starts.
    using StepCallback = std::function<void(const ZuvaAgentStepRecord&)>;
    // Runs one tool call; a failed tool is a result with `ok` false, not an exception.
    using ToolExecutor = std::function<ZuvaAgentToolResult(const ZuvaAgentToolCall&)>;

    struct NativeToolCalls {
        std::vector<ZuvaAgentToolCall> calls;  // the usable entries, in reply order
        std::vector<nlohmann::json> raw;       // the reply's tool-call list exactly as received
    };

    // The longest stretch without any bytes moving before a request times out.
    static constexpr double kRequestTimeoutSeconds = 90;

    // Balances go to `store`, by default the shared account store.
    ZuvaAgentChatEngine(ZuvaHTTPClient& session, ZuvaCreditsAccountManager& accountManager,
                        ZuvaCreditsAccountStore* store = nullptr);

    // Returns the final answer. Throws the errors of a turn unchanged (ZuvaAIClientError, the HTTP client's
    // ZuvaHTTPError); `cancellation` is checked before every request and every tool call, aborts a request in
    // flight, and ends the loop with ZuvaHTTPError(cancelled). A tool call that has started runs to its end.
    std::string runAgentLoop(const std::string& systemPrompt, const std::vector<ZuvaAgentChatMessage>& history,
                             const std::string& userMessage, const std::vector<ZuvaAgentToolDefinition>& tools,
                             const ZuvaAIConfig& config, const std::optional<std::string>& apiKey, int maxSteps,
                             const StepCallback& onToolStep, const ToolExecutor& executeTool,
                             std::shared_ptr<ZuvaCancellationToken> cancellation = nullptr) const;

    // One call written into the reply text: a "```json" fenced object or a bare {…}, only when the text holds
    // "tool" in quotes. Never throws.
    static std::optional<ZuvaAgentToolCall> parseFallbackJSONToolCall(std::string_view text);
    // The tool calls of a reply message; entries without a function name stay only in the raw list, entries
    // nested deeper than ZuvaJSONNesting::limit are in neither.
    static NativeToolCalls parseNativeToolCalls(const nlohmann::json& message);
    // The text to show for an error of runAgentLoop, in the given language.
    static std::string friendlyErrorMessage(const std::exception& error, ZuvaLanguage language);
    // One line for the host's step list: name(key=value, key=value) over the first two keys, secrets masked.
    static std::string summarizeCall(const ZuvaAgentToolCall& call);

private:
    struct SingleTurnResult {
        std::string text;
        NativeToolCalls toolCalls;
    };

    SingleTurnResult sendSingleTurn(const nlohmann::json& messages, const nlohmann::json& tools,
                                    const ZuvaAIConfig& config, const std::optional<std::string>& apiKey,
                                    bool allowTools, const std::shared_ptr<ZuvaCancellationToken>& cancellation) const;
    static SingleTurnResult readReply(const nlohmann::json& reply);

    ZuvaHTTPClient* session_;
    ZuvaCreditsAccountManager* accountManager_;
    ZuvaCreditsAccountStore* store_;
};

}  // namespace zuva
