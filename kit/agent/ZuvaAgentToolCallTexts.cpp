// The engine's readings and renderings of tool calls as text: the JSON fallback call written into a reply,
// the one-line summary of a call, and the message shown for an error.
#include <nlohmann/json.hpp>

#include "kit/agent/ZuvaAgentChatEngine.h"
#include "kit/ai/ZuvaAIClientError.h"
#include "kit/ai/ZuvaAIReplyJSON.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

// Searched with its quotes, so prose that merely mentions a tool is not taken further.
constexpr std::string_view kQuotedToolWord = "\"tool\"";
constexpr std::string_view kOpeningFence = "```json";
constexpr std::string_view kClosingFence = "```";
constexpr std::size_t kSummaryArguments = 2;
// Counted in graphemes, not bytes; the ellipsis of a cut value comes on top.
constexpr std::size_t kSummaryValueLength = 36;
constexpr std::string_view kMaskedValue = "••••";
constexpr std::string_view kEllipsis = "…";

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The JSON object a fallback call is written in: inside a json fence, else the whole text when it is braced.
std::optional<std::string_view> fallbackCandidate(std::string_view text) {
    // The search for the closing fence starts after the opening one, whose own backticks would
    // match otherwise. An opening fence that is never closed falls through to the brace test.
    if (const auto open = text.find(kOpeningFence); open != std::string_view::npos) {
        const auto start = open + kOpeningFence.size();
        if (const auto close = text.find(kClosingFence, start); close != std::string_view::npos)
            return ZuvaUnicode::trimmedView(text.substr(start, close - start));
    }
    // Needs text already trimmed by the caller, as a trailing line break would fail the test. The
    // braces only make it a candidate; the JSON parser decides.
    if (text.starts_with('{') && text.ends_with('}')) return text;
    return std::nullopt;
}

// Matches parts of a key in any letter case, so "authToken" and "user_password" both count.
bool isSecretKey(const std::string& key) {
    const auto lowered = ZuvaUnicode::lowercased(key);
    return contains(lowered, "password") || contains(lowered, "secret") || contains(lowered, "token");
}

// The key is judged before the value is read, so a masked argument shows neither its content nor
// its length. A value without a string form shows as a lone ellipsis.
std::string shownValue(const std::string& key, const AnySendableValue& value) {
    if (isSecretKey(key)) return std::string(kMaskedValue);
    const auto text = value.stringValue();
    if (!text) return std::string(kEllipsis);
    // 36 graphemes are shown whole; 37 become the first 36 and an ellipsis. Cutting by grapheme
    // keeps an emoji or accented letter in one piece.
    if (ZuvaUnicode::graphemeCount(*text) <= kSummaryValueLength) return *text;
    return std::string(ZuvaUnicode::graphemePrefix(*text, kSummaryValueLength)) + std::string(kEllipsis);
}

std::string localServerText(ZuvaLanguage language) {
    return zuvaText("Could not reach your local AI server (Ollama / LM Studio). Start it or switch to Velquorix "
                    "Credits in AI Settings.",
                    "Yerel AI motoruna (Ollama / LM Studio) ulaşılamadı. Uygulamanın açık olduğundan emin olun veya "
                    "AI Ayarları'ndan Velquorix Kredisi seçin.",
                    {}, language);
}

}  // namespace

// Reads a call the model wrote as text, such as {"tool":"click","arguments":{}}, in a json fence
// or as the whole reply. No value means the text is not a call. Missing arguments, or ones that
// are no object, leave the call with none.
std::optional<ZuvaAgentToolCall> ZuvaAgentChatEngine::parseFallbackJSONToolCall(std::string_view text) {
    const auto trimmed = ZuvaUnicode::trimmedView(text);
    // A cheap test that spares ordinary replies the JSON parsing.
    if (!contains(trimmed, kQuotedToolWord)) return std::nullopt;
    const auto candidate = fallbackCandidate(trimmed);
    if (!candidate) return std::nullopt;
    const auto object = parseJSONObject(*candidate);
    if (!object) return std::nullopt;
    const auto* tool = stringMember(*object, "tool");
    if (!tool) return std::nullopt;
    auto name = ZuvaUnicode::trimmed(*tool);
    if (name.empty()) return std::nullopt;
    // The written form has no identifier that is read, so one is made up here.
    ZuvaAgentToolCall call{ZuvaIdentifiers::uuidString(), std::move(name), {}};
    if (const auto* arguments = objectMember(*object, "arguments"))
        call.arguments = *AnySendableValue::fromFoundation(*arguments).ifObject();
    return call;
}

// Gives the bare name for a call without arguments, else the name with the first two in key order:
// click with password, selector "#go" and zoom becomes "click(password=••••, selector=#go)".
std::string ZuvaAgentChatEngine::summarizeCall(const ZuvaAgentToolCall& call) {
    if (call.arguments.empty()) return call.name;
    // The arguments are kept in key order already.
    std::string summary = call.name + "(";
    std::size_t shown = 0;
    for (const auto& [key, value] : call.arguments) {
        if (shown == kSummaryArguments) break;
        // The count is tested before it is raised, so a comma precedes every argument but the
        // first.
        if (shown++ > 0) summary += ", ";
        summary += key + "=" + shownValue(key, value);
    }
    return summary + ")";
}

// Goes from the most to the least certain sign: the error's type, then its transport code, then
// words in its text. An error that matches none is shown with its own description.
std::string ZuvaAgentChatEngine::friendlyErrorMessage(const std::exception& error, ZuvaLanguage language) {
    if (const auto* clientError = dynamic_cast<const ZuvaAIClientError*>(&error))
        return clientError->localizedDescription(language);
    // The transport's own "could not connect" text exists in the current language only; its code says the same.
    if (const auto* transport = dynamic_cast<const ZuvaHTTPError*>(&error);
        transport && transport->code() == ZuvaHTTPErrorCode::cannotConnectToHost)
        return localServerText(language);
    const std::string description = error.what();
    const auto lowered = ZuvaUnicode::lowercased(description);
    // These marks are tried before the sign-in ones, so a text with both kinds gives the local
    // server message.
    for (std::string_view mark : {"11434", "1234", "could not connect", "connection refused"})
        if (contains(lowered, mark)) return localServerText(language);
    for (std::string_view mark : {"401", "unauthorized", "invalid_api_key"})
        if (contains(lowered, mark))
            return zuvaText("Authentication failed. Check your Velquorix sign-in or API key in Settings → AI "
                            "Assistant.",
                            "Kimlik doğrulama başarısız. Ayarlar → AI Asistan bölümünden Velquorix oturumunuzu veya "
                            "API anahtarınızı kontrol edin.",
                            {}, language);
    // The original text, not the lowercased copy made for matching.
    return description;
}

}  // namespace zuva
