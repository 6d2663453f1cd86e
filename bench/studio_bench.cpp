// The studio controller on the engine benchmarks' 1,000,000 × 11 sheet: the refresh, the pivot, how long
// starting a query or profiling run holds the GUI thread, a query through the controller against the engine
// called directly, opening the 79 MB CSV and exporting the view. Counters: "gui_stall_ms", the longest stretch
// the GUI thread did not get back to its event loop while the work ran; "rss_x_file", resident memory with the
// sheet open over the file's size; "extra_rss_mb", resident memory added while a query or profiling runs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchPlatform.h"
#include "BenchmarkSheet.h"
#include "PrivateHome.h"
#include "app/controller/SheetStudioViewModel.h"
#include "core/sql/SheetSQLEngine.h"
#include "support/ControllerInternals.h"

using namespace zuva;

namespace {

constexpr std::size_t sheetRows = 1000000;
constexpr const char* groupedQuery =
    "SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total FROM sheet GROUP BY city";

double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

using bench::BenchPlatform;

// Runs the event loop until the future finishes; returns the longest gap between two ticks of a 1 ms timer,
// in ms: how long the GUI thread was held at most. The loop sleeps between ticks, leaving the cores to the work.
// `onTick` runs at every tick.
double waitMeasuringStalls(const QFuture<void>& future, const std::function<void()>& onTick = {}) {
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        if (onTick) onTick();
        sinceTick.restart();
    });
    sinceTick.start();
    tick.start(1);
    watcher.setFuture(future);
    if (!future.isFinished()) loop.exec();
    return std::max(longest, sinceTick.nsecsElapsed() / 1e6);
}

std::unique_ptr<SheetStudioViewModel> loadedModel(std::shared_ptr<SheetStudioPlatform> platform = nullptr) {
    const auto& sheet = bench::benchmarkSheet(sheetRows);
    auto model = std::make_unique<SheetStudioViewModel>(nullptr, std::move(platform));
    LoadedSheetPayload payload;
    payload.columns = sheet.columns;
    payload.rows = sheet.rows;
    payload.metadata.title = "rows.csv";
    test::storeOf(*model).load(std::move(payload));
    test::syncFromStore(*model);
    return model;
}

const std::filesystem::path& benchmarkCSV() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "zuvatable-studio-bench.csv";
        std::ofstream(file, std::ios::binary) << bench::benchmarkSheet(sheetRows).csv;
        return file;
    }();
    return path;
}

void BM_SyncStateFromStore(benchmark::State& state) {
    auto model = loadedModel();
    model->setSelectedColumn(model->store().columnId(5));
    for (auto _ : state) test::syncFromStore(*model);
}
BENCHMARK(BM_SyncStateFromStore)->Unit(benchmark::kMillisecond);

