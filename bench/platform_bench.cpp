// Unicode and number helpers sit under every cell the engine trims, counts or reads as a number.
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

#include <benchmark/benchmark.h>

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

}  // namespace
