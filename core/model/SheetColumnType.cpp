/*
 * Maps column types to SQLite column types and to their JSON labels.
 */
#include "core/model/SheetColumnType.h"

#include "core/model/SheetEnumJSON.h"

namespace zuva {

std::string_view sqliteAffinity(SheetColumnType type) {
    // SQLite has no boolean or date storage class, so booleans share the integers' type and dates
    // the texts'.
    switch (type) {
        case SheetColumnType::integer:
        case SheetColumnType::boolean: return "INTEGER";
        case SheetColumnType::decimal: return "REAL";
        case SheetColumnType::date:
        case SheetColumnType::text: return "TEXT";
    }
    return "TEXT";
}

void to_json(nlohmann::json& json, SheetColumnType type) {
    enumToJSON(json, type);
}
void from_json(const nlohmann::json& json, SheetColumnType& type) {
    enumFromJSON(json, type);
}

}  // namespace zuva
