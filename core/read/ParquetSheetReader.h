#pragma once
// A Parquet file as sheet rows, read through the external `duckdb` program (found by the binary locator):
// `duckdb -csv -c "SELECT * FROM read_parquet('<path>') LIMIT 250000;"`, its CSV output parsed with the
// delimited parser and the header rules. A file name with wildcard characters reaches duckdb through a
// plain-named link (GlobSafePath).
#include <filesystem>
#include <string>

#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReadResult.h"

namespace zuva {

class ParquetSheetReader {
public:
    static constexpr int rowLimit = 250000;

    // Throws SheetReaderError::unsupportedParquet when the file does not start with "PAR1" or when duckdb is
    // missing or fails, SheetReaderError::emptyFile when it prints nothing, the platform's error when the
    // file cannot be opened or duckdb cannot be started.
    // `progress`, when given, can stop the read, and the program reading the file with it.
    static SheetReadResult read(const std::filesystem::path& path, const SheetReadProgress* progress = nullptr);

    // The query for the file, its apostrophes doubled.
    static std::string query(const std::filesystem::path& path);
};

}  // namespace zuva
