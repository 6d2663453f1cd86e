// Decoding speed of a compressed language pack, counted in bytes of output.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "kit/lzfse/ZuvaLZFSEDecoder.h"
#include "kit/platform/ZuvaBundle.h"

namespace {

std::string readFixture(const std::string& name) {
    // Fixtures are looked up from the parent of the resources folder, so the path does not hang on
    // the directory the benchmark is started from.
    const std::filesystem::path path =
        zuva::ZuvaBundle::sourceResourcesFolder().parent_path() / "tests" / "fixtures" / "lzfse" / name;
    std::ifstream stream(path, std::ios::binary);
    // A missing fixture throws here, before the timing loop starts, so a benchmark never measures
    // the decoding of an empty text.
    if (!stream) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void decodePack(benchmark::State& state, const std::string& name) {
    const std::string compressed = readFixture(name);
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        const std::string output = zuva::ZuvaLZFSEDecoder::decode(compressed, 4 * 1024 * 1024);
        // Each pass decodes the same input, so the size of the last output times the passes gives
        // the total: 10 passes of 150,000 bytes count as 1,500,000.
        outputBytes = output.size();
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * outputBytes));
}

}  // namespace

BENCHMARK_CAPTURE(decodePack, turkishJapanese153KB, std::string("tr-ja.json.lzfse"));
BENCHMARK_CAPTURE(decodePack, german19KB, std::string("de.json.lzfse"));
BENCHMARK_CAPTURE(decodePack, lzvnGerman4KB, std::string("lzvn-ops.json.lzfse"));
