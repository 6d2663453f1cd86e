// Column profiles, pivots and cleaning over the generated 11-column sheet (1,000,000 rows by default), and profiles
// over two sheets of many distinct values: the generated rows behind a column of distinct texts, and 24 columns of
// mostly distinct values whose first or last rows repeat one row of defaults; and every column of the generated
// orders whose customers nearly all differ, and of the plain orders, as the studio's session shows them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "BenchmarkSheet.h"
#include "ProcessCPU.h"
#include "TwentyMillionRows.h"
#include "core/model/DialectTypeInference.h"
#include "core/read/TabularFileReader.h"
#include "core/transform/SheetTransformEngine.h"
#include "kit/platform/ZuvaParallelSort.h"

namespace zuva {
namespace {

constexpr std::size_t millionRows = 1000000;

// Reports the process's CPU time per iteration beside the wall time: on a shared machine the wall time alone
// says little.
struct CPUCounter {
    benchmark::State& state;
    double before = bench::processCPUms();
    ~CPUCounter() {
        state.counters["cpuMs"] =
            benchmark::Counter((bench::processCPUms() - before) / static_cast<double>(state.iterations()));
    }
};

// A field of /proc/self/status in MB.
double statusMB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
    return 0;
}

// The highest resident memory of the iterations beyond what was resident before them, over the size of the sheet
// as delimited text, and the load average, beside the CPU time: the profile's own memory, whatever the benchmarks
// before it left resident. The peak is reset first (clear_refs), so it is this benchmark's.
struct MemoryCounter {
    benchmark::State& state;
    double fileMB;
    double before = [] {
        std::ofstream("/proc/self/clear_refs") << "5";
        return statusMB("VmRSS");
    }();
    CPUCounter cpu{state};
    ~MemoryCounter() {
        const double extra = statusMB("VmHWM") - before;
        state.counters["peakExtraMB"] = extra;
        state.counters["peakExtraOverFile"] = extra / fileMB;
        state.counters["load"] = bench::loadAverage();
    }
};

// Rows built as delimited text would be read, with the size of that text.
struct BuiltSheet {
    std::vector<SheetColumnSchema> columns;
    SheetRows rows;
    double fileMB = 0;
};

// The generated rows behind a first column of distinct texts, "K<id>-q", as order or customer ids are.
const BuiltSheet& distinctKeySheet(std::size_t rowCount) {
    static std::map<std::size_t, BuiltSheet> made;
    auto found = made.find(rowCount);
    if (found != made.end()) return found->second;
    const auto& plain = bench::benchmarkSheet(rowCount);
    BuiltSheet sheet;
    sheet.columns = {{0, "key", SheetColumnType::text}};
    for (SheetColumnSchema column : plain.columns) {
        ++column.id;
        sheet.columns.push_back(column);
    }
    SheetRowsBuilder builder(sheet.columns.size());
    std::size_t bytes = plain.csv.size();
    std::string key;
    plain.rows.forEachRow([&](std::size_t, const SheetRowView& row) {
        key = "K";
        key += row[0];
        key += "-q";
        bytes += key.size() + 1;
        builder.appendCell(key);
        for (std::size_t c = 0; c < row.size(); ++c) builder.appendCell(row[c]);
        builder.endRow();
        return true;
    });
    sheet.rows = builder.finish();
    sheet.fileMB = static_cast<double>(bytes) / (1024.0 * 1024.0);
    return made.emplace(rowCount, std::move(sheet)).first->second;
}

// 24 columns of mostly distinct values (codes, amounts, e-mail addresses), the first or the last eighth of whose
// rows repeat one row of defaults, as a sheet sorted by a date or holding a block of defaults does.
enum class Defaults { first, last };
const BuiltSheet& defaultsSheet(std::size_t rowCount, Defaults where) {
    static std::map<std::pair<std::size_t, Defaults>, BuiltSheet> made;
    auto found = made.find({rowCount, where});
    if (found != made.end()) return found->second;
    constexpr std::size_t columnCount = 24;
    BuiltSheet sheet;
    for (std::size_t c = 0; c < columnCount; ++c)
        sheet.columns.push_back(
            {c, "c" + std::to_string(c), c % 3 == 1 ? SheetColumnType::decimal : SheetColumnType::text});
    const std::size_t repeated = rowCount / 8;
    const std::size_t repeatedFrom = where == Defaults::first ? 0 : rowCount - repeated;
    SheetRowsBuilder builder(columnCount);
    std::size_t bytes = 0;
    std::string cell;
    bench::XorShift64 next{0x9E3779B97F4A7C15ULL};
    for (std::size_t i = 0; i < rowCount; ++i) {
        const bool isDefault = i >= repeatedFrom && i < repeatedFrom + repeated;
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (isDefault) {
                cell = c % 3 == 1 ? "0" : "-";
            } else {
                const std::uint64_t r = next();
                if (c % 3 == 0)
                    cell = "P" + std::to_string(r % 100000000);
                else if (c % 3 == 1)
                    cell = std::to_string(r % 1000000) + "." + std::to_string(r % 100);
                else
                    cell = "u" + std::to_string(r % 10000000) + "@mail.example";
            }
            bytes += cell.size() + 1;
            builder.appendCell(cell);
        }
        builder.endRow();
    }
    sheet.rows = builder.finish();
    sheet.fileMB = static_cast<double>(bytes) / (1024.0 * 1024.0);
    return made.emplace(std::pair{rowCount, where}, std::move(sheet)).first->second;
}

