#pragma once
// The studio's stored preferences: how the app presents itself, the export's formula guard and last folder, and
// the AI provider the sheet assistant uses. One JSON object in the standard user defaults; the studio controller
// loads it once and every editor saves right after its change.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "kit/ai/ZuvaAIConfig.h"
#include "kit/ai/ZuvaAIProvider.h"

namespace zuva {

struct ZuvaTableSettings {
    static constexpr std::string_view defaultsKey = "com.velquorix.zuvatable.settings.v1";
    // The maker's local AI gateway app.
    static constexpr std::string_view defaultZuvaSibylEndpoint = "http://127.0.0.1:11439/v1/chat/completions";
    static constexpr std::string_view defaultLocalModel = "qwen2.5-coder:7b";

    bool hideDockIcon = false;
    bool startInMenuBarOnly = false;
    bool sanitizeCSVFormulasOnExport = true;
    ZuvaAIProvider aiProvider = ZuvaAIProvider::ollamaLocal;
    std::string aiEndpointURL{defaultZuvaSibylEndpoint};
    std::string aiModel{defaultLocalModel};
    // Where the last export was saved: the next export proposes it. None until the first export.
    std::optional<std::filesystem::path> lastExportFolder;

    // The stored value, or all defaults when nothing is stored or it does not decode. Never throws or logs.
    static ZuvaTableSettings load();
    // Replaces the stored value. Never throws or logs; a failure leaves the stored value as it was.
    void save() const;

    // Endpoint and model trimmed (White_Space); blanks replaced by the provider's defaults.
    ZuvaAIConfig aiConfig() const;
    // Stores the configuration's provider, endpoint and model exactly as given.
    void setAIConfig(const ZuvaAIConfig& config);

    bool operator==(const ZuvaTableSettings&) const = default;
};

// The six keys, booleans as JSON booleans and the provider as its raw value, and lastExportFolder when there is
// one that is valid UTF-8 (JSON holds no other).
void to_json(nlohmann::json& json, const ZuvaTableSettings& settings);
// Every key may be missing or null (that field's default). Throws ZuvaDecodingError when the value is not an
// object, a present value has the wrong type, or the provider is unknown.
void from_json(const nlohmann::json& json, ZuvaTableSettings& settings);

}  // namespace zuva
