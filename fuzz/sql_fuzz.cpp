// Runs arbitrary text as a query over a small typed sheet. The query may fail, be stopped at its deadline or
// answer; it may never open or write a file: the process works in an empty folder that must stay empty (so
// the corpus folders are given as absolute paths, as scripts/fuzz.sh does).
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/sql/SheetSQLEngine.h"
#include "core/sqlite/SheetSQLError.h"

namespace {

const std::filesystem::path& emptyFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("zuva-fuzz-sql-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    static const std::vector<SheetColumnSchema> columns{{0, "id", SheetColumnType::integer},
                                                        {1, "name", SheetColumnType::text},
                                                        {2, "amount", SheetColumnType::decimal},
                                                        {3, "paid", SheetColumnType::boolean},
                                                        {4, "day", SheetColumnType::date}};
    static const SheetRows rows = SheetRows::fromVectors(
        {{"1", "Ayşe", "12,5", "evet", "2024-01-15"}, {"2", "Bob", "3.25", "no", "15.01.2024"}, {"x", "", "", "", ""}},
        5);
    const std::filesystem::path& folder = emptyFolder();
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    try {
        SheetSQLEngine().execute(sql, columns, rows, 100, nullptr,
                                 std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
    } catch (const SheetSQLError&) {}
    if (!std::filesystem::is_empty(folder)) std::abort();
    return 0;
}
