/*
 * Compiles the insert once and keeps the types in column order, so that type i decides how
 * parameter i + 1 is bound in every row.
 */
#include "core/sqlite/SQLiteSheetInsert.h"

#include "core/sqlite/SQLiteSchema.h"

namespace zuva {

SQLiteSheetInsert::SQLiteSheetInsert(sqlite3* db, std::string_view table, const std::vector<SheetColumnSchema>& columns,
                                     SQLiteBindingRules rules)
    : statement_(prepareSQLiteStatement(db, SQLiteSchema::insertStatement(table, columns.size()))), rules_(rules) {
    types_.reserve(columns.size());
    for (const auto& column : columns) types_.push_back(column.inferredType);
}

}  // namespace zuva
