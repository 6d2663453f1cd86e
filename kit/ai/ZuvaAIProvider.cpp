/*
 * Supplies each provider kind's name, default endpoint and default model, and its JSON form. In
 * the three lookups the credits provider leaves the switch and is answered by the final return, so
 * a new enumerator without a case of its own would get the credits values.
 */
#include "kit/ai/ZuvaAIProvider.h"

#include <nlohmann/json.hpp>

#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/net/ZuvaDecodingError.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

std::string displayName(ZuvaAIProvider provider, std::optional<ZuvaLanguage> language) {
    switch (provider) {
        case ZuvaAIProvider::ollamaLocal:
            return zuvaText("Local Ollama (100% Offline)", "Yerel Ollama (%100 Çevrimdışı)", {}, language);
        case ZuvaAIProvider::openAI:
            return zuvaText("OpenAI-Compatible (BYO Key)", "OpenAI Uyumlu (Kendi Anahtarın)", {}, language);
        case ZuvaAIProvider::velquorixCredits: break;
    }
    const std::string host(ZuvaCreditsAccountManager::portalHostName);
    return zuvaText("Velquorix Credits (" + host + ")", "Velquorix Kredisi (" + host + ")", {}, language);
}

// The two other addresses are fixed, but the gateway's is resolved on each call.
std::string defaultEndpoint(ZuvaAIProvider provider) {
    switch (provider) {
        case ZuvaAIProvider::ollamaLocal: return "http://127.0.0.1:11434/api/chat";
        case ZuvaAIProvider::openAI: return std::string(zuvaOpenAIChatCompletionsURL);
        case ZuvaAIProvider::velquorixCredits: break;
    }
    return ZuvaCreditsAccountManager::resolvedGatewayURL() + "/v1/ai/chat/completions";
}

std::string_view defaultModel(ZuvaAIProvider provider) {
    switch (provider) {
        case ZuvaAIProvider::ollamaLocal: return "llama3.2";
        case ZuvaAIProvider::openAI: return "gpt-4o-mini";
        case ZuvaAIProvider::velquorixCredits: break;
    }
    return "velquorix-compass";
}

// Writes the provider's raw string rather than its number, so reordering the enumerators does not
// change stored JSON.
void to_json(nlohmann::json& json, ZuvaAIProvider provider) {
    json = std::string(rawValue(provider));
}

// A value that is no string and a string that names no provider give different error codes. On
// either, the output argument keeps its old value.
void from_json(const nlohmann::json& json, ZuvaAIProvider& provider) {
    if (!json.is_string()) throw ZuvaDecodingError(ZuvaDecodingErrorCode::typeMismatch);
    const auto decoded = enumFromRaw<ZuvaAIProvider>(json.get_ref<const std::string&>());
    if (!decoded) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
    provider = *decoded;
}

}  // namespace zuva
