/*
 * Converts release records to and from JSON and picks their localized texts. Decoding goes through
 * small typed readers that share one rule: an absent or null key leaves the target alone, so the
 * record's default stays, and a wrong type throws. The readers fill a fresh record that replaces
 * the caller's only at the end. Localized lookups work on the decoded maps and fall back to the
 * plain English fields.
 */
#include "kit/release/ZuvaReleaseLogRecord.h"

#include <cmath>
#include <limits>

#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

using json = nlohmann::json;

// Throws the library's own type error, so callers that catch nlohmann::json::exception, as the log
// reader does, also catch these.
[[noreturn]] void wrongType(const char* key, const json& context) {
    throw json::type_error::create(302, std::string("\"") + key + "\" has the wrong type", &context);
}

// The value under `key` when present and not null.
const json* present(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// Leaves the target as it was when the key is absent, which is how "fromVersion" stays "0.0.0" in
// a record without that key.
void readText(const json& object, const char* key, std::string& target) {
    if (const json* value = present(object, key)) {
        if (!value->is_string()) wrongType(key, object);
        target = value->get<std::string>();
    }
}

std::vector<std::string> texts(const json& value, const char* key, const json& context) {
    if (!value.is_array()) wrongType(key, context);
    std::vector<std::string> result;
    for (const auto& item : value) {
        // Null counts as absent only for a whole key; a null inside the list is a wrong type and
        // throws.
        if (!item.is_string()) wrongType(key, context);
        result.push_back(item.get<std::string>());
    }
    return result;
}

// A whole number; a floating-point value counts when it is integral and fits.
void readInteger(const json& object, const char* key, std::int64_t& target) {
    const json* value = present(object, key);
    if (!value) return;
    // This test must come before is_number_integer(), which is true for unsigned values as well;
    // the range check would otherwise be skipped.
    if (value->is_number_unsigned()) {
        // 9223372036854775807 is the largest value accepted; one more would not fit the signed
        // target.
        if (value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            wrongType(key, object);
        target = static_cast<std::int64_t>(value->get<std::uint64_t>());
    } else if (value->is_number_integer()) {
        target = value->get<std::int64_t>();
    } else if (value->is_number_float()) {
        const double number = value->get<double>();
        // The bounds lie just inside the signed 64-bit range, about 9.223e18, so the cast below is
        // defined. 57.0 gives 57 and 57.5 is refused; NaN fails the first comparison and infinity
        // the last.
        if (number != std::trunc(number) || number < -9.2e18 || number > 9.2e18) wrongType(key, object);
        target = static_cast<std::int64_t>(number);
    } else {
        wrongType(key, object);
    }
}

// Each entry goes through `convert`, which throws for a value it does not accept. A null entry
// reaches it too, since only a null map counts as absent.
template <typename Value, typename Convert>
void readMap(const json& object, const char* key, std::map<std::string, Value>& target, Convert convert) {
    const json* value = present(object, key);
    if (!value) return;
    if (!value->is_object()) wrongType(key, object);
    for (auto it = value->begin(); it != value->end(); ++it) target[it.key()] = convert(it.value());
}

// Tries the language, then its fallback parent if it has one, then English. An entry that is
// present but empty does not stop the search: with "" for the language and "Fixed" for English,
// the result is "Fixed". The pointer refers into the map, so callers copy from it; null means that
// no step found usable content.
template <typename Value, typename NonEmpty>
const Value* localized(const std::map<std::string, Value>& entries, ZuvaLanguage language, NonEmpty nonEmpty) {
    auto lookup = [&](std::string_view code) -> const Value* {
        auto found = entries.find(std::string(code));
        return found != entries.end() && nonEmpty(found->second) ? &found->second : nullptr;
    };
    if (const Value* value = lookup(rawValue(language))) return value;
    if (auto parent = fallbackParent(language))
        if (const Value* value = lookup(rawValue(*parent))) return value;
    return lookup(rawValue(ZuvaLanguage::en));
}

}  // namespace

std::string ZuvaReleaseLogRecord::id() const {
    // Records that agree in these four parts share an id, even when their summaries or starting
    // versions differ.
    return timestamp + "-" + app + "-" + toVersion + "-" + ZuvaNumbers::integer(toBuild);
}

std::string ZuvaReleaseLogRecord::shortDate() const {
    // "2025-03-04T10:00:00Z" gives "2025-03-04"; the text is cut, not checked to be a date.
    return std::string(ZuvaUnicode::graphemePrefix(timestamp, 10));
}

std::string ZuvaReleaseLogRecord::localizedSummary(ZuvaLanguage language) const {
    const std::string* found = localized(summaryI18n, language, [](const std::string& text) { return !text.empty(); });
    return found ? *found : summary;
}

std::vector<std::string> ZuvaReleaseLogRecord::localizedDetails(ZuvaLanguage language) const {
    const auto* found =
        localized(detailsI18n, language, [](const std::vector<std::string>& items) { return !items.empty(); });
    return found ? *found : details;
}

void to_json(json& object, const ZuvaReleaseLogRecord& record) {
    // Default and empty values are written as well, so an empty map becomes an empty object, which
    // readMap accepts again.
    object = json{{"timestamp", record.timestamp},      {"app", record.app},
                  {"fromVersion", record.fromVersion},  {"toVersion", record.toVersion},
                  {"fromBuild", record.fromBuild},      {"toBuild", record.toBuild},
                  {"bumpKind", record.bumpKind},        {"section", record.section},
                  {"summary", record.summary},          {"details", record.details},
                  {"summary_i18n", record.summaryI18n}, {"details_i18n", record.detailsI18n},
                  {"gitCommit", record.gitCommit}};
}

void from_json(const json& object, ZuvaReleaseLogRecord& record) {
    // Without this check a line such as 42 would decode as a record full of defaults, because
    // find() on a value that is not an object finds nothing.
    if (!object.is_object()) throw json::type_error::create(302, "a release record is an object", &object);
    // Starts from the defaults, not from the caller's values, so nothing from an earlier use of
    // `record` survives.
    ZuvaReleaseLogRecord result;
    readText(object, "timestamp", result.timestamp);
    readText(object, "app", result.app);
    readText(object, "fromVersion", result.fromVersion);
    readText(object, "toVersion", result.toVersion);
    readInteger(object, "fromBuild", result.fromBuild);
    readInteger(object, "toBuild", result.toBuild);
    readText(object, "bumpKind", result.bumpKind);
    readText(object, "section", result.section);
    readText(object, "summary", result.summary);
    if (const json* value = present(object, "details")) result.details = texts(*value, "details", object);
    readMap(object, "summary_i18n", result.summaryI18n, [&](const json& value) {
        if (!value.is_string()) wrongType("summary_i18n", object);
        return value.get<std::string>();
    });
    readMap(object, "details_i18n", result.detailsI18n,
            [&](const json& value) { return texts(value, "details_i18n", object); });
    readText(object, "gitCommit", result.gitCommit);
    // Reached only when every field decoded; a throw above leaves the caller's record unchanged.
    record = std::move(result);
}

}  // namespace zuva
