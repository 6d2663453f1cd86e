/*
 * Finds columns by identity, and gives a column its JSON form and its hash.
 */
#include "core/model/SheetColumnSchema.h"

#include <nlohmann/json.hpp>

namespace zuva {

std::optional<std::size_t> positionOfColumn(const std::vector<SheetColumnSchema>& columns, SheetColumnId identity) {
    // Columns that no data store has taken in share the zero identity, so without this check a
    // search for none would match the first of them.
    if (!identity) return std::nullopt;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].identity == identity) return i;
    return std::nullopt;
}

void to_json(nlohmann::json& json, const SheetColumnSchema& column) {
    json = nlohmann::json{{"id", column.id}, {"name", column.name}, {"inferredType", column.inferredType}};
}

void from_json(const nlohmann::json& json, SheetColumnSchema& column) {
    // Filled apart from `column`, so a missing key or a wrong type throws before `column` changes;
    // on success its old identity is reset to none.
    SheetColumnSchema read;
    read.id = json.at("id").get<std::size_t>();
    read.name = json.at("name").get<std::string>();
    read.inferredType = json.at("inferredType").get<SheetColumnType>();
    column = std::move(read);
}

}  // namespace zuva

// Mixes the same four fields that operator== compares, so equal columns hash alike.
std::size_t std::hash<zuva::SheetColumnSchema>::operator()(const zuva::SheetColumnSchema& column) const noexcept {
    std::size_t seed = std::hash<std::size_t>{}(column.id);
    seed ^= std::hash<std::string>{}(column.name) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= static_cast<std::size_t>(column.inferredType) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= static_cast<std::size_t>(column.identity.value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}
