/*
 * Maps names to app identities through one funnel: a free-form name is reduced to a key, looked up
 * among the aliases and then among the exact raw values. The JSON functions skip that reduction,
 * so an alias or a differently cased name that resolves here is refused when read from JSON.
 */
#include "kit-ui/toolkit/ZuvaAppIdentity.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva::ZuvaAppIdentities {
namespace {

// Earlier names of some apps, still found in bundle names and settings.
constexpr std::array<std::pair<std::string_view, ZuvaAppIdentity>, 5> aliases{{
    {"zuvascout", ZuvaAppIdentity::zuvaRoverScout},
    {"metalookandscrub", ZuvaAppIdentity::metaScrub},
    {"metalookscrub", ZuvaAppIdentity::metaScrub},
    {"snipglue", ZuvaAppIdentity::snipGlueMax},
    {"zuvafoolscap", ZuvaAppIdentity::zuvaFoolscapMax},
}};

// Skips empty parts: "a.b." gives "b", and a name made only of dots comes back unchanged. The
// result is a view into the argument's storage and must not outlive it.
std::string_view lastNonEmptyPart(std::string_view name) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t dot = name.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? name.size() : dot;
        if (end > start) last = name.substr(start, end - start);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return last.empty() ? name : last;
}

// Linux keeps at most 15 bytes of the name here. The executable's file name steps in when nothing
// could be read.
std::string processName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    if (name.empty()) name = ZuvaBundle::executablePath().filename().string();
    return name;
}

}  // namespace

std::optional<ZuvaAppIdentity> fromRawValue(std::string_view rawValue) {
    return enumFromRaw<ZuvaAppIdentity>(rawValue);
}

std::optional<ZuvaAppIdentity> resolve(std::string_view name) {
    const std::string key = ZuvaUnicode::lowercasedAlphanumerics(lastNonEmptyPart(name));
    // Compared with the reduced key, so an alias must be written in lower case without punctuation
    // to match.
    for (const auto& [alias, identity] : aliases)
        if (key == alias) return identity;
    return fromRawValue(key);
}

std::optional<ZuvaAppIdentity> current() {
    const ZuvaBundle& bundle = ZuvaBundle::main();
    // A name that is present but matches no app does not end the search; the next source is tried.
    if (!bundle.identifier.empty())
        if (auto identity = resolve(bundle.identifier)) return identity;
    if (!bundle.name.empty())
        if (auto identity = resolve(bundle.name)) return identity;
    return resolve(processName());
}

}  // namespace zuva::ZuvaAppIdentities

namespace zuva {

void to_json(nlohmann::json& json, ZuvaAppIdentity identity) {
    json = std::string(rawValue(identity));
}

void from_json(const nlohmann::json& json, ZuvaAppIdentity& identity) {
    const auto found = ZuvaAppIdentities::fromRawValue(json.get<std::string>());
    // Thrown before the assignment, so a failed read leaves the target as it was.
    if (!found) throw nlohmann::json::other_error::create(501, "no app identity " + json.dump(), &json);
    identity = *found;
}

}  // namespace zuva
