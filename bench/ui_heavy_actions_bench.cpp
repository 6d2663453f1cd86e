// The whole studio (controller, window, real grid, offscreen) through a session of heavy actions on a
// 1,000,000 × 11 CSV whose first column is text with a million distinct values; from the sort on, a sort and a
// filter stay active, since those are the costly cases. A second session keeps the search as well, so the heavy
// actions meet a sort, a search and a filter at once. Per action five counters: "<action>.stallMs", the
// longest gap between two ticks of a 5 ms heartbeat timer on the GUI thread (how long the window froze at
// most), "<action>.stallCPUMs", the GUI thread's processor time within that gap (much less than the gap: the
// thread was waiting for a processor on a loaded machine), "<action>.totalMs", from the action until its result
// is shown, "<action>.guiCPUMs", the GUI thread's processor time over the action, and "<action>.peakMB", the
// highest resident memory during it. Beside them the process's CPU
// time over the session, the load average before and after (the machine may be shared), the peak resident memory over
// the file's size, and the resident memory after the close over the one before the open.
#include <QApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "BenchPlatform.h"
#include "RowsCSVGenerator.h"
#include "StudioBenchmarkMain.h"
#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/grid/VirtualizedSheetTableView.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetModeSwitcher.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {
namespace {

constexpr std::size_t sheetRows = 1'000'000;
constexpr int heartbeatMs = 5;
constexpr const char* groupedQuery =
    "SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total FROM sheet GROUP BY city";

std::string statusField(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "0";
}

double residentMB() {
    return std::stod(statusField("VmRSS")) / 1024.0;
}
double peakResidentMB() {
    return std::stod(statusField("VmHWM")) / 1024.0;
}

double processCPUms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The calling thread's processor time.
double threadCPUms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The generated rows with a text key of its own before each record's id ("K<id>-q"): a first column of a
// million distinct texts. Quoted notes may hold line breaks, so records are found outside quotes.
std::string sheetCSV() {
    const std::string plain = bench::generateRowsCSV(sheetRows);
    std::string out;
    out.reserve(plain.size() + sheetRows * 4);
    const std::size_t headerEnd = plain.find('\n') + 1;
    out.append("key,").append(plain, 0, headerEnd);
    bool quoted = false, recordStart = true;
    for (std::size_t i = headerEnd; i < plain.size(); ++i) {
        const char c = plain[i];
        if (recordStart) {
            const std::size_t idEnd = plain.find(',', i);
            out.append("K").append(plain, i, idEnd - i).append("-q,");
            recordStart = false;
        }
        out += c;
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted) recordStart = i + 1 < plain.size();
    }
    return out;
}

// Files of this run's own (named by the process), so runs at the same time never remove each other's.
std::filesystem::path temporaryPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("zuvatable-heavy-actions-bench-" + std::to_string(::getpid()) + "-" + name);
}

const std::filesystem::path& sheetFile() {
    static const std::filesystem::path file = [] {
        const auto path = temporaryPath("sheet.csv");
        std::ofstream(path, std::ios::binary) << sheetCSV();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(temporaryPath("sheet.csv"), ignored);
        });
        return path;
    }();
    return file;
}

struct Session {
    benchmark::State& state;
    std::shared_ptr<bench::BenchPlatform> platform = std::make_shared<bench::BenchPlatform>();
    SheetStudioViewModel model{nullptr, platform};
    SheetStudioWindowController window{model, &ZuvaUserDefaults::standard()};
    double peakMB = 0;  // the highest resident memory over the actions measured

    bool busy() const {
        return model.isLoadingFile() || model.isWorking() || model.isProfiling() || model.isRunningSQL() ||
               SheetProjectionRunner::of(const_cast<SheetStudioViewModel&>(model)).isBusy();
    }

    // Starts the action, then runs the event loop until its future has finished and nothing runs any more.
    void measure(const std::string& name, const std::function<QFuture<void>()>& action) {
        QElapsedTimer total, sinceTick;
        double longest = 0, longestCPU = 0;
        const double cpuAtStart = threadCPUms();
        double cpuAtTick = cpuAtStart;
        // A stall the GUI thread spent mostly off the processor is the machine's load, not the studio's work.
        const auto tick = [&] {
            const double gap = sinceTick.nsecsElapsed() / 1e6, cpu = threadCPUms();
            if (gap > longest) {
                longest = gap;
                longestCPU = cpu - cpuAtTick;
            }
            cpuAtTick = cpu;
            sinceTick.restart();
        };
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, tick);
        heartbeat.start(heartbeatMs);
        std::ofstream("/proc/self/clear_refs") << "5";  // the action's own peak
        total.start();
        sinceTick.start();
        const QFuture<void> done = action();
        while (!done.isFinished() || busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, heartbeatMs);
        window.window()->repaint();  // the result on screen
        tick();
        state.counters[name + ".stallMs"] = longest;
        state.counters[name + ".stallCPUMs"] = longestCPU;
        state.counters[name + ".totalMs"] = total.nsecsElapsed() / 1e6;
        state.counters[name + ".guiCPUMs"] = threadCPUms() - cpuAtStart;
        const double peak = peakResidentMB();
        state.counters[name + ".peakMB"] = peak;
        peakMB = std::max(peakMB, peak);
    }

    QFuture<void> now(const std::function<void()>& action) {
        action();
        return QtFuture::makeReadyFuture();
    }
    VirtualizedSheetTableView& table() const { return *window.view()->findChild<VirtualizedSheetTableView*>(); }
    QFuture<void> pivotWith(const std::function<void(SheetPivotSpec&)>& change) {
        SheetPivotSpec spec = model.pivotSpec();
        change(spec);
        model.setPivotSpec(spec);
        return model.computePivotNow();
    }
};

