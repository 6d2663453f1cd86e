#pragma once
// Cases of 20M rows take minutes and about 5 GB at peak: they run only when ZUVA_BENCH_TWENTY_MILLION is set.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>

namespace zuva::bench {

// Whether a case of `rowCount` rows is skipped for its size (reported as such).
inline bool skipsTwentyMillion(benchmark::State& state, std::size_t rowCount) {
    if (rowCount <= 5'000'000 || std::getenv("ZUVA_BENCH_TWENTY_MILLION")) return false;
    state.SkipWithError("set ZUVA_BENCH_TWENTY_MILLION=1 for 20M rows (about 1.7 GB of text, 5 GB at peak)");
    return true;
}

}  // namespace zuva::bench
