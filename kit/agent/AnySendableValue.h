#pragma once
// One JSON value that crosses the agent engine's seams (tool arguments, tool schemas): text, a number (always
// a double), a boolean, an array, an object or null. Converts to and from the untyped JSON of the platform
// (nlohmann::json), offers three lenient accessors, and has a tagged JSON form of its own in which each value
// is an object with one member named after its case: {"string":{"_0":"abc"}}, {"null":{}}.
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zuva {

class AnySendableValue {
public:
    using Array = std::vector<AnySendableValue>;
    // Keys in code-point order; the order carries no meaning.
    using Object = std::map<std::string, AnySendableValue, std::less<>>;
    enum class Kind { string, number, boolean, array, object, null };

    AnySendableValue() = default;  // null
    static AnySendableValue string(std::string text);
    static AnySendableValue number(double value);
    static AnySendableValue boolean(bool value);
    static AnySendableValue array(Array elements);
    static AnySendableValue object(Object members);
    static AnySendableValue null() { return {}; }

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    // The payload when the value is of that case.
    const std::string* ifString() const { return std::get_if<std::string>(&storage_); }
    const double* ifNumber() const { return std::get_if<double>(&storage_); }
    const bool* ifBoolean() const { return std::get_if<bool>(&storage_); }
    const Array* ifArray() const { return std::get_if<Array>(&storage_); }
    const Object* ifObject() const { return std::get_if<Object>(&storage_); }

    // Numbers always become JSON floating-point numbers, integral ones too.
    nlohmann::json toFoundation() const;
    // Booleans are tested before numbers; every number becomes a double; null and anything outside the JSON
    // model become null, as does an array or object nested deeper than ZuvaJSONNesting::limit. Never fails.
    static AnySendableValue fromFoundation(const nlohmann::json& value);

    // Text: the string; a number as integer digits when integral (-0 gives "0"), else its shortest round-trip
    // text, in exponent form below 1e-4 ("nan", "inf", "-inf" for the others); "true"/"false". None otherwise.
    std::optional<std::string> stringValue() const;
    // The boolean; for a string, whether it lower-cases to "true", "1" or "yes" (not trimmed). None otherwise.
    std::optional<bool> boolValue() const;
    // A number truncated toward zero, a string of the form [+-]?[0-9]+; none when out of the 64-bit range.
    std::optional<std::int64_t> intValue() const;

    // Same case and equal payloads; numbers compare as doubles (NaN equals nothing, 0 equals -0), objects as maps.
    bool operator==(const AnySendableValue& other) const;

private:
    friend void from_json(const nlohmann::json& json, AnySendableValue& value);
    static AnySendableValue fromFoundation(const nlohmann::json& value, std::size_t depth);
    static AnySendableValue fromTagged(const nlohmann::json& json, std::size_t depth);

    // In the order of Kind.
    std::variant<std::string, double, bool, Array, Object, std::monostate> storage_{std::monostate{}};
};

// The tagged form. Writing a number that is not finite throws ZuvaEncodingError. Reading counts only the six
// case names among the outer members: not exactly one is a type mismatch ("Invalid number of keys found,
// expected one."); a missing "_0" is keyNotFound, a payload of the wrong type a type mismatch, arrays and objects
// nested deeper than ZuvaJSONNesting::limit dataCorrupted (ZuvaDecodingError).
void to_json(nlohmann::json& json, const AnySendableValue& value);
void from_json(const nlohmann::json& json, AnySendableValue& value);

}  // namespace zuva