// The generated orders whose customers nearly all differ ("Ana B. Costa 4711", as order or customer ids are), or
// with `numberedCustomers` false the plain orders, shown as the studio shows them in its session: the rows with a
// quantity, sorted by customer (ties in storage order); the rows stored as made, opened by a block of defaults or
// sorted by date. The delimited text is let go once read; 20M rows are made only when ZUVA_BENCH_TWENTY_MILLION is
// set.
struct ShownSheet {
    std::vector<SheetColumnSchema> columns;
    SheetRows rows;
    std::shared_ptr<const std::vector<std::uint32_t>> visible;
    double fileMB = 0;
};
const ShownSheet& distinctOrdersShown(std::size_t rowCount, bench::OrdersOrder order = bench::OrdersOrder::asMade,
                                      bool numberedCustomers = true) {
    static std::map<std::tuple<std::size_t, bench::OrdersOrder, bool>, ShownSheet> made;
    auto found = made.find({rowCount, order, numberedCustomers});
    if (found != made.end()) return found->second;
    ShownSheet sheet;
    {
        const std::string csv = bench::generateOrdersCSV(rowCount, numberedCustomers, order);
        sheet.fileMB = static_cast<double>(csv.size()) / (1024.0 * 1024.0);
        const DelimitedRecords records = TabularFileReader::parseDelimitedText(csv, SheetDelimiterKind::comma);
        std::vector<std::string> headers;
        for (const auto header : records.record(0)) headers.emplace_back(header);
        sheet.rows = records.rows(1, headers.size());
        sheet.columns = DialectDetector::inferColumnTypes(headers, sheet.rows, 400);
    }
    constexpr std::size_t customer = 1, quantity = 6;
    std::vector<std::pair<std::string_view, std::uint32_t>> kept;
    sheet.rows.forEachRow([&](std::size_t row, const SheetRowView& view) {
        if (!view[quantity].empty()) kept.emplace_back(view[customer], static_cast<std::uint32_t>(row));
        return true;
    });
    ZuvaParallelSort::sortInRuns(kept, std::less<>(), ZuvaParallel::threadCount());
    auto visible = std::make_shared<std::vector<std::uint32_t>>(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) (*visible)[i] = kept[i].second;
    sheet.visible = std::move(visible);
    return made.emplace(std::tuple{rowCount, order, numberedCustomers}, std::move(sheet)).first->second;
}

