// A full execute() over a typed sheet for a count, a grouped sum and average, and a filter with order and
// limit; the second argument 0 reads the rows in place, 1 copies them into a fresh table first (the way every
// query once went, where loading dominated).
#include "core/sql/SheetSQLEngine.h"
#include "core/sql/SheetSQLParsedColumns.h"
#include "core/transform/SheetTransformEngine.h"

#include "bench/ProcessCPU.h"
#include "bench/TwentyMillionRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace zuva;

namespace {

// The order here must match the order in which benchRows appends its cells, since a cell gets its
// column only by position.
const std::vector<SheetColumnSchema>& benchColumns() {
    static const std::vector<SheetColumnSchema> columns{{0, "id", SheetColumnType::integer},
                                                        {1, "region", SheetColumnType::text},
                                                        {2, "amount", SheetColumnType::decimal},
                                                        {3, "day", SheetColumnType::date},
                                                        {4, "paid", SheetColumnType::boolean}};
    return columns;
}

// Rows follow from their index, so each run sees the same sheet. Index 13 gives id 14, region
// West, amount 2947.13, day 2026-02-15 and paid false.
SheetRows benchRows(std::size_t count, bool paddedRegions = false) {
    static const char* regions[] = {"North", "South", "East", "West", "Central"};
    // The same regions in the same order with a space at one end, so a trim changes every cell of
    // the column and leaves the same five groups.
    static const char* padded[] = {" North", "South ", " East", "West ", " Central"};
    SheetRowsBuilder builder(5);
    std::string id, amount, day;
    for (std::size_t i = 0; i < count; ++i) {
        id = std::to_string(i + 1);
        // 7919 shares no factor with 100000, so the whole part takes each value from 0 to 99999
        // once before it repeats, in a scattered order that leaves a sort real work.
        amount = std::to_string((i * 7919) % 100000) + "." + std::to_string(i % 100);
        // The month is i % 12 + 1, padded while it has one digit: a remainder of 8 gives "09" and
        // 9 gives "10".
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

// The first benchmark argument is the row count, the second the strategy. The sheet is built
// before the loop, so only execute() is timed.
void runQuery(benchmark::State& state, const char* sql) {
    const SheetRows rows = benchRows(static_cast<std::size_t>(state.range(0)));
    const bool copying = state.range(1) != 0;
    const SheetSQLEngine engine(copying ? SheetSQLEngine::Strategy::copying : SheetSQLEngine::Strategy::automatic);
    state.SetLabel(copying ? "copying" : "in place");
    for (auto _ : state) benchmark::DoNotOptimize(engine.execute(sql, benchColumns(), rows, 50000));
    // Items are rows of the sheet, not of the result, so a count that returns one row still shows
    // how fast rows are read.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizesAndStrategies(benchmark::internal::Benchmark* benchmark) {
    // The product of the two lists gives four runs: each row count once in place and once copying.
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
    // Leaves out each twentieth row, starting with the first: of 1,000,000 rows 950,000 remain.
    for (std::uint32_t i = 0; i < count; ++i)
        if (i % 20 != 0) keyed.emplace_back(std::to_string(i + 1), i);
    // Pairs compare by the id's text first, so 10 and 100 come before 2 and the order jumps about
    // in storage.
    std::ranges::sort(keyed);
    std::vector<std::uint32_t> order;
    // Only the row numbers are kept: the place in order is the visible position, the value the row
    // in storage.
    for (const auto& [key, row] : keyed) order.push_back(row);
    const SheetSQLEngine engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine.execute("SELECT region, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total FROM sheet GROUP BY region",
                           benchColumns(), rows, order, 50000));
    // Counts the visible rows, since those are what the query is given to read.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(order.size()));
}
BENCHMARK(BM_SQLGroupByOverAVisibleOrderAfterATrim)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond);

// The studio's orders after a trim and a regex on the customer, sorted by the customer (a text of names, so the
// visible rows lie scattered over the storage) and filtered to a non-empty quantity (95% of the rows): a grouped
// query over three columns, two of them read through cleaning steps' overlays.
const std::vector<SheetColumnSchema>& orderColumns() {
    static const std::vector<SheetColumnSchema> columns{
        {0, "id", SheetColumnType::integer},       {1, "customer", SheetColumnType::text},
        {2, "city", SheetColumnType::text},        {3, "country", SheetColumnType::text},
        {4, "order_date", SheetColumnType::date},  {5, "amount", SheetColumnType::decimal},
        {6, "quantity", SheetColumnType::integer}, {7, "status", SheetColumnType::text},
        {8, "note", SheetColumnType::text}};
    return columns;
}

// Builds orders from a pseudo-random sequence with a fixed start, so a row count always gives the
// same sheet. Some cells are dirty by design: padded cities, customers written with a comma, empty
// countries and quantities, so that the cleaning steps and the filter have something to act on.
SheetRows orderRows(std::size_t count) {
    static const char* const firstNames[] = {"Ana", "Rui", "Eva", "Ivo", "Lia", "Tom", "Zoe", "Max", "Ida", "Leo"};
    static const char* const lastNames[] = {"Silva", "Moreira", "Carvalho", "Sousa",   "Fonseca", "Rocha",
                                            "Matos", "Pinto",   "Reis",     "Cardoso", "Correia", "Mendes"};
    static const char* const cities[] = {
        "Lisbon", "Porto",  "Braga",  "Madrid",   "Seville", "Paris",  "Lyon",    "Berlin",  "Hamburg", "Rome",
        "Milan",  "Vienna", "Zurich", "Brussels", "Dublin",  "Oslo",   "Leeds",   "York",    "Graz",    "Ghent",
        "Cork",   "Bergen", "Nice",   "Lille",    "Turin",   "Naples", "Geneva",  "Basel",   "Bremen",  "Munich",
        "Faro",   "Malaga", "Bilbao", "Valencia", "Coimbra", "Nantes", "Cologne", "Bologna", "Antwerp", "Lisburn"};
    static const char* const statuses[] = {"shipped", "pending", "delivered", "cancelled", "returned"};
    SheetRowsBuilder builder(orderColumns().size());
    // The start must not be zero: the shifts and xors below would then give zero for ever, and
    // every row would be alike. From any other value they never reach it.
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Each choice below shifts r by a different amount, so one number per row serves all the
        // columns.
        const std::uint64_t r = state;
        builder.appendCell(std::to_string(i + 1));
        const char* first = firstNames[r % 10];
        const char* last = lastNames[(r >> 5) % 12];
        const char middle = static_cast<char>('A' + (r >> 10) % 26);
        // About one customer in ten is written last name first, as in "Silva, Ana B."; these are
        // the cells the regex step in sortedOrders rewrites.
        text = (r >> 15) % 10 == 0 ? std::string(last) + ", " + first + " " + middle + "."
                                   : std::string(first) + " " + middle + ". " + last;
        builder.appendCell(text);
        const char* city = cities[(r >> 19) % 40];
        // About one city in eight is padded. Untrimmed, "  Porto " and "Porto" would fall into
        // separate groups.
        builder.appendCell((r >> 25) % 8 == 0 ? "  " + std::string(city) + " " : std::string(city));
        builder.appendCell((r >> 28) % 20 == 0 ? "" : "Europe");
        builder.appendCell("2024-0" + std::to_string(1 + (r >> 33) % 9) + "-1" + std::to_string((r >> 37) % 10));
        // About one amount in twenty is negative. The cents run from 10 to 99, so there are always
        // two digits.
        builder.appendCell(((r >> 41) % 20 == 0 ? "-" : "") + std::to_string((r >> 20) % 5000) + "." +
                           std::to_string(10 + (r >> 45) % 90));
        // About one quantity in twenty is empty, which is what the filter in sortedOrders drops;
        // the others run from 1 to 50.
        builder.appendCell((r >> 52) % 20 == 0 ? "" : std::to_string(1 + (r >> 56) % 50));
        // Only four bits are left after this shift, so the first status comes up for 4 of the 16
        // values and each of the others for 3.
        builder.appendCell(statuses[(r >> 60) % 5]);
        builder.appendCell((r >> 3) % 4 == 0 ? "gift, wrap" : "");
        builder.endRow();
    }
    return builder.finish();
}

