// Every export format of the generated 11-column sheet (1,000,000 rows) written to a temporary file, in
// bytes written per second; and sqlite3's own CSV import of the same rows for the SQLite file. The CSV and JSON
// exports of the generated orders (ZUVA_BENCH_ROWS rows, 1,000,000 by default) seen through a shuffled order, as a
// sorted view is, with the process's CPU time and the load average beside the wall time; and the same texts made
// without a file, also through an order that names the rows in storage order (what reading the rows scattered
// costs); and the same bytes streamed to a file without being made; and a large file replaced by a small one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <unistd.h>

#include "BenchmarkSheet.h"
#include "ProcessCPU.h"
#include "core/export/SheetExportEngine.h"
#include "core/export/SheetExportWriters.h"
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

// The generated orders, split and typed as the benchmark sheet is, a shuffled order over them and the order that
// names them as they are stored.
struct OrdersView {
    bench::BenchmarkSheet sheet;
    std::vector<std::uint32_t> order, stored;
};

const OrdersView& ordersView(bool numberedCustomers) {
    static std::map<bool, OrdersView> made;
    if (const auto found = made.find(numberedCustomers); found != made.end()) return found->second;
    const char* rows = std::getenv("ZUVA_BENCH_ROWS");
    const std::size_t count = rows && *rows ? std::strtoull(rows, nullptr, 10) : millionRows;
    OrdersView view;
    const std::string csv = bench::generateOrdersCSV(count, numberedCustomers);
    const DelimitedRecords records = TabularFileReader::parseDelimitedText(csv, SheetDelimiterKind::comma);
    std::vector<std::string> headers;
    for (const auto header : records.record(0)) headers.emplace_back(header);
    view.sheet.rows = records.rows(1, headers.size());
    view.sheet.columns = DialectDetector::inferColumnTypes(headers, view.sheet.rows, 400);
    view.stored.resize(view.sheet.rows.rowCount());
    std::iota(view.stored.begin(), view.stored.end(), std::uint32_t{0});
    view.order = view.stored;
    std::shuffle(view.order.begin(), view.order.end(), std::mt19937(7));
    return made.emplace(numberedCustomers, std::move(view)).first->second;
}

// Runs `once(json, columns, rows)`, which returns the bytes it made, over the view of range(0): CSV or JSON;
// range(1): the orders, or those whose customers nearly all differ; through the shuffled order, or with
// `inStorageOrder` through the one that names the rows as stored.
template <typename Once>
void overOrdersView(benchmark::State& state, Once&& once, bool inStorageOrder = false) {
    const bool json = state.range(0) != 0;
    const OrdersView& view = ordersView(state.range(1) != 0);
    const SheetOrderedRows rows(view.sheet.rows,
                                std::span<const std::uint32_t>(inStorageOrder ? view.stored : view.order));
    const double load = bench::loadAverage();
    const double cpuBefore = bench::processCPUms();
    std::uintmax_t bytes = 0;
    for (auto _ : state) bytes += once(json, view.sheet.columns, rows);
    state.counters["processCPUMsPerRun"] =
        (bench::processCPUms() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["loadAvg.before"] = load;
    state.counters["loadAvg.after"] = bench::loadAverage();
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetLabel(std::string(json ? "JSON" : "CSV") + (state.range(1) ? " of distinct orders" : " of orders") +
                   (inStorageOrder ? " in storage order" : ""));
}

void BM_ExportOrdersView(benchmark::State& state) {
    const auto path = benchFile(state.range(0) ? "view.json" : "view.csv");
    overOrdersView(state, [&](bool json, const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows) {
        SheetExportEngine::exportSheet(columns, rows, json ? SheetExportFormat::json : SheetExportFormat::csvComma,
                                       path, SheetEncodingKind::utf8, true, "sheet");
        return std::filesystem::file_size(path);
    });
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportOrdersView)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same CSV and JSON of the view made through the export's pipeline, each piece dropped where the file would
// get it: beside BM_ExportOrdersView, how much of an export is making its text and how much writing the file.
// range(2): through the shuffled order, or through one naming the rows in storage order, which reads them where
// they lie one after the other; the difference is what reading them scattered costs, which grows with the rows.
void BM_MakeOrdersView(benchmark::State& state) {
    overOrdersView(
        state,
        [](bool json, const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows) {
            std::uintmax_t bytes = 0;
            SheetExportOutput out([&](std::string_view piece) { bytes += piece.size(); });
            if (json)
                SheetExportWriters::json(columns, rows, out);
            else
                SheetExportWriters::delimited(columns, rows, SheetDelimiterKind::comma, true, out);
            out.finish();
            return bytes;
        },
        state.range(2) != 0);
}
BENCHMARK(BM_MakeOrdersView)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Bytes made beforehand streamed to a file as an export streams them, in pieces of the size its batches of JSON
// have, ZUVA_BENCH_STREAM_MB mebibytes (1024 by default): what the file alone costs, beside BM_ExportOrdersView and
// BM_MakeOrdersView, and against `dd` of the same size on the same disk.
void BM_StreamFile(benchmark::State& state) {
    const char* size = std::getenv("ZUVA_BENCH_STREAM_MB");
    const std::size_t megabytes = size && *size ? std::strtoull(size, nullptr, 10) : 1024;
    const std::string piece(700 * 1024, 'x');
    const std::size_t pieces = (megabytes << 20) / piece.size();
    const auto path = benchFile("stream.bin");
    const double load = bench::loadAverage();
    const double cpuBefore = bench::processCPUms();
    for (auto _ : state)
        ZuvaAtomicFile::streamDocument(path, [&](const ZuvaAtomicFile::Write& write) {
            for (std::size_t i = 0; i < pieces; ++i) write(piece);
        });
    state.counters["processCPUMsPerRun"] =
        (bench::processCPUms() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["loadAvg.before"] = load;
    state.counters["loadAvg.after"] = bench::loadAverage();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pieces * piece.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_StreamFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A file of ZUVA_BENCH_STREAM_MB mebibytes (1024 by default), written and synced beforehand, replaced by a new one of
// a few bytes: what an export over the file of an earlier one waits for beyond its own bytes.
void BM_ReplaceLargeFile(benchmark::State& state) {
    const char* size = std::getenv("ZUVA_BENCH_STREAM_MB");
    const std::size_t megabytes = size && *size ? std::strtoull(size, nullptr, 10) : 1024;
    const std::string piece(std::size_t{8} << 20, 'x');
    const auto path = benchFile("replaced.bin");
    for (auto _ : state) {
        state.PauseTiming();
        ZuvaAtomicFile::streamDocument(path, [&](const ZuvaAtomicFile::Write& write) {
            for (std::size_t i = 0; i < megabytes / 8; ++i) write(piece);
        });
        state.ResumeTiming();
        ZuvaAtomicFile::replaceDocument(path, "new");
    }
    state.counters["loadAvg.after"] = bench::loadAverage();
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReplaceLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