// The sheet as the studio shows it with one row in twenty left out: sorted by last name (ties in storage order),
// or shuffled, as a sort by a column of mostly distinct texts leaves it, every row away from the one before.
enum class ShownOrder { byLastName, shuffled };
const SheetStoreSnapshot& filteredSnapshot(std::size_t rowCount, ShownOrder order) {
    static std::map<std::pair<std::size_t, ShownOrder>, SheetStoreSnapshot> made;
    auto found = made.find({rowCount, order});
    if (found != made.end()) return found->second;
    const SheetStoreSnapshot snapshot = [rowCount, order] {
        const auto& sheet = bench::benchmarkSheet(rowCount);
        auto visible = std::make_shared<std::vector<std::uint32_t>>();
        for (std::uint32_t row = 0; row < sheet.rows.rowCount(); ++row)
            if (row % 20 != 7) visible->push_back(row);
        if (order == ShownOrder::byLastName) {
            std::stable_sort(visible->begin(), visible->end(), [&](std::uint32_t a, std::uint32_t b) {
                return sheet.rows.cell(a, 2) < sheet.rows.cell(b, 2);
            });
        } else {
            bench::XorShift64 next{0x2545F4914F6CDD1DULL};
            for (std::size_t i = visible->size(); i > 1; --i) std::swap((*visible)[i - 1], (*visible)[next() % i]);
        }
        return SheetStoreSnapshot{sheet.columns, sheet.rows, std::move(visible), 0};
    }();
    return made.emplace(std::pair{rowCount, order}, snapshot).first->second;
}

