/*
 * Turns JSON into language pack records and back. decode() fills a default pack field by field and
 * gives it out only when no present key has a wrong type, so a caller never sees a half-read
 * record; encode() builds an object that decode() accepts.
 */
#include "kit/text/ZuvaLocalizationPack.h"

#include <nlohmann/json.hpp>

namespace zuva {

namespace {

// True means nothing went wrong, not that a text was found: a missing or null key leaves `out` as
// it was.
bool readText(const nlohmann::json& json, const char* key, std::string& out) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return true;
    if (!found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

bool readTextMap(const nlohmann::json& json, const char* key, ZuvaTextMap& out) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return true;
    if (!found->is_object()) return false;
    for (const auto& [name, value] : found->items()) {
        // One value that is not text, such as a number, refuses the whole map and with it the
        // pack.
        if (!value.is_string()) return false;
        out.insert_or_assign(name, value.get<std::string>());
    }
    return true;
}

nlohmann::json textMapJSON(const ZuvaTextMap& map) {
    // Starting from an object makes an empty map come out as {}; a default json value would be
    // null.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : map) object[key] = value;
    return object;
}

}  // namespace

std::optional<ZuvaLocalizationPack> ZuvaLocalizationPack::decode(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    ZuvaLocalizationPack pack;
    if (!readText(json, "code", pack.code) || !readText(json, "nativeName", pack.nativeName) ||
        !readText(json, "englishName", pack.englishName) || !readTextMap(json, "strings", pack.strings) ||
        !readTextMap(json, "templates", pack.templates))
        return std::nullopt;
    if (const auto found = json.find("isRTL"); found != json.end() && !found->is_null()) {
        if (!found->is_boolean()) return std::nullopt;
        pack.isRTL = found->get<bool>();
    }
    return pack;
}

nlohmann::json ZuvaLocalizationPack::encode() const {
    return nlohmann::json{{"code", code},   {"nativeName", nativeName},        {"englishName", englishName},
                          {"isRTL", isRTL}, {"strings", textMapJSON(strings)}, {"templates", textMapJSON(templates)}};
}

}  // namespace zuva
