/*
 * Drives a chat model through rounds of tool use, with a JSON conversation that grows until the
 * turn ends. Each round sends the whole conversation, runs the requested calls in order and
 * appends their results for the next request. Calls from the native list are answered with tool
 * messages; a call found in the reply text is answered with a user message. The conversation is
 * local to runAgentLoop(), so a thrown error or a cancellation discards it.
 */
#include "kit/agent/ZuvaAgentChatEngine.h"

#include <algorithm>

#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

using nlohmann::json;

// Text sent to the model is bounded; lengths are user-perceived characters.
constexpr std::size_t kHistoryWindow = 10;
// Longer history messages are cut here without a mark, whereas cut tool output gets one.
constexpr std::size_t kHistoryEntryLength = 2400;
constexpr std::size_t kToolOutputLength = 6000;
constexpr std::string_view kTruncationMark = "\n…[truncated]";
constexpr int kMinimumSteps = 1;
constexpr int kMaximumSteps = 14;

// A null token means that the run can't be cancelled.
void throwIfCancelled(const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    if (cancellation && cancellation->isCancelled()) throw ZuvaHTTPError(ZuvaHTTPErrorCode::cancelled);
}

// The last messages of the history, less error reports and blank ones (which are not replaced by older ones).
void appendHistory(json& conversation, const std::vector<ZuvaAgentChatMessage>& history) {
    const auto first = history.size() > kHistoryWindow ? history.end() - kHistoryWindow : history.begin();
    for (auto it = first; it != history.end(); ++it) {
        if (it->isError || ZuvaUnicode::isBlank(it->text)) continue;
        conversation.push_back({{"role", it->role == ZuvaAgentChatRole::assistant ? "assistant" : "user"},
                                {"content", std::string(ZuvaUnicode::graphemePrefix(it->text, kHistoryEntryLength))}});
    }
}

// The mark is added after the cut, so the result can exceed the limit by the mark's length.
std::string cutToolOutput(const std::string& output) {
    if (ZuvaUnicode::graphemeCount(output) <= kToolOutputLength) return output;
    return std::string(ZuvaUnicode::graphemePrefix(output, kToolOutputLength)) + std::string(kTruncationMark);
}

}  // namespace

// The engine keeps plain pointers and owns none of these objects, so they have to outlive it.
ZuvaAgentChatEngine::ZuvaAgentChatEngine(ZuvaHTTPClient& session, ZuvaCreditsAccountManager& accountManager,
                                         ZuvaCreditsAccountStore* store)
    : session_(&session), accountManager_(&accountManager), store_(store) {}

std::string
ZuvaAgentChatEngine::runAgentLoop(const std::string& systemPrompt, const std::vector<ZuvaAgentChatMessage>& history,
                                  const std::string& userMessage, const std::vector<ZuvaAgentToolDefinition>& tools,
                                  const ZuvaAIConfig& config, const std::optional<std::string>& apiKey, int maxSteps,
                                  const StepCallback& onToolStep, const ToolExecutor& executeTool,
                                  std::shared_ptr<ZuvaCancellationToken> cancellation) const {
    // The order is system prompt, history, new message. The new message is sent whole, without the
    // length limit of the history.
    auto conversation = json::array({{{"role", "system"}, {"content", systemPrompt}}});
    appendHistory(conversation, history);
    conversation.push_back({{"role", "user"}, {"content", userMessage}});
    auto toolList = json::array();
    for (const auto& tool : tools) toolList.push_back(tool.toOpenAIDictionary());
    // The budget counts rounds, not single calls. 0 becomes 1 and 50 becomes 14, so at least one
    // request is made.
    const int budget = std::clamp(maxSteps, kMinimumSteps, kMaximumSteps);

    for (int step = 0;;) {
        throwIfCancelled(cancellation);
        auto turn = sendSingleTurn(conversation, toolList, config, apiKey, true, cancellation);

        auto calls = turn.toolCalls.calls;
        // The native message forms only answer calls that came from the native list: echoing a list without
        // any usable call and answering a call id it never made gets the request refused.
        const bool native = !calls.empty();
        if (!native) {
            if (auto fallback = parseFallbackJSONToolCall(turn.text)) calls.push_back(std::move(*fallback));
        }
        if (calls.empty()) {
            // Reached when neither form holds a call, which makes the text the answer; a blank
            // reply still gives the user something to read.
            auto answer = ZuvaUnicode::trimmed(turn.text);
            return answer.empty() ? zuvaText("Done.", "Tamamlandı.") : answer;
        }

        if (native) {
            // This message goes in before the results, because a tool message must follow the
            // assistant message whose call it answers.
            json assistant = {{"role", "assistant"}, {"tool_calls", turn.toolCalls.raw}};
            if (!turn.text.empty()) assistant["content"] = turn.text;
            conversation.push_back(std::move(assistant));
        } else {
            conversation.push_back({{"role", "assistant"}, {"content", turn.text}});
        }

        // A request for a human doesn't break off the round: the remaining calls still run, and if
        // several ask, the last one's output is returned.
        std::optional<std::string> humanOutput;
        for (const auto& call : calls) {
            throwIfCancelled(cancellation);
            const auto result = executeTool(call);
            // The cut copy is for the model; a human gets the full result.output.
            const auto output = cutToolOutput(result.output);
            onToolStep(ZuvaAgentStepRecord{ZuvaIdentifiers::uuidString(), call.name, summarizeCall(call), result.ok,
                                           ZuvaClock::now()});
            if (native) {
                conversation.push_back(
                    {{"role", "tool"}, {"tool_call_id", call.id}, {"name", call.name}, {"content", output}});
            } else {
                // The text form has no call id to refer to, so the tool's name in the heading ties
                // the result to its call.
                conversation.push_back(
                    {{"role", "user"}, {"content", "[Tool result for " + call.name + "]:\n" + output}});
            }
            if (result.requiresHumanAction) humanOutput = result.output;
        }
        // Tested before the budget, so a request for a human in the last round isn't replaced by
        // the notice about steps.
        if (humanOutput) return *humanOutput;
        // With a budget of 1 the loop makes one request, runs its calls and returns this notice
        // without a second request.
        if (++step == budget)
            return zuvaText("Reached maximum tool steps for this turn. Ask a follow-up to continue.",
                            "Bu tur için maksimum araç adımına ulaşıldı. Devam etmek için yeni bir talimat "
                            "verebilirsiniz.");
    }
}

}  // namespace zuva
