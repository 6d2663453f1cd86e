#pragma once
// One column of a sheet: its 0-based position (`id`, as files and the tool write it), its normalised name, its
// inferred type, and its identity (SheetColumnId), which the data store gives it and which is not its position.
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/model/SheetColumnId.h"
#include "core/model/SheetColumnType.h"

namespace zuva {

struct SheetColumnSchema {
    std::size_t id = 0;
    std::string name;
    SheetColumnType inferredType = SheetColumnType::text;
    SheetColumnId identity{};  // none until a data store takes the column in

    bool operator==(const SheetColumnSchema&) const = default;
};

// The position of the column whose identity is `identity`; none when no column has it (or it is none).
std::optional<std::size_t> positionOfColumn(const std::vector<SheetColumnSchema>& columns, SheetColumnId identity);

// {"id": 0, "name": "...", "inferredType": "NUM"}; reading requires all three keys. The identity is not written.
void to_json(nlohmann::json& json, const SheetColumnSchema& column);
void from_json(const nlohmann::json& json, SheetColumnSchema& column);

}  // namespace zuva

template <>
struct std::hash<zuva::SheetColumnSchema> {
    std::size_t operator()(const zuva::SheetColumnSchema& column) const noexcept;
};