// The cleaned rows and their order, made once for each row count.
struct SortedOrders {
    SheetRows rows;
    // Row numbers into rows, in visible order; the two are only meaningful together.
    std::vector<std::uint32_t> order;
};

// Later benchmarks of the same size reuse the sheet instead of building it again. A map keeps its
// elements in place as others are added, so the references handed out stay valid.
const SortedOrders& sortedOrders(std::size_t count) {
    static std::map<std::size_t, SortedOrders> made;
    if (const auto found = made.find(count); found != made.end()) return found->second;
    constexpr int customer = 1, quantity = 6;
    SortedOrders sorted;
    const SheetRows trimmed = SheetTransformEngine::trimAllWhitespace(orderRows(count)).rows;
    // Turns "Silva, Ana B." into "Silva; Ana B." in the customer column alone; the commas in the
    // notes stay.
    sorted.rows = SheetTransformEngine::regexReplace(trimmed, ",\\s*", "; ", customer).rows;
    // Holds views of the names, not copies, so sorted.rows has to stay as it is until the sort is
    // done.
    std::vector<std::pair<std::string_view, std::uint32_t>> keyed;
    sorted.rows.forEachRow([&](std::size_t index, const SheetRowView& row) {
        if (!row[quantity].empty()) keyed.emplace_back(row[customer], static_cast<std::uint32_t>(index));
        return true;
    });
    std::ranges::sort(keyed);  // ties in storage order, as the studio's sort keeps them
    for (const auto& [key, row] : keyed) sorted.order.push_back(row);
    return made.emplace(count, std::move(sorted)).first->second;
}

