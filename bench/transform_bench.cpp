// Column profiles, pivots and cleaning over the generated 11-column sheet (1,000,000 rows by default).
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "BenchmarkSheet.h"
#include "core/transform/SheetTransformEngine.h"

namespace zuva {
namespace {

constexpr std::size_t millionRows = 1000000;

// Profiles of every column on one thread.
void BM_ProfileAllColumns(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::profileColumns(sheet.columns, sheet.rows));
    state.SetItemsProcessed(state.iterations() * state.range(0) * static_cast<std::int64_t>(sheet.columns.size()));
}
BENCHMARK(BM_ProfileAllColumns)->Arg(millionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::trimAllWhitespace(sheet.rows));
}
BENCHMARK(BM_TrimAllWhitespace)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeduplicateWholeRows(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(millionRows);
    for (auto _ : state) benchmark::DoNotOptimize(SheetTransformEngine::deduplicate(sheet.rows, std::nullopt));
}
BENCHMARK(BM_DeduplicateWholeRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegexReplaceOneColumn(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(millionRows);
    for (auto _ : state)
        benchmark::DoNotOptimize(SheetTransformEngine::regexReplace(sheet.rows, "^(\\d{4})-", "$1/", 6));
}
BENCHMARK(BM_RegexReplaceOneColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zuva
