/*
 * Converts the studio's preferences to and from one JSON object and works on that form for
 * storing, comparing and merging. load and save pass it through the standard user defaults, while
 * changedFields and merged compare and copy its keys, so a field that to_json or from_json leaves
 * out is invisible to them. nlohmann finds those two functions by argument-dependent lookup
 * whenever a settings value is turned into json or read back with get. Blank AI texts stay blank
 * in storage and are filled in only when aiConfig builds a request configuration.
 */
#include "core/studio/ZuvaTableSettings.h"

#include <nlohmann/json.hpp>

#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {
namespace {

// The model a blank setting stands for; the local case names the coder model the studio recommends, not
// the provider's own default.
std::string_view defaultSettingsModel(ZuvaAIProvider provider) {
    switch (provider) {
        case ZuvaAIProvider::ollamaLocal: return ZuvaTableSettings::defaultLocalModel;
        case ZuvaAIProvider::openAI: return "gpt-4o-mini";
        case ZuvaAIProvider::velquorixCredits: return "velquorix-auto";
    }
    return ZuvaTableSettings::defaultLocalModel;
}

}  // namespace

ZuvaTableSettings ZuvaTableSettings::load(bool* unread) {
    // Cleared first, so a flag left set by an earlier call cannot be taken for this one's result.
    if (unread) *unread = false;
    std::optional<nlohmann::json> stored;
    try {
        stored = ZuvaUserDefaults::standard().checkedValue(defaultsKey);
    } catch (const std::exception&) {
        if (unread) *unread = true;
        return {};
    }
    // Nothing stored is not a failure: `unread` stays false, unlike in the two catch branches.
    if (!stored) return {};
    try {
        return stored->get<ZuvaTableSettings>();
    } catch (const std::exception&) {
        // A value this build cannot decode (a provider it does not know, written by a newer version) is the
        // user's all the same.
        if (unread) *unread = true;
        return {};
    }
}

bool ZuvaTableSettings::save(std::string* failure) const {
    const auto result = ZuvaUserDefaults::standard().setDictionary(defaultsKey, nlohmann::json(*this));
    // The result holds a value only on failure; after a successful save the caller's string is
    // left untouched.
    if (result && failure) *failure = result->reason;
    return !result;
}

std::set<std::string> ZuvaTableSettings::changedFields(const ZuvaTableSettings& before,
                                                       const ZuvaTableSettings& after) {
    const nlohmann::json was(before), is(after);
    std::set<std::string> fields;
    // Both sides are walked because lastExportFolder has no key when unset: going from none to a
    // folder shows only in `is`, clearing it only in `was`. The contains checks must come first,
    // as operator[] on a const json is undefined for a missing key.
    for (const nlohmann::json* side : {&was, &is})
        for (auto it = side->begin(); it != side->end(); ++it)
            if (!was.contains(it.key()) || !is.contains(it.key()) || was[it.key()] != is[it.key()])
                fields.insert(it.key());
    return fields;
}

ZuvaTableSettings ZuvaTableSettings::merged(const ZuvaTableSettings& stored, const std::set<std::string>& fields,
                                            const ZuvaTableSettings& changed) {
    const nlohmann::json is(changed);
    nlohmann::json result(stored);
    for (const std::string& field : fields) {
        // A named field absent from `changed` was cleared there; without the erase, the stored
        // folder would come back.
        if (is.contains(field))
            result[field] = is[field];
        else
            result.erase(field);
    }
    return result.get<ZuvaTableSettings>();
}

ZuvaAIConfig ZuvaTableSettings::aiConfig() const {
    std::string endpoint = ZuvaUnicode::trimmed(aiEndpointURL);
    if (endpoint.empty()) endpoint = defaultEndpoint(aiProvider);
    // With openAI and a model of two spaces, the trimmed text is empty and the request gets
    // "gpt-4o-mini"; aiModel itself keeps its spaces.
    std::string model = ZuvaUnicode::trimmed(aiModel);
    if (model.empty()) model = defaultSettingsModel(aiProvider);
    return ZuvaAIConfig{aiProvider, std::move(endpoint), std::move(model)};
}

void ZuvaTableSettings::setAIConfig(const ZuvaAIConfig& config) {
    aiProvider = config.provider;
    aiEndpointURL = config.endpointURL;
    aiModel = config.model;
}

void to_json(nlohmann::json& json, const ZuvaTableSettings& settings) {
    json = nlohmann::json::object();
    json["hideDockIcon"] = settings.hideDockIcon;
    json["startInMenuBarOnly"] = settings.startInMenuBarOnly;
    json["sanitizeCSVFormulasOnExport"] = settings.sanitizeCSVFormulasOnExport;
    json["aiProvider"] = std::string(rawValue(settings.aiProvider));
    json["aiEndpointURL"] = settings.aiEndpointURL;
    json["aiModel"] = settings.aiModel;
    // By default nlohmann throws when it serialises invalid UTF-8, so such a folder is left out
    // and reads back as none.
    if (settings.lastExportFolder && ZuvaUnicode::isValidUTF8(settings.lastExportFolder->native()))
        json["lastExportFolder"] = settings.lastExportFolder->native();
}

void from_json(const nlohmann::json& json, ZuvaTableSettings& settings) {
    using D = ZuvaJSONDecoding;
    const nlohmann::json& object = D::object(json);
    // Decoding fills a local value that starts with the member defaults, so a throw midway leaves
    // `settings` unchanged.
    ZuvaTableSettings decoded;
    decoded.hideDockIcon = D::optionalBool(object, "hideDockIcon").value_or(decoded.hideDockIcon);
    decoded.startInMenuBarOnly = D::optionalBool(object, "startInMenuBarOnly").value_or(decoded.startInMenuBarOnly);
    decoded.sanitizeCSVFormulasOnExport =
        D::optionalBool(object, "sanitizeCSVFormulasOnExport").value_or(decoded.sanitizeCSVFormulasOnExport);
    if (const auto provider = D::optionalString(object, "aiProvider")) {
        const auto known = enumFromRaw<ZuvaAIProvider>(std::string_view{*provider});
        // Throwing, rather than falling back to the default provider, is what lets load report the
        // value as unread.
        if (!known) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted, "aiProvider");
        decoded.aiProvider = *known;
    }
    // An empty string that is present replaces the default and stays empty; only a missing or null
    // key keeps the default endpoint.
    if (auto endpoint = D::optionalString(object, "aiEndpointURL")) decoded.aiEndpointURL = std::move(*endpoint);
    if (auto model = D::optionalString(object, "aiModel")) decoded.aiModel = std::move(*model);
    if (auto folder = D::optionalString(object, "lastExportFolder")) decoded.lastExportFolder = std::move(*folder);
    settings = std::move(decoded);
}

}  // namespace zuva
