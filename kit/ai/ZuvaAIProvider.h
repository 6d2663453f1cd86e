#pragma once
// The three kinds of chat-completions provider, with each one's display name, default endpoint and default
// model. The raw value (the case name) is also the stored form: one JSON string.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

enum class ZuvaAIProvider {
    ollamaLocal,
    openAI,
    velquorixCredits,
};

template <>
struct ZuvaEnumCases<ZuvaAIProvider> {
    static constexpr std::array cases{
        std::pair{ZuvaAIProvider::ollamaLocal, std::string_view{"ollamaLocal"}},
        std::pair{ZuvaAIProvider::openAI, std::string_view{"openAI"}},
        std::pair{ZuvaAIProvider::velquorixCredits, std::string_view{"velquorixCredits"}},
    };
};

// The public chat-completions address of the OpenAI service.
inline constexpr std::string_view zuvaOpenAIChatCompletionsURL = "https://api.openai.com/v1/chat/completions";

// Resolved through the text layer at each call (the current language unless one is given).
std::string displayName(ZuvaAIProvider provider, std::optional<ZuvaLanguage> language = std::nullopt);
// Computed on every call: the credits gateway's address follows its environment and user-defaults overrides.
std::string defaultEndpoint(ZuvaAIProvider provider);
std::string_view defaultModel(ZuvaAIProvider provider);

// One JSON string, the raw value; anything else fails to decode (ZuvaDecodingError).
void to_json(nlohmann::json& json, ZuvaAIProvider provider);
void from_json(const nlohmann::json& json, ZuvaAIProvider& provider);

}  // namespace zuva
