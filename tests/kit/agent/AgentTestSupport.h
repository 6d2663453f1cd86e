#pragma once
// The chat tests' common ground, an agent engine over the real HTTP client (which remembers each request as
// built), and a recording tool executor.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit/agent/ZuvaAgentChatEngine.h"
#include "support/ChatTestSupport.h"
#include "support/FakeChatServer.h"
#include "support/RecordingHTTPClient.h"

namespace zuva::test {

class AgentEngineTest : public ChatServerTest {
protected:
    // Runs one loop with the recording executor; `answer` gives each call's result (ok, "out:<name>" by default).
    std::string run(const std::vector<ZuvaAgentChatMessage>& history = {}, int maxSteps = 5,
                    std::optional<ZuvaAIConfig> withConfig = std::nullopt,
                    std::optional<std::string> apiKey = std::string("k"),
                    std::shared_ptr<ZuvaCancellationToken> cancellation = nullptr) {
        return engine.runAgentLoop(
            "sys", history, "question", tools, withConfig.value_or(config(ZuvaAIProvider::openAI)), apiKey, maxSteps,
            [this](const ZuvaAgentStepRecord& record) {
                events.push_back("step " + record.toolName);
                steps.push_back(record);
            },
            [this](const ZuvaAgentToolCall& call) {
                events.push_back("run " + call.name);
                executed.push_back(call);
                return answer ? answer(call) : ZuvaAgentToolResult{true, "out:" + call.name, false};
            },
            cancellation);
    }

    RecordingHTTPClient session;
    ZuvaAgentChatEngine engine{session, manager, &store};

    std::vector<ZuvaAgentToolDefinition> tools{
        {"clock", "Tells the time.", {{"type", AnySendableValue::string("object")}}}};
    std::function<ZuvaAgentToolResult(const ZuvaAgentToolCall&)> answer;
    std::vector<ZuvaAgentToolCall> executed;
    std::vector<ZuvaAgentStepRecord> steps;
    std::vector<std::string> events;
};

}  // namespace zuva::test
