// Every export format of the generated 11-column sheet (1,000,000 rows) written to a temporary file, in
// bytes written per second; and sqlite3's own CSV import of the same rows for the SQLite file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "BenchmarkSheet.h"
#include "core/export/SheetExportEngine.h"
#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/process/ZuvaBinaryLocator.h"
#include "kit/process/ZuvaProcessRunner.h"

namespace zuva {
namespace {

constexpr std::size_t millionRows = 1000000;

std::filesystem::path benchFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("zuva-export-bench-" + std::to_string(::getpid()) + "-" + name);
}

void BM_Export(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(millionRows);
    const auto format = allCases<SheetExportFormat>()[static_cast<std::size_t>(state.range(0))];
    const auto encoding = state.range(1) ? SheetEncodingKind::windows1254 : SheetEncodingKind::utf8;
    const auto path = benchFile("out." + std::string(fileExtension(format)));
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        SheetExportEngine::exportSheet(sheet.columns, sheet.rows, format, path, encoding, true, "sheet");
        bytes += std::filesystem::file_size(path);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetLabel(std::string(rawValue(format)) + (state.range(1) ? " Windows-1254" : ""));
    std::filesystem::remove(path);
}
BENCHMARK(BM_Export)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {0}})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The text formats rendered in memory only, without the file write.
void BM_Render(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(millionRows);
    const auto format = allCases<SheetExportFormat>()[static_cast<std::size_t>(state.range(0))];
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        switch (format) {
            case SheetExportFormat::csvComma:
                text = SheetExportEngine::renderDelimited(sheet.columns, sheet.rows, SheetDelimiterKind::comma, true);
                break;
            case SheetExportFormat::csvSemicolon:
                text =
                    SheetExportEngine::renderDelimited(sheet.columns, sheet.rows, SheetDelimiterKind::semicolon, true);
                break;
            case SheetExportFormat::tsv:
                text = SheetExportEngine::renderDelimited(sheet.columns, sheet.rows, SheetDelimiterKind::tab, true);
                break;
            case SheetExportFormat::json: text = SheetExportEngine::renderJSON(sheet.columns, sheet.rows); break;
            case SheetExportFormat::jsonl: text = SheetExportEngine::renderJSONL(sheet.columns, sheet.rows); break;
            case SheetExportFormat::markdown:
                text = SheetExportEngine::renderMarkdown(sheet.columns, sheet.rows);
                break;
            case SheetExportFormat::sqlInsert:
                text = SheetExportEngine::renderSQLInserts(sheet.columns, sheet.rows, "sheet");
                break;
            case SheetExportFormat::sqliteDB: break;
        }
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetLabel(std::string(rawValue(format)));
}
BENCHMARK(BM_Render)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// sqlite3 program: `.import --csv` of the same rows into a new database file, for comparison with the
// SQLite export (bytes are the database's size).
void BM_SQLiteProgramImport(benchmark::State& state) {
    const auto program = ZuvaBinaryLocator::locate("sqlite3");
    if (!program) {
        state.SkipWithError("the sqlite3 program is not installed");
        return;
    }
    const auto& sheet = bench::benchmarkSheet(millionRows);
    const auto csv = benchFile("rows.csv");
    const auto database = benchFile("import.sqlite");
    ZuvaAtomicFile::write(csv, sheet.csv);
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        std::filesystem::remove(database);
        ZuvaProcessRunner::run(*program,
                               {database.string(), "-cmd", ".import --csv " + csv.string() + " sheet", ".quit"});
        bytes += std::filesystem::file_size(database);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    std::filesystem::remove(csv);
    std::filesystem::remove(database);
}
BENCHMARK(BM_SQLiteProgramImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace zuva
