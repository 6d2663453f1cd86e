// Throughput of the process runner and cost of the logger's redaction step.
#include <benchmark/benchmark.h>

#include <string>

#include "kit/format/ZuvaByteFormatter.h"
#include "kit/logging/ZuvaAppLogger.h"
#include "kit/process/ZuvaProcessRunner.h"

namespace {

// A whole worksheet-sized output captured in full, as the readers ask for it.
void BM_RunnerFullOutput(benchmark::State& state) {
    // head takes its byte count as text; the same argument gives the rate below, so the bytes
    // written and the bytes counted stay in step.
    const std::string bytes = std::to_string(state.range(0));
    for (auto _ : state) {
        // The closing true is what sets this run apart from BM_RunnerTailOutput, which leaves the
        // last three arguments to their defaults.
        auto result =
            zuva::ZuvaProcessRunner::run("/usr/bin/head", {"-c", bytes, "/dev/zero"}, std::nullopt, std::nullopt, true);
        benchmark::DoNotOptimize(result.stdout.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunnerFullOutput)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond);

// The same output held to its tail.
void BM_RunnerTailOutput(benchmark::State& state) {
    const std::string bytes = std::to_string(state.range(0));
    for (auto _ : state) {
        auto result = zuva::ZuvaProcessRunner::run("/usr/bin/head", {"-c", bytes, "/dev/zero"});
        benchmark::DoNotOptimize(result.stdout.data());
    }
    // The rate counts the bytes head is asked to write, not the shorter tail that the result
    // holds.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunnerTailOutput)->Arg(50 << 20)->Unit(benchmark::kMillisecond);

// Start-up cost of one short run.
void BM_RunnerTrue(benchmark::State& state) {
    // The program does nothing and prints nothing, so what is left to time is starting it and
    // collecting its exit code.
    for (auto _ : state) benchmark::DoNotOptimize(zuva::ZuvaProcessRunner::run("/bin/true", {}).exitCode);
}
BENCHMARK(BM_RunnerTrue)->Unit(benchmark::kMicrosecond);

void BM_RedactSecrets(benchmark::State& state) {
    const std::string message =
        "Request failed: Authorization: Bearer abcdefghijklmnop, {\"token\":\"xyz\"} password=hunter2 while "
        "opening /home/user/data/sales.csv with 12 columns";
    for (auto _ : state) benchmark::DoNotOptimize(zuva::ZuvaAppLogger::redactSecrets(message));
}
BENCHMARK(BM_RedactSecrets);

void BM_FormatBytes(benchmark::State& state) {
    std::int64_t value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zuva::ZuvaByteFormatter::format(value));
        // Steps through sizes of many magnitudes: 1, 7, 49 and so on, first wrapping at the
        // eighteenth step. The modulus shares no factor with 7, so the value never becomes 0, and
        // the product stays below 7.1e15, well inside 64 bits.
        value = value * 7 % 1000000000000007;
    }
}
BENCHMARK(BM_FormatBytes);

}  // namespace
