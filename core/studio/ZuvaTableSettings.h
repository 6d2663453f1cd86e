#pragma once
// The studio's stored preferences: how the app presents itself, the export's formula guard and last folder, and
// the AI provider the sheet assistant uses. One JSON object in the standard user defaults; the studio controller
// loads it once and every editor saves right after its change.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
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

    // The stored value, or all defaults when nothing is stored. Also the defaults when the settings file is there
    // but could not be read (no descriptor free, an I/O error, a link loop) or the stored value does not decode
    // (a provider this build does not know, written by a newer version): `unread` then says so, as the user's
    // settings must not be written over with them. Never throws or logs.
    static ZuvaTableSettings load(bool* unread = nullptr);
    // Replaces the stored value; false, with the reason in `failure`, when it cannot, and the stored value stays
    // as it was. Never throws or logs.
    bool save(std::string* failure = nullptr) const;
    // The stored names of the fields that differ between `before` and `after`.
    static std::set<std::string> changedFields(const ZuvaTableSettings& before, const ZuvaTableSettings& after);
    // `stored` with the named fields taken from `changed`: the changes made while the stored value was unknown,
    // applied once it is known. A field set back to its old value is taken too.
    static ZuvaTableSettings merged(const ZuvaTableSettings& stored, const std::set<std::string>& fields,
                                    const ZuvaTableSettings& changed);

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
