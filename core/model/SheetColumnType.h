#pragma once
// The inferred type of a column; the raw value is the short label shown as the column badge.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class SheetColumnType { integer, decimal, boolean, date, text };

template <>
struct ZuvaEnumCases<SheetColumnType> {
    static constexpr std::array cases{
        std::pair{SheetColumnType::integer, std::string_view{"INT"}},
        std::pair{SheetColumnType::decimal, std::string_view{"NUM"}},
        std::pair{SheetColumnType::boolean, std::string_view{"BOOL"}},
        std::pair{SheetColumnType::date, std::string_view{"DATE"}},
        std::pair{SheetColumnType::text, std::string_view{"TEXT"}},
    };
};

// The column type used when a sheet becomes an SQLite table.
std::string_view sqliteAffinity(SheetColumnType type);

void to_json(nlohmann::json& json, SheetColumnType type);
void from_json(const nlohmann::json& json, SheetColumnType& type);

}  // namespace zuva
