// Delimited text: the parser alone, the parser filling rows, and the whole read of a file, in parts on every core
// and in one pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "bench/RowsCSVGenerator.h"
#include "core/read/DelimitedParser.h"
#include "core/read/DialectDetector.h"
#include "core/read/TabularFileReader.h"

namespace {

// Builds the million rows (about 79 MB) on the first call and hands every later caller the same
// string. The benchmarks call it before their loops, so generating is not timed.
const std::string& sampleText() {
    static const std::string text = zuva::bench::generateRowsCSV(1000000);
    return text;
}

// The sample written to a temporary file, removed when the program ends.
struct SampleFile {
    // The process id in the name keeps two runs at the same time from writing over each other's
    // file.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zuva-rows-" + std::to_string(::getpid()) + ".csv");
    // The stream is a temporary, so the text is flushed and the file closed before any benchmark
    // reads it.
    SampleFile() { std::ofstream(path, std::ios::binary) << sampleText(); }
    ~SampleFile() { std::filesystem::remove(path); }
};

const std::filesystem::path& sampleFile() {
    static const SampleFile file;
    return file.path;
}

// Stores nothing, so the time measured is the parser's own; the byte sum gives the loop a result
// that depends on every field.
struct CountingSink {
    std::size_t fields = 0, bytes = 0, records = 0;
    void field(std::string_view text) {
        ++fields;
        bytes += text.size();
    }
    void endRecord(std::size_t) { ++records; }
};

struct RowsSink {
    // The width must match the 11 columns that generateRowsCSV writes.
    zuva::SheetRowsBuilder builder{11};
    void field(std::string_view text) { builder.appendCell(text); }
    void endRecord(std::size_t) { builder.endRow(); }
};

void parserAlone(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state) {
        CountingSink sink;
        zuva::DelimitedParser(text, ',').parse(sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parserAlone)->Unit(benchmark::kMillisecond);

void parserIntoRows(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state) {
        RowsSink sink;
        zuva::DelimitedParser(text, ',').parse(sink);
        // Finishing the builder is inside the loop, so its cost counts as part of filling the
        // rows.
        benchmark::DoNotOptimize(sink.builder.finish().rowCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parserIntoRows)->Unit(benchmark::kMillisecond);

// The Turkish names and cities put multi-byte sequences among the ASCII, so the check meets both.
void utf8Check(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(zuva::DialectDetector::decodedView(text, zuva::SheetEncodingKind::utf8));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(utf8Check)->Unit(benchmark::kMillisecond);

void wholeRead(benchmark::State& state) {
    const auto& path = sampleFile();
    for (auto _ : state) {
        const auto payload = zuva::TabularFileReader().readFile(path);
        benchmark::DoNotOptimize(payload.rows.rowCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sampleText().size()));
}
// Wall time, because CPU time is by default the main thread's alone and would miss work done on
// other threads.
BENCHMARK(wholeRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void wholeReadInOnePass(benchmark::State& state) {
    const auto& path = sampleFile();
    // The largest possible size keeps the reader from splitting the file, which leaves wholeRead
    // as the comparison for what reading in parts gains.
    const zuva::TabularFileReader reader(std::numeric_limits<std::size_t>::max());
    for (auto _ : state) {
        const auto payload = reader.readFile(path);
        benchmark::DoNotOptimize(payload.rows.rowCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sampleText().size()));
}
BENCHMARK(wholeReadInOnePass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
