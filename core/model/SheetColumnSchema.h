#pragma once
// One column of a sheet: its 0-based position (also its identity), its normalised name and its inferred type.
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "core/model/SheetColumnType.h"

namespace zuva {

struct SheetColumnSchema {
    std::size_t id = 0;
    std::string name;
    SheetColumnType inferredType = SheetColumnType::text;

    bool operator==(const SheetColumnSchema&) const = default;
};

// {"id": 0, "name": "...", "inferredType": "NUM"}; reading requires all three keys.
void to_json(nlohmann::json& json, const SheetColumnSchema& column);
void from_json(const nlohmann::json& json, SheetColumnSchema& column);

}  // namespace zuva

template <>
struct std::hash<zuva::SheetColumnSchema> {
    std::size_t operator()(const zuva::SheetColumnSchema& column) const noexcept;
};
