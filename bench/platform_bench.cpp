// Unicode and number helpers sit under every cell the engine trims, counts or reads as a number; the check of the
// collation keys runs once per process, beside the first open, on the way to the first sort of a text column.
#include "core/model/SheetHeapPolicy.h"
#include "kit/platform/ZuvaCollation.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace zuva;

namespace {

std::vector<std::string> sampleCells() {
    return {"  İstanbul  ", "12345.678", "Çağrı Öztürk", "true", "2026-12-12", "e\u0301tude", "  ", "ASCII only text"};
}

void BM_Trimmed(benchmark::State& state) {
    const auto cells = sampleCells();
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const auto& cell : cells) {
            benchmark::DoNotOptimize(ZuvaUnicode::trimmedView(cell));
            bytes += cell.size();
        }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Trimmed);

void BM_GraphemeCount(benchmark::State& state) {
    const auto cells = sampleCells();
    for (auto _ : state)
        for (const auto& cell : cells) benchmark::DoNotOptimize(ZuvaUnicode::graphemeCount(cell));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cells.size()));
}
BENCHMARK(BM_GraphemeCount);

void BM_ParseDouble(benchmark::State& state) {
    const std::vector<std::string> cells = {"12345.678", "-0.5", "1e-05", "abc", "42"};
    for (auto _ : state)
        for (const auto& cell : cells) benchmark::DoNotOptimize(ZuvaNumbers::parseDouble(cell));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cells.size()));
}
BENCHMARK(BM_ParseDouble);

void BM_Lowercased(benchmark::State& state) {
    const auto cells = sampleCells();
    for (auto _ : state)
        for (const auto& cell : cells) benchmark::DoNotOptimize(ZuvaUnicode::lowercased(cell));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cells.size()));
}
BENCHMARK(BM_Lowercased);

// The check the keys of the sheet's collator pass once made: every text of two printable characters, and each letter
// the keys weigh beside the others. Under the studio's heap policy, as there: a block of a megabyte or more is
// mapped afresh, its pages written for the first time, each time.
void BM_CollationKeysCheck(benchmark::State& state) {
    SheetHeapPolicy::apply();
    const std::unique_ptr<icu::Collator> collator = ZuvaCollation::ignoringCase();
    UErrorCode status = U_ZERO_ERROR;
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    const auto keys = ZuvaCollation::AsciiSortKeys::of(*collator);
    if (!keys) {
        state.SkipWithError("no keys for this locale's collator");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(keys->agreeWith(*collator));
}
BENCHMARK(BM_CollationKeysCheck)->Unit(benchmark::kMillisecond);

}  // namespace
