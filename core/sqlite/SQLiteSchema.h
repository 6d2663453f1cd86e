#pragma once
// The SQL text that makes a sheet's table: quoted names and column definitions, the same for the SQL engine's
// table, the SQL script export and the SQLite export.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"

namespace zuva::SQLiteSchema {

// The name between double quotes with every double quote in it doubled, so that any text is one identifier.
std::string quotedIdentifier(std::string_view name);
// Each column's quoted name, a space and its type affinity, joined by ", ": "\"id\" INTEGER, \"name\" TEXT".
std::string columnDefinitions(const std::vector<SheetColumnSchema>& columns);
// "INSERT INTO <table> VALUES (?, ?, …);" with one parameter per column; `table` is written as given.
std::string insertStatement(std::string_view table, std::size_t columnCount);

}  // namespace zuva::SQLiteSchema
