// One step of the agent loop: one request to the provider and the reading of its reply.
#include <nlohmann/json.hpp>

#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/agent/ZuvaAgentChatEngine.h"
#include "kit/ai/ZuvaAIClient.h"
#include "kit/ai/ZuvaAIReplyJSON.h"
#include "kit/ai/ZuvaAIRequestRules.h"
#include "kit/ai/ZuvaBillingBalance.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaJSONNesting.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

// A local Ollama model without tool support answers 400 with a body that says so.
bool rejectsTools(const ZuvaHTTPResponse& response) {
    // The body is checked as UTF-8 before it is lowercased as text. The test is loose: any 400
    // body with "tool" in it counts, in any letter case, so "does not support tools" matches.
    return response.status == 400 && ZuvaUnicode::isValidUTF8(response.body) &&
           ZuvaUnicode::lowercased(response.body).find("tool") != std::string::npos;
}

}  // namespace

// Sends the conversation once, unstreamed, and returns the reply's text with its tool calls. A
// failed status or an unreadable body leaves as an exception; the one failure handled here is a
// local model refusing tools, which leads to a second request without them.
ZuvaAgentChatEngine::SingleTurnResult
ZuvaAgentChatEngine::sendSingleTurn(const nlohmann::json& messages, const nlohmann::json& tools,
                                    const ZuvaAIConfig& config, const std::optional<std::string>& apiKey,
                                    bool allowTools, const std::shared_ptr<ZuvaCancellationToken>& cancellation) const {
    const auto endpoint = aiEndpointURL(config.endpointURL);
    const auto credential = aiCredential(config.provider, endpoint, apiKey, *accountManager_);

    ZuvaHTTPRequest request("POST", config.endpointURL, kRequestTimeoutSeconds);
    request.headers = aiRequestHeaders(config.provider, credential, false);
    request.cancellation = cancellation;
    nlohmann::json body = {{"model", config.model}, {"messages", messages}, {"stream", false}};
    // With an empty list neither "tools" nor "tool_choice" is written, so the request is a plain
    // chat.
    if (allowTools && !tools.empty()) {
        body["tools"] = tools;
        // Ollama takes the tools but not the choice.
        if (config.provider != ZuvaAIProvider::ollamaLocal) body["tool_choice"] = "auto";
    }
    request.body = aiRequestBody(body);

    const auto response = session_->send(request);
    if (!response.isSuccess()) {
        // The retry passes allowTools as false, which makes this condition false the second time:
        // there is one retry at most, and a second 400 reaches the throw below.
        if (config.provider == ZuvaAIProvider::ollamaLocal && allowTools && rejectsTools(response))
            return sendSingleTurn(messages, nlohmann::json::array(), config, apiKey, false, cancellation);
        throw ZuvaAIClient::parseHTTPError(response.status, response.body);
    }
    // A successful status with a body that is no JSON object counts as an empty response.
    const auto reply = parseJSONObject(response.body);
    if (!reply) throw ZuvaAIClientError::emptyResponse();
    if (config.provider == ZuvaAIProvider::velquorixCredits) {
        // Applied before the reply is read, also when it then turns out unusable.
        const auto balance = ZuvaAIClient::extractBillingBalance(&response, &*reply);
        // The balance goes to the engine's own store when it has one, else to the shared one.
        if (balance.hasValue())
            applyLiveBillingBalance(store_ ? *store_ : ZuvaCreditsAccountStore::shared(), balance, cancellation);
    }
    return readReply(*reply);
}

// Tries three reply shapes in turn: the message of the first choice, a message at the top level,
// then a bare "response" text. The first shape found wins even when its text is empty, since a
// message may carry tool calls alone; only a reply with none of them throws.
ZuvaAgentChatEngine::SingleTurnResult ZuvaAgentChatEngine::readReply(const nlohmann::json& reply) {
    if (const auto* choice = firstChoice(reply)) {
        if (const auto* message = objectMember(*choice, "message")) {
            std::string text;
            if (const auto* content = stringMember(*message, "content")) {
                text = *content;
            } else if (const auto content = message->find("content"); content != message->end()) {
                // Content that is no string, such as a list of parts, is joined with line breaks;
                // where nothing can be joined, as may be with null, the text stays empty.
                text = joinedTextParts(*content, "\n").value_or("");
            }
            return {std::move(text), parseNativeToolCalls(*message)};
        }
    }
    if (const auto* message = objectMember(reply, "message")) {
        // In this shape only string content is read; anything else gives an empty text.
        const auto* content = stringMember(*message, "content");
        return {content ? *content : std::string(), parseNativeToolCalls(*message)};
    }
    // This form carries text only, so the list of calls is empty.
    if (const auto* response = stringMember(reply, "response")) return {*response, {}};
    throw ZuvaAIClientError::emptyResponse();
}

// Fills two lists that can differ in length: raw holds the entries as received, calls only those
// that can be run. Of three entries, one too deep and one without a function name, raw gets two
// and calls one. A missing list gives both empty.
ZuvaAgentChatEngine::NativeToolCalls ZuvaAgentChatEngine::parseNativeToolCalls(const nlohmann::json& message) {
    NativeToolCalls result;
    const auto* list = objectArrayMember(message, "tool_calls");
    if (!list) return result;
    for (const auto& entry : *list) {
        // Copying a value recurses once per level: an entry nested deeper than the bound is no call.
        if (ZuvaJSONNesting::valueIsTooDeep(entry)) continue;
        // Kept before the name is looked at, so raw also holds entries that yield no call.
        result.raw.push_back(entry);
        const auto* function = objectMember(entry, "function");
        const auto* name = function ? stringMember(*function, "name") : nullptr;
        if (!name) continue;
        ZuvaAgentToolCall call;
        const auto* id = stringMember(entry, "id");
        // The made-up identifier is set on the call only; the raw entry stays as the model sent
        // it.
        call.id = id ? *id : ZuvaIdentifiers::uuidString();
        call.name = *name;
        // Arguments come as the text of a JSON object (the usual form) or as the object itself.
        if (const auto* text = stringMember(*function, "arguments")) {
            // Text that does not parse to an object leaves the arguments empty, and the call is
            // still kept under its name.
            if (const auto arguments = parseJSONObject(*text))
                call.arguments = *AnySendableValue::fromFoundation(*arguments).ifObject();
        } else if (const auto* arguments = objectMember(*function, "arguments")) {
            call.arguments = *AnySendableValue::fromFoundation(*arguments).ifObject();
        }
        result.calls.push_back(std::move(call));
    }
    return result;
}

}  // namespace zuva
