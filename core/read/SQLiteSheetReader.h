#pragma once
// One table or view of an SQLite database file, opened read-only, as sheet rows.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReadResult.h"

namespace zuva {

class SQLiteSheetReader {
public:
    static constexpr int rowLimit = 250000;
    // A file's views are queries: one may never end (a recursive view) or build values of any size.
    static constexpr std::chrono::seconds timeLimit{60};
    static constexpr int valueByteLimit = 256 << 20;

    // The tables and views (internal "sqlite_" ones left out, sorted by name) are the available sheets; the
    // one named exactly `tableNameOverride` is read, else the first. At most `rowLimit` rows. Headers are the
    // column names SQLite reports ("col_<n>" for none); NULL is an empty cell. Throws
    // SheetReaderError::sqliteFailed when the file cannot be opened or the table queried, and
    // SheetReaderError::emptyFile when there is no table or view to read. Reading that takes longer than
    // `limit`, or a value longer than valueByteLimit, fails with sqliteFailed.
    // `progress`, when given, can stop the read between batches of rows (see SheetReadProgress).
    static SheetReadResult read(const std::filesystem::path& path, const std::optional<std::string>& tableNameOverride,
                                std::chrono::milliseconds limit = timeLimit,
                                const SheetReadProgress* progress = nullptr);
};

}  // namespace zuva
