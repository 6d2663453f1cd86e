// The data store on a 1,000,000-row × 11-column sheet: search rebuilds, sorts, a search typed and cleared and
// a filter added while a sort is on, a cell edit with its undo snapshot, and the memory that 20 edits add. Then
// the studio's orders session on a sheet of orders: the first sort by the customer (names, mostly ASCII, many
// alike), a search typed and a filter added while that sort is on; and the first and second (descending) sorts of a
// sheet of orders whose customers nearly all differ, then with the sort by those on, a customer edited and a step
// that rewrites and removes rows, each with its projection; the kept order patched alone after the regex step; and a
// search while sorted by those customers at 1M, 5M and 20M rows.
#include "core/model/SheetOrderedRows.h"
#include "core/store/SheetColumnBasis.h"
#include "core/store/SheetColumnOrder.h"
#include "core/store/SheetDataStore.h"
#include "core/store/SheetProjection.h"
#include "core/transform/SheetTransformEngine.h"
#include "kit/platform/ZuvaParallel.h"

#include "bench/ProcessCPU.h"
#include "bench/TwentyMillionRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

// Each sort is a first one: the column was edited just before (and the edit is undone after).
void firstSorts(benchmark::State& state, SheetDataStore& store, int column) {
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The same cells as a new document: no order of them is kept (an edit would only patch the kept one).
        store.load({store.columns(), store.rows(), store.metadata()});
        state.ResumeTiming();
        const double cpu = bench::processCPUms();
        store.toggleSort(store.columnId(column));
        benchmark::DoNotOptimize(store.visibleRowCount());
        cpuMs += bench::processCPUms() - cpu;
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    store.load({store.columns(), store.rows(), store.metadata()});
}
// Argument: the column sorted (2 holds decimals, 5 holds words).
void BM_Sort(benchmark::State& state) {
    firstSorts(state, sharedStore(), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Sort)->Arg(2)->Arg(5)->ArgNames({"column"})->Unit(benchmark::kMillisecond);

// Where each stored row stands in a shuffled order of every row (what profiles and a grouping over a sorted sheet
// start with). Argument: millions of rows.
void BM_StoragePositions(benchmark::State& state) {
    std::vector<std::uint32_t> order(static_cast<std::size_t>(state.range(0)) * 1000000);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpu = bench::processCPUms();
        benchmark::DoNotOptimize(SheetOrderedRows::storagePositions(order, order.size()).data());
        cpuMs += bench::processCPUms() - cpu;
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    // Wall time per row.
    state.counters["ns_per_row"] = benchmark::Counter(static_cast<double>(state.iterations() * order.size()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StoragePositions)
    ->Arg(1)
    ->Arg(5)
    ->Arg(20)
    ->ArgNames({"mrows"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A sort on the words column stays on; each iteration types a search, then clears it.
void BM_SearchAndClearWhileSorted(benchmark::State& state) {
    auto& store = sharedStore();
    store.toggleSort(store.columnId(5));
    for (auto _ : state) {
        store.setSearchQuery("şeker");
        benchmark::DoNotOptimize(store.visibleRowCount());
        store.setSearchQuery("");
        benchmark::DoNotOptimize(store.visibleRowCount());
    }
    while (store.sortSpec()) store.toggleSort(store.columnId(5));
}
BENCHMARK(BM_SearchAndClearWhileSorted)->Unit(benchmark::kMillisecond);

// A sort on the words column stays on; each iteration adds a filter on the city, then removes it.
void BM_FilterAndRemoveWhileSorted(benchmark::State& state) {
    auto& store = sharedStore();
    store.toggleSort(store.columnId(5));
    for (auto _ : state) {
        store.setFilterRules({SheetFilterRule{"city", store.columnId(1), SheetFilterOperator::contains, "an"}});
        benchmark::DoNotOptimize(store.visibleRowCount());
        store.setFilterRules({});
        benchmark::DoNotOptimize(store.visibleRowCount());
    }
    while (store.sortSpec()) store.toggleSort(store.columnId(5));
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

// Orders: id; customer, "First M. Last" or, one in ten, "Last, First M." (with `numberedCustomers`, followed by a
// number of up to eight digits, so that nearly every customer differs, as ids and e-mails do); city, one in eight
// padded; quantity, empty one in twenty; status. With `asciiCustomers` the names lose their accents, so that every
// customer is printable ASCII, as ids, e-mails and product codes nearly always are. With `greekCustomers` one
// customer in fifty has a Greek last name. `rows` orders.
SheetDataStore makeOrdersStore(bool numberedCustomers, bool asciiCustomers = false, bool greekCustomers = false,
                               std::size_t rows = rowCount) {
    const char* firstNames[] = {"Ana",  "Bruno",       "Carla",       "Diego",  "Elena",       "Filipe",      "Greta",
                                "Hugo", "In\xC3\xAAs", "Jo\xC3\xA3o", "Katrin", "Lu\xC3\xADs", "Marta",       "Nuno",
                                "Olga", "Pedro",       "Quim",        "Rita",   "Sofia",       "Tom\xC3\xA1s"};
    const char* lastNames[] = {"Almeida", "Barros",         "Costa",   "Duarte",  "Esteves",  "Ferreira",
                               "Gomes",   "Henriques",      "Lopes",   "Martins", "Nogueira", "Oliveira",
                               "Pereira", "Queir\xC3\xB3s", "Ribeiro", "Santos",  "Teixeira", "Vieira"};
    const char* cityNames[] = {"Lisbon", "Porto",  "Braga", "Madrid", "Seville", "Paris",
                               "Lyon",   "Berlin", "Rome",  "Vienna", "Lisburn", "York"};
    const char* statuses[] = {"shipped", "pending", "delivered", "cancelled", "returned"};
    std::mt19937_64 random(7);
    SheetRowsBuilder builder(5);
    std::string customer;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::uint64_t r = random();
        const std::string first = firstNames[r % 20], last = lastNames[(r >> 5) % 18];
        const char middle = static_cast<char>('A' + (r >> 10) % 26);
        customer = (r >> 15) % 10 == 0 ? last + ", " + first + " " + middle + "." : first + " " + middle + ". " + last;
        if (greekCustomers && (r >> 36) % 50 == 0)
            customer = first + " " + middle + ". \xCE\xA0\xCE\xB1\xCF\x80\xCE\xAC\xCF\x82";
        if (numberedCustomers) customer += " " + std::to_string((r >> 44) % 100000000);
        if (asciiCustomers) {
            // The names' accented letters are ê, í, ó, ã and á: each two bytes, the first 0xC3.
            std::string plain;
            for (std::size_t b = 0; b < customer.size(); ++b) {
                if (static_cast<unsigned char>(customer[b]) != 0xC3) {
                    plain += customer[b];
                    continue;
                }
                const auto accented = static_cast<unsigned char>(customer[++b]);
                plain += accented == 0xAA ? 'e' : accented == 0xAD ? 'i' : accented == 0xB3 ? 'o' : 'a';
            }
            customer.swap(plain);
        }
        builder.appendCell(std::to_string(i + 1));
        builder.appendCell(customer);
        builder.appendCell((r >> 19) % 8 == 0 ? std::string("  ") + cityNames[(r >> 22) % 12] + " "
                                              : std::string(cityNames[(r >> 22) % 12]));
        builder.appendCell((r >> 27) % 20 == 0 ? std::string() : std::to_string(1 + (r >> 32) % 40));
        builder.appendCell(statuses[(r >> 40) % 5]);
        builder.endRow();
    }
    LoadedSheetPayload payload;
    payload.columns = {{0, "id", SheetColumnType::integer},
                       {1, "customer", SheetColumnType::text},
                       {2, "city", SheetColumnType::text},
                       {3, "quantity", SheetColumnType::integer},
                       {4, "status", SheetColumnType::text}};
    payload.rows = builder.finish();
    SheetDataStore s;
    s.load(std::move(payload));
    return s;
}

SheetDataStore& ordersStore() {
    static SheetDataStore store = makeOrdersStore(false);
    return store;
}

constexpr int ordersCustomer = 1, ordersQuantity = 3;

void BM_OrdersFirstSortByCustomer(benchmark::State& state) {
    firstSorts(state, ordersStore(), ordersCustomer);
}
BENCHMARK(BM_OrdersFirstSortByCustomer)->Unit(benchmark::kMillisecond);

// The same orders with nearly every customer distinct; the sheet is made on the first run and then kept.
SheetDataStore& distinctOrdersStore() {
    static SheetDataStore store = makeOrdersStore(true);
    return store;
}

void BM_DistinctOrdersFirstSortByCustomer(benchmark::State& state) {
    firstSorts(state, distinctOrdersStore(), ordersCustomer);
}
BENCHMARK(BM_DistinctOrdersFirstSortByCustomer)->Unit(benchmark::kMillisecond);

// The header's second click on the distinct customers, descending: the order the first click made is kept. With
// the argument 1 a filter on the quantity is on, so that only some rows are shown. The first and third clicks are
// untimed.
void BM_DistinctOrdersSecondSortByCustomer(benchmark::State& state) {
    auto& store = distinctOrdersStore();
    if (state.range(0))
        store.setFilterRules(
            {SheetFilterRule{"quantity", store.columnId(ordersQuantity), SheetFilterOperator::notEmpty, ""}});
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.toggleSort(store.columnId(ordersCustomer));
        state.ResumeTiming();
        const double cpu = bench::processCPUms();
        store.toggleSort(store.columnId(ordersCustomer));
        benchmark::DoNotOptimize(store.visibleRowCount());
        cpuMs += bench::processCPUms() - cpu;
        state.PauseTiming();
        store.toggleSort(store.columnId(ordersCustomer));
        state.ResumeTiming();
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    store.setFilterRules({});
}
BENCHMARK(BM_DistinctOrdersSecondSortByCustomer)->Arg(0)->Arg(1)->ArgNames({"filtered"})->Unit(benchmark::kMillisecond);

// The same with every customer printable ASCII.
void BM_DistinctAsciiOrdersFirstSortByCustomer(benchmark::State& state) {
    static SheetDataStore store = makeOrdersStore(true, true);
    firstSorts(state, store, ordersCustomer);
}
BENCHMARK(BM_DistinctAsciiOrdersFirstSortByCustomer)->Unit(benchmark::kMillisecond);

// The same with one customer in fifty named in Greek letters.
void BM_DistinctGreekOrdersFirstSortByCustomer(benchmark::State& state) {
    static SheetDataStore store = makeOrdersStore(true, false, true);
    firstSorts(state, store, ordersCustomer);
}
BENCHMARK(BM_DistinctGreekOrdersFirstSortByCustomer)->Unit(benchmark::kMillisecond);

// Sorted by the distinct customers, each iteration types "lisb", clears it, then adds a filter rule and removes
// it: each step's projection timed on its own.
void BM_DistinctOrdersSearchClearFilterWhileSorted(benchmark::State& state) {
    auto& store = distinctOrdersStore();
    store.toggleSort(store.columnId(ordersCustomer));
    double search = 0, clear = 0, filter = 0, cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = bench::processCPUms();
        const auto timed = [](const auto& step) {
            const auto start = std::chrono::steady_clock::now();
            step();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        search += timed([&] { store.setSearchQuery("lisb"); });
        clear += timed([&] { store.setSearchQuery(""); });
        filter += timed([&] {
            store.setFilterRules(
                {SheetFilterRule{"quantity", store.columnId(ordersQuantity), SheetFilterOperator::notEmpty, ""}});
        });
        cpu += bench::processCPUms() - cpuBefore;
        state.PauseTiming();
        store.setFilterRules({});
        store.updateCell(0, ordersQuantity, std::to_string(state.iterations()));  // the rule is met anew
        state.ResumeTiming();
    }
    using benchmark::Counter;
    state.counters["search_ms"] = Counter(search, Counter::kAvgIterations);
    state.counters["clear_ms"] = Counter(clear, Counter::kAvgIterations);
    state.counters["filter_ms"] = Counter(filter, Counter::kAvgIterations);
    state.counters["process_cpu_ms"] = Counter(cpu, Counter::kAvgIterations);
    while (store.undo()) {}
    while (store.sortSpec()) store.toggleSort(store.columnId(ordersCustomer));
}
BENCHMARK(BM_DistinctOrdersSearchClearFilterWhileSorted)->Unit(benchmark::kMillisecond);

// Sorted by the distinct customers, each iteration edits one customer and makes the next projection, which
// places the edited row in the order kept for the column.
void BM_DistinctOrdersEditSortedColumn(benchmark::State& state) {
    auto& store = distinctOrdersStore();
    store.toggleSort(store.columnId(ordersCustomer));
    std::size_t i = 0;
    for (auto _ : state) {
        store.updateCell(static_cast<long>(i * 7919 % rowCount), ordersCustomer, "Mia K. Roth " + std::to_string(i));
        store.rebuildProjection();
        benchmark::DoNotOptimize(store.visibleRowCount());
        ++i;
    }
    while (store.undo()) {}
    while (store.sortSpec()) store.toggleSort(store.columnId(ordersCustomer));
}
BENCHMARK(BM_DistinctOrdersEditSortedColumn)->Unit(benchmark::kMillisecond);

// Sorted by the distinct customers, each iteration runs a step that rewrites a thousand customers and removes a
// thousand rows, as a cleaning step does, with its projection.
void BM_DistinctOrdersStepOnSortedColumn(benchmark::State& state) {
    auto& store = distinctOrdersStore();
    store.toggleSort(store.columnId(ordersCustomer));
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SheetRows rows = store.rows();
        std::vector<std::size_t> removed;
        for (std::size_t k = 0; k < 1000; ++k) {
            const std::size_t row = (i * 1000 + k) * 104729 % rows.rowCount();
            rows.setCell(row, ordersCustomer, "Zoe " + std::to_string(row));
            removed.push_back((row + 1) % rows.rowCount());
        }
        std::sort(removed.begin(), removed.end());
        removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
        rows.removeRows(removed);
        state.ResumeTiming();
        store.replaceDataset(store.columns(), std::move(rows), true, SheetDataStore::Projection::now,
                             SheetRowChange::removing(removed));
        benchmark::DoNotOptimize(store.visibleRowCount());
        ++i;
    }
    while (store.undo()) {}
    while (store.sortSpec()) store.toggleSort(store.columnId(ordersCustomer));
}
BENCHMARK(BM_DistinctOrdersStepOnSortedColumn)->Unit(benchmark::kMillisecond);

// Sorted by the customers, each iteration runs the session's regex step on them (", " becomes "; " in the tenth
// written "Last, First M."), with its projection; the step is then taken back, untimed.
void regexStepOnSortedColumn(benchmark::State& state, SheetDataStore& store) {
    store.toggleSort(store.columnId(ordersCustomer));
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SheetRows rows = store.rows();
        for (std::size_t row = 0; row < rows.rowCount(); ++row) {
            std::string customer(rows.cell(row, ordersCustomer));
            if (const auto comma = customer.find(", "); comma != std::string::npos) {
                customer.replace(comma, 2, "; ");
                rows.setCell(row, ordersCustomer, customer);
            }
        }
        state.ResumeTiming();
        const double before = bench::processCPUms();
        store.replaceDataset(store.columns(), std::move(rows), true, SheetDataStore::Projection::now,
                             SheetRowChange::sameRows());
        benchmark::DoNotOptimize(store.visibleRowCount());
        cpu += bench::processCPUms() - before;
        state.PauseTiming();
        store.undo();
        state.ResumeTiming();
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    while (store.undo()) {}
    while (store.sortSpec()) store.toggleSort(store.columnId(ordersCustomer));
}
void BM_OrdersRegexStepOnSortedColumn(benchmark::State& state) {
    regexStepOnSortedColumn(state, ordersStore());
}
BENCHMARK(BM_OrdersRegexStepOnSortedColumn)->Unit(benchmark::kMillisecond);
void BM_DistinctOrdersRegexStepOnSortedColumn(benchmark::State& state) {
    regexStepOnSortedColumn(state, distinctOrdersStore());
}
BENCHMARK(BM_DistinctOrdersRegexStepOnSortedColumn)->Unit(benchmark::kMillisecond);

// The order kept for the customers patched after the session's regex step (", " becomes "; " in the tenth written
// "Last, First M."): only the rewritten rows placed among the others, without the step's projection around it. With
// `oneText` the step writes one text into those cells instead, so that all are placed at one position.
void regexStepPatchesOrder(benchmark::State& state, SheetDataStore& store, bool oneText) {
    const SheetRows before = store.rows();
    SheetRows after = before;
    std::vector<std::uint32_t> touched;
    for (std::size_t row = 0; row < after.rowCount(); ++row) {
        std::string customer(after.cell(row, ordersCustomer));
        if (const auto comma = customer.find(", "); comma != std::string::npos) {
            customer.replace(comma, 2, "; ");
            after.setCell(row, ordersCustomer, oneText ? std::string("Z\xC3\xA9 Unknown") : customer);
            touched.push_back(static_cast<std::uint32_t>(row));
        }
    }
    const std::size_t runs = ZuvaParallel::threadCount();
    const SheetColumnOrder order =
        SheetColumnOrder::make(before, ordersCustomer, SheetColumnOrder::Keys::collated, runs);
    double cpu = 0;
    for (auto _ : state) {
        const double start = bench::processCPUms();
        const auto patched = SheetColumnOrder::patched(order, after, ordersCustomer, SheetColumnOrder::Keys::collated,
                                                       SheetRowChange::sameRows(), touched, runs);
        cpu += bench::processCPUms() - start;
        if (!patched) state.SkipWithError("the order was not patched");
        benchmark::DoNotOptimize(patched);
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
void BM_OrdersRegexStepPatchesOrder(benchmark::State& state) {
    regexStepPatchesOrder(state, ordersStore(), state.range(0) != 0);
}
BENCHMARK(BM_OrdersRegexStepPatchesOrder)->Arg(0)->Arg(1)->ArgNames({"oneText"})->Unit(benchmark::kMillisecond);
void BM_DistinctOrdersRegexStepPatchesOrder(benchmark::State& state) {
    regexStepPatchesOrder(state, distinctOrdersStore(), state.range(0) != 0);
}
BENCHMARK(BM_DistinctOrdersRegexStepPatchesOrder)->Arg(0)->Arg(1)->ArgNames({"oneText"})->Unit(benchmark::kMillisecond);
// The distinct orders of `rows` rows, made in memory; one sheet of a size other than the shared one's is kept at a
// time.
SheetDataStore& distinctOrdersStoreOf(std::size_t rows) {
    if (rows == rowCount) return distinctOrdersStore();
    static std::unique_ptr<SheetDataStore> store;
    static std::size_t storeRows = 0;
    if (storeRows != rows) {
        store.reset();
        store = std::make_unique<SheetDataStore>(makeOrdersStore(true, false, false, rows));
        storeRows = rows;
    }
    return *store;
}

// The same at 5M and 20M rows.
void BM_DistinctOrdersRegexStepPatchesOrderOfMoreRows(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    if (bench::skipsTwentyMillion(state, rows)) return;
    regexStepPatchesOrder(state, distinctOrdersStoreOf(rows), false);
}
BENCHMARK(BM_DistinctOrdersRegexStepPatchesOrderOfMoreRows)
    ->Arg(5'000'000)
    ->Arg(20'000'000)
    ->Unit(benchmark::kMillisecond);

// The rows the engine's regex step rewrote among the customers (", " becomes "; " in the tenth written "Last,
// First M."), found by comparing the column before and after it, as the projection does before it patches the
// kept order; the distinct orders at 1M, 5M and 20M rows.
void BM_DistinctOrdersRegexStepTouchedRows(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    if (bench::skipsTwentyMillion(state, rows)) return;
    const SheetRows before = distinctOrdersStoreOf(rows).rows();
    const SheetRows after = SheetTransformEngine::regexReplace(before, ",\\s*", "; ", ordersCustomer).rows;
    const SheetColumnBasis basis{0, before, ordersCustomer, SheetRowChange::sameRows(), std::nullopt};
    const std::size_t parts = SheetProjection::partsFor(rows);
    double cpu = 0;
    for (auto _ : state) {
        const double start = bench::processCPUms();
        benchmark::DoNotOptimize(basis.touchedRows(after, ordersCustomer, parts));
        cpu += bench::processCPUms() - start;
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DistinctOrdersRegexStepTouchedRows)
    ->Arg(1'000'000)
    ->Arg(5'000'000)
    ->Arg(20'000'000)
    ->Unit(benchmark::kMillisecond);

// The sort by the customer stays on; each iteration types "lisb" (then clears it, untimed).
void BM_OrdersSearchWhileSorted(benchmark::State& state) {
    auto& store = ordersStore();
    store.toggleSort(store.columnId(ordersCustomer));
    for (auto _ : state) {
        store.setSearchQuery("lisb");
        benchmark::DoNotOptimize(store.visibleRowCount());
        state.PauseTiming();
        store.setSearchQuery("");
        state.ResumeTiming();
    }
    while (store.sortSpec()) store.toggleSort(store.columnId(ordersCustomer));
}
BENCHMARK(BM_OrdersSearchWhileSorted)->Unit(benchmark::kMillisecond);

// The same over the distinct customers at 1M, 5M and 20M rows, with the process's CPU time: the rows kept are
// read in an order that shares nothing with storage order.
void BM_DistinctOrdersSearchWhileSorted(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    if (bench::skipsTwentyMillion(state, rows)) return;
    auto& store = distinctOrdersStoreOf(rows);
    store.toggleSort(store.columnId(ordersCustomer));
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::processCPUms();
        store.setSearchQuery("lisb");
        benchmark::DoNotOptimize(store.visibleRowCount());
        cpu += bench::processCPUms() - before;
        state.PauseTiming();
        store.setSearchQuery("");
        state.ResumeTiming();
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    while (store.sortSpec()) store.toggleSort(store.columnId(ordersCustomer));
}
BENCHMARK(BM_DistinctOrdersSearchWhileSorted)
    ->Arg(1'000'000)
    ->Arg(5'000'000)
    ->Arg(20'000'000)
    ->ArgNames({"rows"})
    ->Unit(benchmark::kMillisecond);

// The sort by the customer stays on; each iteration keeps the rows with a quantity (then removes the rule,
// untimed): the first time these rules are met for the rows.
void BM_OrdersFilterWhileSorted(benchmark::State& state) {
    auto& store = ordersStore();
    store.toggleSort(store.columnId(ordersCustomer));
    for (auto _ : state) {
        store.setFilterRules(
            {SheetFilterRule{"quantity", store.columnId(ordersQuantity), SheetFilterOperator::notEmpty, ""}});
        benchmark::DoNotOptimize(store.visibleRowCount());
        state.PauseTiming();
        store.setFilterRules({});
        store.updateCell(0, ordersQuantity, std::to_string(state.iterations()));
        state.ResumeTiming();
    }
    while (store.undo()) {}
    while (store.sortSpec()) store.toggleSort(store.columnId(ordersCustomer));
}
BENCHMARK(BM_OrdersFilterWhileSorted)->Unit(benchmark::kMillisecond);

}  // namespace