// Profiles of every column on one thread.
void BM_ProfileAllColumns(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(static_cast<std::size_t>(state.range(0)));
    const CPUCounter cpu{state};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::profileColumns(sheet.columns, sheet.rows));
    state.SetItemsProcessed(state.iterations() * state.range(0) * static_cast<std::int64_t>(sheet.columns.size()));
}
BENCHMARK(BM_ProfileAllColumns)->Arg(millionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Profiles of every column over the visible rows of a sorted and filtered sheet, as the studio asks for them: rows,
// order (0: by last name, 1: shuffled).
void BM_ProfileSortedAndFilteredRows(benchmark::State& state) {
    const auto& snapshot =
        filteredSnapshot(static_cast<std::size_t>(state.range(0)), static_cast<ShownOrder>(state.range(1)));
    const CPUCounter cpu{state};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::profileColumns(snapshot));
}
BENCHMARK(BM_ProfileSortedAndFilteredRows)
    ->ArgsProduct({{millionRows, 5 * millionRows}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Profiles of every column of the sheet with a column of distinct texts: rows, order (0: storage order, 1: sorted by
// the distinct texts as the studio shows them after a sort by that column, one row in twenty left out).
void BM_ProfileDistinctKeys(benchmark::State& state) {
    const BuiltSheet& sheet = distinctKeySheet(static_cast<std::size_t>(state.range(0)));
    std::shared_ptr<const std::vector<std::uint32_t>> visible;
    if (state.range(1) == 1) {
        auto sorted = std::make_shared<std::vector<std::uint32_t>>();
        for (std::uint32_t row = 0; row < sheet.rows.rowCount(); ++row)
            if (row % 20 != 7) sorted->push_back(row);
        std::sort(sorted->begin(), sorted->end(),
                  [&](std::uint32_t a, std::uint32_t b) { return sheet.rows.cell(a, 0) < sheet.rows.cell(b, 0); });
        visible = std::move(sorted);
    }
    const SheetStoreSnapshot snapshot{sheet.columns, sheet.rows, visible, 0};
    const MemoryCounter memory{state, sheet.fileMB};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::profileColumns(snapshot));
}
BENCHMARK(BM_ProfileDistinctKeys)
    ->ArgsProduct({{millionRows, 5 * millionRows}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Every column's profile over the rows shown of the orders, as the studio's Profile & Clean asks for them.
void profileOrdersShown(benchmark::State& state, bench::OrdersOrder order, bool numberedCustomers) {
    const auto rowCount = static_cast<std::size_t>(state.range(0));
    if (bench::skipsTwentyMillion(state, rowCount)) return;
    const ShownSheet& sheet = distinctOrdersShown(rowCount, order, numberedCustomers);
    const SheetStoreSnapshot snapshot{sheet.columns, sheet.rows, sheet.visible, 0};
    const MemoryCounter memory{state, sheet.fileMB};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::profileColumns(snapshot));
}

// Profile & Clean in the studio's session over the orders whose customers nearly all differ: every column's
// profile over the rows shown (sorted by customer, those with a quantity), the rows stored as made (0), opened by a
// block of defaults (1) or sorted by date (2).
void BM_ProfileDistinctOrders(benchmark::State& state) {
    profileOrdersShown(state, static_cast<bench::OrdersOrder>(state.range(1)), true);
}
BENCHMARK(BM_ProfileDistinctOrders)
    ->ArgsProduct({{millionRows, 5 * millionRows, 20 * millionRows}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same over the plain orders, whose customers are a few thousand names: the rows shown, sorted by customer,
// meet few of them first.
void BM_ProfileOrders(benchmark::State& state) {
    profileOrdersShown(state, bench::OrdersOrder::asMade, false);
}
BENCHMARK(BM_ProfileOrders)
    ->ArgsProduct({{millionRows, 5 * millionRows}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Profiles of 24 columns of mostly distinct values whose first (0) or last (1) eighth of the rows repeat one row.
void BM_ProfileRepeatedRows(benchmark::State& state) {
    const BuiltSheet& sheet =
        defaultsSheet(static_cast<std::size_t>(state.range(0)), static_cast<Defaults>(state.range(1)));
    const MemoryCounter memory{state, sheet.fileMB};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::profileColumns(sheet.columns, sheet.rows));
}
BENCHMARK(BM_ProfileRepeatedRows)
    ->ArgsProduct({{millionRows, 5 * millionRows}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Profiles of every column with the columns shared out over `threads` threads, one profile call per column.
void BM_ProfileColumnsOnThreads(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(millionRows);
    const auto threads = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<SheetColumnProfile> profiles(sheet.columns.size());
        std::vector<std::thread> workers;
        for (std::size_t t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (std::size_t c = t; c < sheet.columns.size(); c += threads)
                    profiles[c] = SheetTransformEngine::profileColumns({sheet.columns[c]}, sheet.rows).front();
            });
        for (auto& worker : workers) worker.join();
        benchmark::DoNotOptimize(profiles);
    }
}
BENCHMARK(BM_ProfileColumnsOnThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Group column, value column, aggregate: city by amount (8 groups), first name counted, every id its own group.
void BM_Pivot(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(millionRows);
    const SheetPivotSpec specs[] = {
        SheetPivotSpec(3, 4, SheetAggregateKind::sum, 20),
        SheetPivotSpec(1, 0, SheetAggregateKind::count, 20),
        SheetPivotSpec(0, 5, SheetAggregateKind::average, 20),
    };
    const SheetPivotSpec& spec = specs[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::computePivot(sheet.columns, sheet.rows, spec));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(millionRows));
}
BENCHMARK(BM_Pivot)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The studio's first pivot over the orders, the sum of the ids by customer: over the rows as its session shows them
// (range(1) 1: sorted by customer, those with a quantity, scattered over the store) or as opened (0: the open makes
// it).
void pivotOrdersByCustomer(benchmark::State& state, bool numberedCustomers) {
    const auto rowCount = static_cast<std::size_t>(state.range(0));
    if (bench::skipsTwentyMillion(state, rowCount)) return;
    const ShownSheet& sheet = distinctOrdersShown(rowCount, bench::OrdersOrder::asMade, numberedCustomers);
    const SheetStoreSnapshot snapshot{sheet.columns, sheet.rows, state.range(1) != 0 ? sheet.visible : nullptr, 0};
    const SheetPivotSpec spec(1, 0, SheetAggregateKind::sum, 20);
    const MemoryCounter memory{state, sheet.fileMB};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::computePivot(snapshot, spec));
}

// Over the orders whose customers nearly all differ: nearly every row its own group.
void BM_PivotDistinctOrders(benchmark::State& state) {
    pivotOrdersByCustomer(state, true);
}
BENCHMARK(BM_PivotDistinctOrders)
    ->ArgsProduct({{millionRows, 5 * millionRows, 20 * millionRows}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Over the plain orders: a few thousand groups, more than the ranges' tables hold between them.
void BM_PivotOrders(benchmark::State& state) {
    pivotOrdersByCustomer(state, false);
}
BENCHMARK(BM_PivotOrders)
    ->ArgsProduct({{millionRows, 5 * millionRows, 20 * millionRows}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A pivot of few groups over the same sorted view, the rows read in view order lying scattered over the store: by
// city, the sum of the amounts (5), whose order counts, of the ids (0), whole numbers, and the rows counted (-1).
void BM_PivotFewGroupsSortedView(benchmark::State& state) {
    const auto rowCount = static_cast<std::size_t>(state.range(0));
    if (bench::skipsTwentyMillion(state, rowCount)) return;
    const ShownSheet& sheet = distinctOrdersShown(rowCount);
    const SheetStoreSnapshot snapshot{sheet.columns, sheet.rows, sheet.visible, 0};
    const auto value = static_cast<int>(state.range(1));
    const SheetPivotSpec spec(2, std::max(value, 0), value < 0 ? SheetAggregateKind::count : SheetAggregateKind::sum,
                              20);
    const CPUCounter cpu{state};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::computePivot(snapshot, spec));
}
BENCHMARK(BM_PivotFewGroupsSortedView)
    ->ArgsProduct({{millionRows, 5 * millionRows, 20 * millionRows}, {5, 0, -1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TrimAllWhitespace(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(millionRows);
    const CPUCounter cpu{state};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::trimAllWhitespace(sheet.rows));
}
BENCHMARK(BM_TrimAllWhitespace)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeduplicateWholeRows(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(millionRows);
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::deduplicate(sheet.rows, std::nullopt));
}
BENCHMARK(BM_DeduplicateWholeRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// A date's year rewritten; a comma and the spaces after it in the notes; a Turkish capital in every column.
void BM_RegexReplace(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(millionRows);
    struct Case {
        const char* pattern;
        const char* replacement;
        std::optional<int> column;
    };
    static const Case cases[] = {{"^(\\d{4})-", "$1/", 6}, {",\\s*", "; ", 10}, {"İ", "I", std::nullopt}};
    const Case& c = cases[state.range(0)];
    const CPUCounter cpu{state};
    for (auto _ : state)
        benchmark::DoNotOptimize(SheetTransformEngine::regexReplace(sheet.rows, c.pattern, c.replacement, c.column));
}
BENCHMARK(BM_RegexReplace)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The studio session's regex over the orders whose customers nearly all differ: a comma and the spaces after it in
// the customer column ("Costa, Ana B." in one row in ten), and the trim of every cell, at 1M and 5M rows.
void BM_RegexReplaceDistinctOrders(benchmark::State& state) {
    const ShownSheet& sheet = distinctOrdersShown(static_cast<std::size_t>(state.range(0)));
    const CPUCounter cpu{state};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::regexReplace(sheet.rows, ",\\s*", "; ", 1));
}
BENCHMARK(BM_RegexReplaceDistinctOrders)
    ->Arg(millionRows)
    ->Arg(5 * millionRows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TrimDistinctOrders(benchmark::State& state) {
    const ShownSheet& sheet = distinctOrdersShown(static_cast<std::size_t>(state.range(0)));
    const CPUCounter cpu{state};
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::trimAllWhitespace(sheet.rows));
}
BENCHMARK(BM_TrimDistinctOrders)->Arg(millionRows)->Arg(5 * millionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zuva
