/*
 * Holds a JSON-like value in a variant and converts it along two separate routes. The plain route,
 * toFoundation() and fromFoundation(), maps to ordinary JSON and turns what it can't hold into
 * null. The tagged route, to_json() and from_json(), wraps each value in an object named after its
 * case and throws on bad input. Both readers recurse with a depth counter that starts at 0 and
 * stops at the same nesting limit. The tagged route also relies on Kind, the variant's
 * alternatives and the case names having one common order.
 */
#include "kit/agent/AnySendableValue.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "kit/net/ZuvaDecodingError.h"
#include "kit/net/ZuvaEncodingError.h"
#include "kit/platform/ZuvaJSONNesting.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

// 2^63: the first double beyond the signed 64-bit range (its negation is the last one inside).
constexpr double kInt64Limit = 9223372036854775808.0;
// Below this magnitude a number's text takes the exponent form.
constexpr double kExponentFormBelow = 1e-4;

// Guards the casts to int64, which are undefined for a double out of range. NaN fails both
// comparisons and so doesn't fit.
bool fitsInt64(double truncated) {
    return truncated >= -kInt64Limit && truncated < kInt64Limit;
}

// Without a precision, to_chars writes the fewest digits that read back as the same double. 64
// characters are enough because stringValue() asks for the fixed form only for fractional values
// of at least 1e-4 in magnitude.
std::string formatted(double value, std::chars_format format) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return std::string(buffer.data(), result.ptr);
}

// The path names just the level at fault, such as "array._0", not the way down from the root.
ZuvaDecodingError tooDeep(const std::string& path) {
    return ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted, path,
                             "The value nests more than " + std::to_string(ZuvaJSONNesting::limit) +
                                 " arrays and objects deep.");
}

// The tagged form's case names, in the order of Kind.
constexpr std::array<std::string_view, 6> kCaseNames{"string", "number", "bool", "array", "object", "null"};
constexpr std::string_view kPayloadKey = "_0";

}  // namespace

// The factories start from null and assign the payload; the parameter's type selects the variant's
// alternative, and with it the kind.
AnySendableValue AnySendableValue::string(std::string text) {
    AnySendableValue value;
    value.storage_ = std::move(text);
    return value;
}

AnySendableValue AnySendableValue::number(double number) {
    AnySendableValue value;
    value.storage_ = number;
    return value;
}

AnySendableValue AnySendableValue::boolean(bool flag) {
    AnySendableValue value;
    value.storage_ = flag;
    return value;
}

AnySendableValue AnySendableValue::array(Array elements) {
    AnySendableValue value;
    value.storage_ = std::move(elements);
    return value;
}

AnySendableValue AnySendableValue::object(Object members) {
    AnySendableValue value;
    value.storage_ = std::move(members);
    return value;
}

// The variant compares the active case before the payload, so number(1) and boolean(true) differ.
bool AnySendableValue::operator==(const AnySendableValue& other) const {
    return storage_ == other.storage_;
}

nlohmann::json AnySendableValue::toFoundation() const {
    switch (kind()) {
        case Kind::string: return *ifString();
        // NaN and the infinities pass through as they are; to_json() is the one that refuses them.
        case Kind::number: return nlohmann::json(*ifNumber());
        case Kind::boolean: return *ifBoolean();
        case Kind::array: {
            auto result = nlohmann::json::array();
            for (const auto& element : *ifArray()) result.push_back(element.toFoundation());
            return result;
        }
        case Kind::object: {
            auto result = nlohmann::json::object();
            for (const auto& [key, member] : *ifObject()) result[key] = member.toFoundation();
            return result;
        }
        case Kind::null: break;
    }
    return nullptr;
}

AnySendableValue AnySendableValue::fromFoundation(const nlohmann::json& value) {
    return fromFoundation(value, 0);
}

