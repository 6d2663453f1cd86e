#pragma once
// JSON form of the engine's enumerations: each case is written as its raw value, and reading accepts exactly
// the raw values (case-sensitive).
#include <nlohmann/json.hpp>
#include <string>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

template <typename E>
void enumToJSON(nlohmann::json& json, E value) {
    json = std::string(rawValue(value));
}

template <typename E>
void enumFromJSON(const nlohmann::json& json, E& value) {
    const auto& raw = json.get_ref<const std::string&>();
    const auto parsed = enumFromRaw<E>(raw);
    if (!parsed) throw nlohmann::json::other_error::create(501, "unknown raw value \"" + raw + "\"", &json);
    value = *parsed;
}

}  // namespace zuva
