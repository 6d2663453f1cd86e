#pragma once
// One table or view of an SQLite database file, opened read-only, as sheet rows.
#include <filesystem>
#include <optional>
#include <string>

#include "core/read/SheetReadResult.h"

namespace zuva {

class SQLiteSheetReader {
public:
    static constexpr int rowLimit = 250000;

    // The tables and views (internal "sqlite_" ones left out, sorted by name) are the available sheets; the
    // one named exactly `tableNameOverride` is read, else the first. At most `rowLimit` rows. Headers are the
    // column names SQLite reports ("col_<n>" for none); NULL is an empty cell. Throws
    // SheetReaderError::sqliteFailed when the file cannot be opened or the table queried, and
    // SheetReaderError::emptyFile when there is no table or view to read.
    static SheetReadResult read(const std::filesystem::path& path, const std::optional<std::string>& tableNameOverride);
};

}  // namespace zuva