// From the request until the pivot is shown; it runs on a worker, so the stall is what the GUI thread pays.
void BM_ComputePivotNow(benchmark::State& state) {
    auto model = loadedModel();
    double stall = 0;
    for (auto _ : state) {
        // Another group each time, so no request joins one still running.
        const int group = static_cast<int>(state.iterations() % 2) == 0 ? 3 : 1;
        model->perform(studioCommand::choosePivot(
            {model->store().columnId(group), model->store().columnId(4), SheetAggregateKind::sum, 20}));
        stall = std::max(stall, waitMeasuringStalls(model->perform({SheetStudioCommandKind::computePivot})));
    }
    state.counters["gui_stall_ms"] = stall;
}
BENCHMARK(BM_ComputePivotNow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of a query run the GUI thread waits for: taking the copies and starting the worker.
void BM_StartQuery(benchmark::State& state) {
    auto model = loadedModel();
    model->setSQLText("SELECT COUNT(*) FROM sheet");
    double extraMB = 0;
    for (auto _ : state) {
        const double before = residentMB();
        QFuture<void> run = model->perform({SheetStudioCommandKind::runQuery});
        state.PauseTiming();
        extraMB = std::max(extraMB, residentMB() - before);
        waitMeasuringStalls(run);
        state.ResumeTiming();
    }
    state.counters["extra_rss_mb"] = extraMB;
}
BENCHMARK(BM_StartQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartProfiling(benchmark::State& state) {
    auto model = loadedModel();
    for (auto _ : state) {
        QFuture<void> run = model->perform({SheetStudioCommandKind::profileColumns});
        state.PauseTiming();
        waitMeasuringStalls(run);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartProfiling)->Unit(benchmark::kMillisecond)->Iterations(3);

// A GROUP BY from the click to its result on the GUI thread: the first query on a sheet just loaded, then the
// next ones on the unchanged sheet. Counters: "first_ms", "next_ms" (the median of the next ones),
// "gui_stall_ms", and "extra_rss_mb", the most that resident memory grew while a query ran (a copy of the
// rows would show there).
void BM_QueryThroughController(benchmark::State& state) {
    auto model = loadedModel();
    model->setSQLText(groupedQuery);
    double stall = 0, extraMB = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const double before = residentMB();
        double peak = before;
        QElapsedTimer clock;
        clock.start();
        stall = std::max(stall, waitMeasuringStalls(model->perform({SheetStudioCommandKind::runQuery}),
                                                    [&] { peak = std::max(peak, residentMB()); }));
        times.push_back(clock.nsecsElapsed() / 1e6);
        extraMB = std::max(extraMB, std::max(peak, residentMB()) - before);
        if (model->query().errorText || !model->query().result) state.SkipWithError("the query failed");
    }
    state.counters["first_ms"] = times.front();
    std::vector<double> next(times.begin() + 1, times.end());
    std::sort(next.begin(), next.end());
    state.counters["next_ms"] = next.empty() ? 0 : next[next.size() / 2];
    state.counters["gui_stall_ms"] = stall;
    state.counters["extra_rss_mb"] = extraMB;
}
BENCHMARK(BM_QueryThroughController)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Argument 0 reads the rows in place, 1 copies them into a table first (the way every query once went).
void BM_QueryEngineDirect(benchmark::State& state) {
    const auto& sheet = bench::benchmarkSheet(sheetRows);
    const bool copying = state.range(0) != 0;
    const SheetSQLEngine engine(copying ? SheetSQLEngine::Strategy::copying : SheetSQLEngine::Strategy::automatic);
    state.SetLabel(copying ? "copying" : "in place");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine.execute(groupedQuery, sheet.columns, sheet.rows, SheetStudioViewModel::sqlResultCap));
}
BENCHMARK(BM_QueryEngineDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// From the call to isLoadingFile false: read, load, refresh, pivot, toast.
void BM_OpenFile(benchmark::State& state) {
    const auto& file = benchmarkCSV();
    double stall = 0, ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<SheetStudioViewModel>();
        const double before = residentMB();
        state.ResumeTiming();
        stall = std::max(stall, waitMeasuringStalls(model->perform(studioCommand::openFile(file))));
        state.PauseTiming();
        ratio = (residentMB() - before) / (std::filesystem::file_size(file) / 1048576.0);
        model.reset();
        state.ResumeTiming();
    }
    state.counters["gui_stall_ms"] = stall;
    state.counters["rss_x_file"] = ratio;
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ExportVisibleRowsCSV(benchmark::State& state) {
    auto platform = std::make_shared<BenchPlatform>();
    platform->saveTo = std::filesystem::temp_directory_path() / "zuvatable-studio-bench-export.csv";
    auto model = loadedModel(platform);
    model->perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
    double stall = 0;
    for (auto _ : state) stall = std::max(stall, waitMeasuringStalls(model->perform(studioCommand::exportView())));
    const auto bytes = std::filesystem::file_size(platform->saveTo);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["gui_stall_ms"] = stall;
    std::filesystem::remove(platform->saveTo);
}
BENCHMARK(BM_ExportVisibleRowsCSV)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench::usePrivateHome("studio");  // recent files and the live tile stay out of the user's folders
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(std::filesystem::temp_directory_path() / "zuvatable-studio-bench.csv");
    return 0;
}