void BM_SQLGroupByOverASortByATextColumnAfterTwoSteps(benchmark::State& state) {
    // Asked before sortedOrders, so a skipped run does not spend the time and memory of building
    // its rows.
    if (bench::skipsTwentyMillion(state, static_cast<std::size_t>(state.range(0)))) return;
    const auto& [rows, order] = sortedOrders(static_cast<std::size_t>(state.range(0)));
    const SheetSQLEngine engine;
    const double cpuBefore = bench::processCPUms();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.execute("SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total, "
                                                "AVG(quantity) AS q FROM sheet GROUP BY city ORDER BY total DESC;",
                                                orderColumns(), rows, order, 50000));
    // The CPU time between the two readings, shared out over the passes. Set beside the elapsed
    // time it shows how much of the work ran in parallel.
    state.counters["processCPUms"] =
        benchmark::Counter((bench::processCPUms() - cpuBefore) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(order.size()));
}
BENCHMARK(BM_SQLGroupByOverASortByATextColumnAfterTwoSteps)
    ->Arg(1000000)
    ->Arg(5000000)
    ->Arg(20000000)
    ->Unit(benchmark::kMillisecond);

// The same query the first time its columns are read: nothing kept of them from an earlier query.
void BM_SQLFirstGroupByOverASortByATextColumnAfterTwoSteps(benchmark::State& state) {
    if (bench::skipsTwentyMillion(state, static_cast<std::size_t>(state.range(0)))) return;
    const auto& [rows, order] = sortedOrders(static_cast<std::size_t>(state.range(0)));
    const SheetSQLEngine engine;
    const double cpuBefore = bench::processCPUms();
    for (auto _ : state) {
        // Clearing is kept out of the measured time, and it has to be repeated in each pass
        // because the query before it fills the store again. The CPU readings lie around the whole
        // loop, so they take in the paused part too.
        state.PauseTiming();
        SheetSQLParsedColumns::shared().clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine.execute("SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total, "
                                                "AVG(quantity) AS q FROM sheet GROUP BY city ORDER BY total DESC;",
                                                orderColumns(), rows, order, 50000));
    }
    state.counters["processCPUms"] =
        benchmark::Counter((bench::processCPUms() - cpuBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SQLFirstGroupByOverASortByATextColumnAfterTwoSteps)
    ->Arg(1000000)
    ->Arg(5000000)
    ->Arg(20000000)
    ->Unit(benchmark::kMillisecond);

// A grouped query of very many groups over the same sorted rows: a sum of reals by customer (a few thousand
// groups) and by id (every row its own group), values kept from an earlier query.
void BM_SQLGroupByManyGroupsOverASort(benchmark::State& state) {
    // Customers make at most 10 x 12 x 26 names in two spellings, 6,240 groups however many rows
    // there are, while grouping by id gives as many groups as order has rows.
    const auto& [rows, order] = sortedOrders(static_cast<std::size_t>(state.range(0)));
    const SheetSQLEngine engine;
    const std::string query = state.range(1) == 0
                                  ? "SELECT customer, SUM(amount) AS total FROM sheet GROUP BY customer;"
                                  : "SELECT id, SUM(amount) AS total FROM sheet GROUP BY id;";
    const double cpuBefore = bench::processCPUms();
    for (auto _ : state) benchmark::DoNotOptimize(engine.execute(query, orderColumns(), rows, order, 50000));
    state.counters["processCPUms"] =
        benchmark::Counter((bench::processCPUms() - cpuBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SQLGroupByManyGroupsOverASort)
    ->ArgsProduct({{250000, 1000000, 2000000, 5000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The session's query over the rows of a filter that keeps about half of them, sorted.
void BM_SQLGroupByOverHalfTheRowsSorted(benchmark::State& state) {
    const auto& [rows, sorted] = sortedOrders(static_cast<std::size_t>(state.range(0)));
    constexpr int quantity = 6;
    std::vector<std::uint32_t> order;
    // The comparison is between texts, which agrees with the numbers only when both have two
    // digits. The length test keeps out single digits, as "9" would sort after "25". That leaves
    // 26 to 50, about half of the quantities, still in the customers' order.
    for (const std::uint32_t row : sorted)
        if (const auto value = rows.cell(row, quantity); value.size() > 1 && value > "25") order.push_back(row);
    const SheetSQLEngine engine;
    const double cpuBefore = bench::processCPUms();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine.execute("SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total FROM sheet GROUP BY city",
                           orderColumns(), rows, order, 50000));
    state.counters["processCPUms"] =
        benchmark::Counter((bench::processCPUms() - cpuBefore) / static_cast<double>(state.iterations()));
    // The share is taken of all stored rows, including those already dropped for an empty
    // quantity, so it comes out somewhat under one half.
    state.counters["shown"] = static_cast<double>(order.size()) / static_cast<double>(rows.rowCount());
}
BENCHMARK(BM_SQLGroupByOverHalfTheRowsSorted)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond);

void BM_SQLFilterOrderLimit(benchmark::State& state) {
    // Every third row is paid, so of 10,000 rows 3,334 pass the filter and have to be ranked by
    // amount to find the 20 returned.
    runQuery(state, "SELECT id, region, amount FROM sheet WHERE paid = 'true' ORDER BY amount DESC LIMIT 20");
}
BENCHMARK(BM_SQLFilterOrderLimit)->Apply(sizesAndStrategies);

}  // namespace
