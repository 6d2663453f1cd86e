// The data store on a 1,000,000-row × 11-column sheet: search rebuilds, sorts, a search typed and cleared and
// a filter added while a sort is on, a cell edit with its undo snapshot, and the memory that 20 edits add.
#include "core/store/SheetDataStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

using namespace zuva;

namespace {

// ZUVA_BENCH_ROWS=5000000 runs the same on five million rows.
const std::size_t rowCount = [] {
    const char* rows = std::getenv("ZUVA_BENCH_ROWS");
    return rows ? static_cast<std::size_t>(std::strtoull(rows, nullptr, 10)) : std::size_t{1000000};
}();

const char* cities[] = {"İstanbul",  "Ankara",    "İzmir",   "Bursa",  "Antalya",    "Konya",
                        "Şanlıurfa", "Gaziantep", "Kocaeli", "Mersin", "Diyarbakır", "Çanakkale",
                        "Muğla",     "Eskişehir", "Trabzon", "Van"};
const char* words[] = {"alpha", "beta", "gamma", "delta", "çay", "şeker", "ağaç", "ölçü", "üzüm", "ırmak"};

SheetDataStore& sharedStore() {
    static SheetDataStore store = [] {
        std::mt19937 random(42);
        SheetRowsBuilder builder(11);
        for (std::size_t i = 0; i < rowCount; ++i) {
            builder.appendCell(std::to_string(i + 1));
            builder.appendCell(cities[random() % 16]);
            builder.appendCell(std::to_string(random() % 100000) + "." + std::to_string(random() % 100));
            builder.appendCell(random() % 2 ? "true" : "false");
            builder.appendCell("2024-0" + std::to_string(1 + random() % 9) + "-1" + std::to_string(random() % 10));
            builder.appendCell(std::string(words[random() % 10]) + " " + words[random() % 10]);
            builder.appendCell(std::to_string(random() % 500));
            builder.appendCell("user" + std::to_string(random() % 50000) + "@example.com");
            builder.appendCell(
                random() % 7 == 0 ? "" : std::to_string(random() % 1000) + "," + std::to_string(random() % 100));
            builder.appendCell("note " + std::to_string(random() % 1000));
            builder.appendCell(std::string(words[random() % 10]));
            builder.endRow();
        }
        LoadedSheetPayload payload;
        const char* names[] = {"id",  "city",  "amount", "active", "date", "words",
                               "qty", "email", "price",  "note",   "tag"};
        const SheetColumnType types[] = {SheetColumnType::integer, SheetColumnType::text, SheetColumnType::decimal,
                                         SheetColumnType::boolean, SheetColumnType::date, SheetColumnType::text,
                                         SheetColumnType::integer, SheetColumnType::text, SheetColumnType::text,
                                         SheetColumnType::text,    SheetColumnType::text};
        for (std::size_t c = 0; c < 11; ++c) payload.columns.push_back({c, names[c], types[c]});
        payload.rows = builder.finish();
        payload.metadata.title = "bench";
        SheetDataStore s;
        s.load(std::move(payload));
        return s;
    }();
    return store;
}

void BM_SearchRebuild(benchmark::State& state) {
    auto& store = sharedStore();
    const char* queries[] = {"izmir", "şeker", "user123"};
    std::size_t i = 0;
    for (auto _ : state) {
        store.setSearchQuery(queries[i++ % 3]);
        benchmark::DoNotOptimize(store.visibleRowCount());
    }
    store.setSearchQuery("");
}
BENCHMARK(BM_SearchRebuild)->Unit(benchmark::kMillisecond);

// Argument: the column sorted (2 holds decimals, 5 holds words). Each sort is a first one: the column was
// edited just before (and the edit is undone after).
void BM_Sort(benchmark::State& state) {
    auto& store = sharedStore();
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        store.updateCell(0, column, "edited");
        state.ResumeTiming();
        store.toggleSort(column);
        benchmark::DoNotOptimize(store.visibleRowCount());
        state.PauseTiming();
        while (store.sortSpec()) store.toggleSort(column);
        store.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Sort)->Arg(2)->Arg(5)->ArgNames({"column"})->Unit(benchmark::kMillisecond);

// A sort on the words column stays on; each iteration types a search, then clears it.
void BM_SearchAndClearWhileSorted(benchmark::State& state) {
    auto& store = sharedStore();
    store.toggleSort(5);
    for (auto _ : state) {
        store.setSearchQuery("şeker");
        benchmark::DoNotOptimize(store.visibleRowCount());
        store.setSearchQuery("");
        benchmark::DoNotOptimize(store.visibleRowCount());
    }
    while (store.sortSpec()) store.toggleSort(5);
}
BENCHMARK(BM_SearchAndClearWhileSorted)->Unit(benchmark::kMillisecond);

// A sort on the words column stays on; each iteration adds a filter on the city, then removes it.
void BM_FilterAndRemoveWhileSorted(benchmark::State& state) {
    auto& store = sharedStore();
    store.toggleSort(5);
    for (auto _ : state) {
        store.setFilterRules({SheetFilterRule{"city", 1, SheetFilterOperator::contains, "an"}});
        benchmark::DoNotOptimize(store.visibleRowCount());
        store.setFilterRules({});
        benchmark::DoNotOptimize(store.visibleRowCount());
    }
    while (store.sortSpec()) store.toggleSort(5);
}
BENCHMARK(BM_FilterAndRemoveWhileSorted)->Unit(benchmark::kMillisecond);

void BM_CellEditWithSnapshot(benchmark::State& state) {
    auto& store = sharedStore();
    std::size_t i = 0;
    for (auto _ : state) {
        store.updateCell(static_cast<long>((i * 7919) % rowCount), 9, "edited " + std::to_string(i));
        ++i;
    }
    while (store.undo()) {}
    const SheetRows before = store.rows();
    for (int e = 0; e < 20; ++e) store.updateCell(e * 50000, 9, "edit");
    state.counters["history_MB_after_20_edits"] = static_cast<double>(store.rows().unsharedBytes(before)) / 1e6;
    state.counters["sheet_MB"] = static_cast<double>(store.rows().memoryBytes()) / 1e6;
    while (store.undo()) {}
}
BENCHMARK(BM_CellEditWithSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
