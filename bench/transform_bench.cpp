// Column profiles, pivots and cleaning over the generated 11-column sheet (1,000,000 rows by default).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "BenchmarkSheet.h"
#include "ProcessCPU.h"
#include "core/transform/SheetTransformEngine.h"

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

}  // namespace
}  // namespace zuva
