// A full execute() over a typed sheet for a count, a grouped sum and average, and a filter with order and
// limit; the second argument 0 reads the rows in place, 1 copies them into a fresh table first (the way every
// query once went, where loading dominated).
#include "core/sql/SheetSQLEngine.h"
#include "core/transform/SheetTransformEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zuva;

namespace {

const std::vector<SheetColumnSchema>& benchColumns() {
    static const std::vector<SheetColumnSchema> columns{{0, "id", SheetColumnType::integer},
                                                        {1, "region", SheetColumnType::text},
                                                        {2, "amount", SheetColumnType::decimal},
                                                        {3, "day", SheetColumnType::date},
                                                        {4, "paid", SheetColumnType::boolean}};
    return columns;
}

SheetRows benchRows(std::size_t count, bool paddedRegions = false) {
    static const char* regions[] = {"North", "South", "East", "West", "Central"};
    static const char* padded[] = {" North", "South ", " East", "West ", " Central"};
    SheetRowsBuilder builder(5);
    std::string id, amount, day;
    for (std::size_t i = 0; i < count; ++i) {
        id = std::to_string(i + 1);
        amount = std::to_string((i * 7919) % 100000) + "." + std::to_string(i % 100);
        day = "2026-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-15";
        builder.appendCell(id);
        builder.appendCell((paddedRegions ? padded : regions)[i % 5]);
        builder.appendCell(amount);
        builder.appendCell(day);
        builder.appendCell(i % 3 == 0 ? "true" : "false");
        builder.endRow();
    }
    return builder.finish();
}

void runQuery(benchmark::State& state, const char* sql) {
    const SheetRows rows = benchRows(static_cast<std::size_t>(state.range(0)));
    const bool copying = state.range(1) != 0;
    const SheetSQLEngine engine(copying ? SheetSQLEngine::Strategy::copying : SheetSQLEngine::Strategy::automatic);
    state.SetLabel(copying ? "copying" : "in place");
    for (auto _ : state) benchmark::DoNotOptimize(engine.execute(sql, benchColumns(), rows, 50000));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizesAndStrategies(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgsProduct({{10000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);
}

void BM_SQLCount(benchmark::State& state) {
    runQuery(state, "SELECT count(*) FROM sheet");
}
BENCHMARK(BM_SQLCount)->Apply(sizesAndStrategies);

void BM_SQLGroupBy(benchmark::State& state) {
    runQuery(state, "SELECT region, sum(amount), avg(amount) FROM sheet GROUP BY region ORDER BY region");
}
BENCHMARK(BM_SQLGroupBy)->Apply(sizesAndStrategies);

// What the studio meets after a cleaning step under a sort and a filter: the grouped column read from a
// trim's overlays, and 95% of the rows in an order of their own (their ids sorted as text).
void BM_SQLGroupByOverAVisibleOrderAfterATrim(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const SheetRows rows = SheetTransformEngine::trimAllWhitespace(benchRows(count, true)).rows;
    std::vector<std::pair<std::string, std::uint32_t>> keyed;
    for (std::uint32_t i = 0; i < count; ++i)
        if (i % 20 != 0) keyed.emplace_back(std::to_string(i + 1), i);
    std::ranges::sort(keyed);
    std::vector<std::uint32_t> order;
    for (const auto& [key, row] : keyed) order.push_back(row);
    const SheetSQLEngine engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine.execute("SELECT region, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total FROM sheet GROUP BY region",
                           benchColumns(), rows, order, 50000));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(order.size()));
}
BENCHMARK(BM_SQLGroupByOverAVisibleOrderAfterATrim)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond);

void BM_SQLFilterOrderLimit(benchmark::State& state) {
    runQuery(state, "SELECT id, region, amount FROM sheet WHERE paid = 'true' ORDER BY amount DESC LIMIT 20");
}
BENCHMARK(BM_SQLFilterOrderLimit)->Apply(sizesAndStrategies);

}  // namespace
