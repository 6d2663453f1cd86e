// Feeds arbitrary bytes to the agent engine as the model's reply to every step (native tool calls, a JSON call
// written into the text, any values in their arguments), and reads the bytes as the engine's own value forms
// (the tagged value, a plain JSON value, a call in reply text): every outcome is an answer or an error of the
// turn, and each call the executor sees names a tool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/agent/AnySendableValue.h"
#include "kit/agent/ZuvaAgentChatEngine.h"
#include "kit/ai/ZuvaAIClientError.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    static ZuvaCreditsAccountManager manager(fuzz::scratchFolder() / "account");
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto call = ZuvaAgentChatEngine::parseFallbackJSONToolCall(text)) {
        if (call->name.empty()) std::abort();
        (void)ZuvaAgentChatEngine::summarizeCall(*call);
    }
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_discarded()) {
        const AnySendableValue plain = AnySendableValue::fromFoundation(value);
        (void)plain.stringValue();
        (void)plain.intValue();
        try {
            // Called directly: clang 14 cannot pick nlohmann's get<> for a type that holds itself.
            AnySendableValue tagged;
            from_json(value, tagged);
            (void)nlohmann::json(tagged).dump();
        } catch (const ZuvaError&) {}
        (void)ZuvaAgentChatEngine::parseNativeToolCalls(value);
    }

    fuzz::ScriptedHTTPClient session;
    session.body = std::string(text);
    ZuvaAgentChatEngine engine(session, manager);
    const ZuvaAgentToolDefinition tool{"lookup", "Looks a thing up.", {}};
    const ZuvaAIConfig config =
        ZuvaAIConfig::make(size % 2 ? ZuvaAIProvider::openAI : ZuvaAIProvider::ollamaLocal, "http://127.0.0.1:9/", "m");
    try {
        (void)engine.runAgentLoop(
            "system", {}, "user", {tool}, config, "key", 3, [](const ZuvaAgentStepRecord&) {},
            [](const ZuvaAgentToolCall& call) {
                if (call.name.empty()) std::abort();
                return ZuvaAgentToolResult{true, "done", false};
            });
    } catch (const ZuvaAIClientError&) {
    } catch (const ZuvaHTTPError&) {
    } catch (const ZuvaError&) {}
    return 0;
}
