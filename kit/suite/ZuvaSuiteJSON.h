#pragma once
// The one coder pair of the suite's files (mailbox envelopes, live statuses, live tiles), which other
// programs read and write: dates are "YYYY-MM-DDTHH:MM:SSZ" in UTC (a fraction is dropped when writing and
// refused when reading); keys are written in the record's declaration order, which readers never rely on;
// an absent optional is left out, never written as null; a number that is not finite makes the encoding fail,
// so nothing is written. Readers use ZuvaJSONDecoding's strict helpers: an integer takes a whole number within
// the field's width, a Boolean only true or false. Decoders throw ZuvaDecodingError; `decode` turns any
// failure into none.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/net/ZuvaDecodingError.h"
#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaEnum.h"

namespace zuva {

struct ZuvaSuiteJSON {
    using Object = nlohmann::ordered_json;  // what encoders build
    using JSON = nlohmann::json;            // what decoders read

    // Encoding.
    static std::string date(ZuvaClock::WallTime time);
    template <typename E>
    static std::string enumeration(E value) {
        return std::string(rawValue(value));
    }
    // The compact text; none when a number in it is not finite or a text in it is not UTF-8.
    static std::optional<std::string> text(const Object& object);
    // T has `Object json() const`.
    template <typename T>
    static std::optional<std::string> encode(const T& value) {
        return text(value.json());
    }

    // Decoding.
    static ZuvaClock::WallTime date(const JSON& value);
    static std::int32_t int32(const JSON& value);
    static float float32(const JSON& value);
    static bool boolean(const JSON& value);
    // A UUID in either letter case, returned in upper case.
    static std::string uuid(const JSON& value);
    template <typename E>
    static E enumeration(const JSON& value) {
        const auto parsed = enumFromRaw<E>(ZuvaJSONDecoding::string(value));
        if (!parsed) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
        return *parsed;
    }
    static std::vector<std::int32_t> int32Array(const JSON& value);

    static ZuvaClock::WallTime requiredDate(const JSON& object, std::string_view key) {
        return date(ZuvaJSONDecoding::requiredMember(object, key));
    }
    static std::int32_t requiredInt32(const JSON& object, std::string_view key) {
        return int32(ZuvaJSONDecoding::requiredMember(object, key));
    }
    static bool requiredBool(const JSON& object, std::string_view key) {
        return boolean(ZuvaJSONDecoding::requiredMember(object, key));
    }
    static std::optional<std::int32_t> optionalInt32(const JSON& object, std::string_view key) {
        if (const JSON* value = ZuvaJSONDecoding::member(object, key)) return int32(*value);
        return std::nullopt;
    }

    // T has `static T fromJSON(const JSON&)`; none for text that is not JSON or does not decode.
    template <typename T>
    static std::optional<T> decode(std::string_view text) {
        try {
            return T::fromJSON(ZuvaJSONDecoding::parse(text));
        } catch (const ZuvaDecodingError&) {
            return std::nullopt;
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }
};

}  // namespace zuva