AnySendableValue AnySendableValue::fromFoundation(const nlohmann::json& value, std::size_t depth) {
    switch (value.type()) {
        case nlohmann::json::value_t::string: return string(value.get<std::string>());
        case nlohmann::json::value_t::boolean: return boolean(value.get<bool>());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        // Integers beyond 2^53 can lose their last digits here: 9007199254740993 becomes
        // 9007199254740992.
        case nlohmann::json::value_t::number_float: return number(value.get<double>());
        case nlohmann::json::value_t::array: {
            // The outermost container has depth 0, so those at depths 0 to limit - 1 are kept and
            // the next one down becomes null. Its siblings and parents stay intact, and scalars at
            // that depth are still read.
            if (depth == ZuvaJSONNesting::limit) return null();
            Array elements;
            elements.reserve(value.size());
            for (const auto& element : value) elements.push_back(fromFoundation(element, depth + 1));
            return array(std::move(elements));
        }
        case nlohmann::json::value_t::object: {
            if (depth == ZuvaJSONNesting::limit) return null();
            Object members;
            for (auto it = value.begin(); it != value.end(); ++it)
                members.emplace(it.key(), fromFoundation(it.value(), depth + 1));
            return object(std::move(members));
        }
        // Null comes here, as do nlohmann's binary and discarded values, which JSON text can't
        // express.
        default: return null();
    }
}

std::optional<std::string> AnySendableValue::stringValue() const {
    if (const auto* text = ifString()) return *text;
    if (const auto* flag = ifBoolean()) return *flag ? "true" : "false";
    const auto* number = ifNumber();
    if (!number) return std::nullopt;
    const double value = *number;
    // NaN has to leave before the integral test: it is unequal to itself, so it would pass for a
    // fraction and reach formatted().
    if (!std::isfinite(value)) return ZuvaNumbers::shortest(value);
    if (value == std::trunc(value)) {
        // Integral values beyond the 64-bit range have no integer digits here; their shortest text stands.
        if (fitsInt64(value)) return ZuvaNumbers::integer(static_cast<std::int64_t>(value));
        return ZuvaNumbers::shortest(value);
    }
    // 0.5 gives "0.5" and 0.00005 gives "5e-05". The test uses the magnitude, so negative numbers
    // take the same form as positive ones.
    return formatted(value,
                     std::fabs(value) < kExponentFormBelow ? std::chars_format::scientific : std::chars_format::fixed);
}

// Text other than the three accepted words gives false rather than none, while a number gives
// none, even 1.
std::optional<bool> AnySendableValue::boolValue() const {
    if (const auto* flag = ifBoolean()) return *flag;
    if (const auto* text = ifString()) {
        const auto lowered = ZuvaUnicode::lowercased(*text);
        return lowered == "true" || lowered == "1" || lowered == "yes";
    }
    return std::nullopt;
}

std::optional<std::int64_t> AnySendableValue::intValue() const {
    if (const auto* number = ifNumber()) {
        if (!std::isfinite(*number)) return std::nullopt;
        // Truncation comes before the range test, so 2.9 gives 2 and -2.9 gives -2.
        const double truncated = std::trunc(*number);
        if (!fitsInt64(truncated)) return std::nullopt;
        return static_cast<std::int64_t>(truncated);
    }
    const auto* text = ifString();
    if (!text) return std::nullopt;
    std::string_view digits = *text;
    // The sign is skipped only for the digit check, which turns away "", "-", "1.5" and " 7".
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // The parser gets the sign too, because the range depends on it: -9223372036854775808 fits,
    // but its digits alone would not.
    return ZuvaNumbers::parseInt64(*text);
}

void to_json(nlohmann::json& json, const AnySendableValue& value) {
    using Kind = AnySendableValue::Kind;
    // The kind serves as an index into the names, so a reordered Kind would write values under the
    // wrong case.
    const std::string name(kCaseNames[static_cast<std::size_t>(value.kind())]);
    nlohmann::json payload;
    switch (value.kind()) {
        case Kind::string: payload = *value.ifString(); break;
        case Kind::number: {
            const double number = *value.ifNumber();
            // JSON has no text for these numbers. The exception also leaves the recursive calls,
            // so one such number deep inside an array fails the whole encoding.
            if (!std::isfinite(number))
                throw ZuvaEncodingError(ZuvaEncodingErrorCode::invalidValue,
                                        "Unable to encode " + ZuvaNumbers::shortest(number) + " directly in JSON.");
            // Integral numbers are written as JSON integers, as the kit's JSON writer does.
            if (number == std::trunc(number) && fitsInt64(number)) {
                // Nothing is lost on the way back, since fromTagged() reads a double from either
                // number type. -0 is written as 0, which compares equal.
                payload = static_cast<std::int64_t>(number);
            } else {
                // Fractions come here, and integral values too large for int64, such as 1e300.
                payload = number;
            }
            break;
        }
        case Kind::boolean: payload = *value.ifBoolean(); break;
        case Kind::array: {
            payload = nlohmann::json::array();
            // The implicit conversion to JSON calls to_json() again, so elements are tagged at
            // each level.
            for (const auto& element : *value.ifArray()) payload.push_back(element);
            break;
        }
        case Kind::object: {
            payload = nlohmann::json::object();
            for (const auto& [key, member] : *value.ifObject()) payload[key] = member;
            break;
        }
        // Null carries no payload, so its inner object stays empty and the common ending below is
        // bypassed.
        case Kind::null: json = nlohmann::json{{name, nlohmann::json::object()}}; return;
    }
    // A pair that starts with a string makes nlohmann build an object from the braces, not an
    // array: the number 3 becomes {"number":{"_0":3}}.
    json = nlohmann::json{{name, nlohmann::json{{std::string(kPayloadKey), std::move(payload)}}}};
}

