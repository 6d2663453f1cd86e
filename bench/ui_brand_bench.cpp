// Emblem rendering: every emblem at 128 px in both tones, and a cache hit.
#include <benchmark/benchmark.h>

#include "kit-ui/brand/ZuvaEmblemRenderer.h"

namespace {

using namespace zuva;

// Times the renderer's bitmap call for every app identity, first in the default tone and then in a
// flat light one, and separately a repeated image request with fixed arguments.
void BM_AllEmblems128BothTones(benchmark::State& state) {
    const ZuvaEmblemTone flat = ZuvaEmblemTone::flatLight(QColor(0x2B, 0x35, 0x89), QColor(0xFF, 0x6B, 0x9D));
    for (auto _ : state)
        for (const ZuvaAppIdentity app : allCases<ZuvaAppIdentity>()) {
            benchmark::DoNotOptimize(ZuvaEmblemRenderer::bitmap(app, 128));
            benchmark::DoNotOptimize(ZuvaEmblemRenderer::bitmap(app, 128, flat));
        }
}
BENCHMARK(BM_AllEmblems128BothTones)->Unit(benchmark::kMillisecond);

void BM_CacheHit(benchmark::State& state) {
    // Makes the request once untimed, so that the first timed call is already a repeat.
    ZuvaEmblemRenderer::image(ZuvaAppIdentity::zuvaTable, 22, 2, false);
    for (auto _ : state) benchmark::DoNotOptimize(ZuvaEmblemRenderer::image(ZuvaAppIdentity::zuvaTable, 22, 2, false));
}
BENCHMARK(BM_CacheHit);

}  // namespace