enum class Search { cleared, kept };

void runHeavyActions(benchmark::State& state, Search search) {
    const auto& file = sheetFile();
    const double fileMB = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    const auto exports = temporaryPath("exports");
    std::filesystem::create_directories(exports);
    for (auto _ : state) {
        Session s{state};
        s.window.show();
        QCoreApplication::processEvents();
        const double freshMB = residentMB();
        const double loadBefore = loadAverage(), cpuBefore = processCPUms();
        SheetStudioViewModel& m = s.model;
        SheetProjectionRunner& runner = SheetProjectionRunner::of(m);

        s.measure("open", [&] { return m.openFile(file); });
        if (m.totalRowCount() != sheetRows) state.SkipWithError("the sheet did not open whole");
        s.measure("scrollToEnd", [&] { return s.now([&] { s.table().scrollToBottom(); }); });
        s.measure("sort", [&] { return runner.toggleSort(0); });
        s.measure("search", [&] { return runner.setSearchText("Ankara"); });
        if (search == Search::cleared) s.measure("clearSearch", [&] { return runner.setSearchText({}); });
        s.measure("addFilter", [&] {
            m.setNewFilterColumnIndex(6);  // quantity
            m.setNewFilterOp(SheetFilterOperator::greaterThan);
            m.setNewFilterValue("25");
            return m.addFilterRule();
        });
        s.measure("switchToPivot", [&] {
            SheetModeSwitcher::choose(m, SheetWorkspaceMode::pivot);
            return m.computePivotNow();  // joins the switch's pivot
        });
        s.measure("pivotGroupBy", [&] { return s.pivotWith([](SheetPivotSpec& p) { p.groupByColumnIndex = 4; }); });
        s.measure("pivotAggregate",
                  [&] { return s.pivotWith([](SheetPivotSpec& p) { p.aggregate = SheetAggregateKind::average; }); });
        s.measure("pivotValueColumn", [&] { return s.pivotWith([](SheetPivotSpec& p) { p.valueColumnIndex = 6; }); });
        s.measure("switchToProfileAndClean", [&] {
            SheetModeSwitcher::choose(m, SheetWorkspaceMode::clean);
            return m.runColumnProfiling();  // joins the switch's run
        });
        s.measure("trim", [&] { return m.applyTrimWhitespace(); });
        s.measure("regexReplace", [&] {
            m.setRegexPattern("İ");
            m.setRegexReplacement("I");
            return m.applyRegexReplace();
        });
        s.measure("undoStep", [&] { return m.undoEdit(); });
        s.measure("redoStep", [&] { return m.redoEdit(); });
        m.setWorkspaceMode(SheetWorkspaceMode::grid);
        s.measure("editCell", [&] { return s.now([&] { s.table().onCommitCellEdit(0, 2, "edited"); }); });
        s.measure("undoEdit", [&] { return m.undoEdit(); });
        m.setWorkspaceMode(SheetWorkspaceMode::sql);
        m.setSQLText(groupedQuery);
        s.measure("sql1", [&] { return m.runSQLQuery(); });
        s.measure("sql2", [&] { return m.runSQLQuery(); });
        s.measure("promote", [&] { return m.promoteSQLResultToSheet(); });
        s.measure("undoPromotion", [&] { return m.undoEdit(); });
        for (const auto& [name, format, extension] : {std::tuple{"exportCSV", SheetExportFormat::csvComma, "csv"},
                                                      std::tuple{"exportJSON", SheetExportFormat::json, "json"}}) {
            s.platform->saveTo = exports / (std::string("view.") + extension);
            m.setExportFormat(format);
            s.measure(name, [&] { return m.exportActiveView(); });
        }
        // The sheet has unsaved edits: the user answers the question with Discard.
        m.onUnsavedEditsQuestion = [](const std::function<void(SheetUnsavedEditsAnswer)>& reply) {
            reply(SheetUnsavedEditsAnswer::discard);
        };
        s.measure("close", [&] { return s.now([&] { m.closeActiveDocument(); }); });
        if (m.totalRowCount() != 0) state.SkipWithError("the sheet did not close");
        // Freed memory goes back on a worker: give it a moment.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

        state.counters["session.cpuMs"] = processCPUms() - cpuBefore;
        state.counters["loadAvg.before"] = loadBefore;
        state.counters["loadAvg.after"] = loadAverage();
        state.counters["fileMB"] = fileMB;
        state.counters["rss.freshMB"] = freshMB;
        state.counters["rss.peakOverFile"] = s.peakMB / fileMB;
        state.counters["rss.afterCloseMB"] = residentMB();
        state.counters["rss.afterCloseOverFresh"] = residentMB() / freshMB;
    }
    std::filesystem::remove_all(exports);
}
void BM_HeavyActionsOnAMillionRows(benchmark::State& state) {
    runHeavyActions(state, Search::cleared);
}
void BM_HeavyActionsWithSortSearchAndFilter(benchmark::State& state) {
    runHeavyActions(state, Search::kept);
}
BENCHMARK(BM_HeavyActionsOnAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_HeavyActionsWithSortSearchAndFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace zuva

int main(int argc, char** argv) {
    return zuva::bench::runStudioBenchmarks(argc, argv, "heavy-actions");
}