// Undoes to_json() for one value and calls itself for nested ones. It checks the outer object,
// then the inner one, then the payload, so the error tells which layer was wrong.
AnySendableValue AnySendableValue::fromTagged(const nlohmann::json& json, std::size_t depth) {
    using Error = ZuvaDecodingError;
    using Code = ZuvaDecodingErrorCode;
    if (!json.is_object()) throw Error(Code::typeMismatch, {}, "Expected to decode a keyed container.");
    std::size_t found = 0;
    std::size_t caseIndex = 0;
    // The loop runs through all names instead of stopping at a match, so that two case names in
    // one object are noticed. caseIndex holds the last match, which is the only one once found is
    // 1.
    for (std::size_t i = 0; i < kCaseNames.size(); ++i) {
        if (json.contains(kCaseNames[i])) {
            ++found;
            caseIndex = i;
        }
    }
    if (found != 1) throw Error(Code::typeMismatch, {}, "Invalid number of keys found, expected one.");
    const std::string name(kCaseNames[caseIndex]);
    const auto& inner = json.at(name);
    if (!inner.is_object()) throw Error(Code::typeMismatch, name, "Expected to decode a keyed container.");
    const auto kind = static_cast<Kind>(caseIndex);
    // This must precede the payload lookup, as {"null":{}} has no "_0". Members inside that object
    // are ignored.
    if (kind == Kind::null) return null();
    const auto payloadPath = name + "." + std::string(kPayloadKey);
    const auto payload = inner.find(kPayloadKey);
    if (payload == inner.end()) throw Error(Code::keyNotFound, payloadPath);
    // A JSON null under "_0" is reported as a lacking value, apart from a wrong type; a null
    // element has to be written as {"null":{}}.
    if (payload->is_null()) throw Error(Code::valueNotFound, payloadPath);
    const auto mismatch = [&] { return Error(Code::typeMismatch, payloadPath); };
    switch (kind) {
        case Kind::string:
            if (!payload->is_string()) throw mismatch();
            return string(payload->get<std::string>());
        case Kind::number:
            if (!payload->is_number()) throw mismatch();
            return number(payload->get<double>());
        case Kind::boolean:
            if (!payload->is_boolean()) throw mismatch();
            return boolean(payload->get<bool>());
        case Kind::array: {
            if (!payload->is_array()) throw mismatch();
            // Unlike fromFoundation(), which puts null in place of a container that is too deep,
            // this rejects the whole input.
            if (depth == ZuvaJSONNesting::limit) throw tooDeep(payloadPath);
            Array elements;
            elements.reserve(payload->size());
            for (const auto& element : *payload) elements.push_back(fromTagged(element, depth + 1));
            return array(std::move(elements));
        }
        case Kind::object: {
            if (!payload->is_object()) throw mismatch();
            if (depth == ZuvaJSONNesting::limit) throw tooDeep(payloadPath);
            Object members;
            for (auto it = payload->begin(); it != payload->end(); ++it)
                members.emplace(it.key(), fromTagged(it.value(), depth + 1));
            return object(std::move(members));
        }
        case Kind::null: break;
    }
    // Not reached in practice: null has returned before the switch, and the other cases return or
    // throw.
    return null();
}

// nlohmann finds this by argument-dependent lookup. The assignment happens after decoding
// succeeds, so a throw leaves the old value in place.
void from_json(const nlohmann::json& json, AnySendableValue& value) {
    value = AnySendableValue::fromTagged(json, 0);
}

}  // namespace zuva
