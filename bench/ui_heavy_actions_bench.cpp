// The whole studio (controller, window, real grid, offscreen) through sessions of heavy actions on a million
// rows of 11 columns. Two sessions run over a sheet whose first column is text with a million distinct values;
// from the sort on, a sort and a filter stay active, since those are the costly cases, and the second keeps the
// search as well, so the heavy actions meet a sort, a search and a filter at once. The third is a user's session
// over an orders export (a sort by the customer that a regex later rewrites, padded cities that the trim
// changes, a filter that keeps most rows, the pivot and profiles before the query), at one and at five million rows,
// also over orders whose customers nearly all differ, with the rows as made, opened by a block of default rows, or
// sorted by their date (memory must not depend on the order of the rows).
// After each session a table gives per action the time until its result is shown and the longest stall of the GUI
// thread. Per action eight counters:
// "<action>.stallMs", the longest gap between two ticks of a 5 ms heartbeat timer on the GUI thread (how long
// the window froze at most), "<action>.stallCPUMs", the GUI thread's processor time within that gap (much less
// than the gap: the thread was waiting), "<action>.stallQueuedMs", the time within that gap the GUI thread was ready
// to run but waited for a processor (the machine's load; the rest of the gap off the processor it was blocked, on
// a lock or a wait), "<action>.busiestGapCPUMs", the most
// processor time the GUI thread took between two ticks (how long its own work held the window, whatever the
// machine's load), "<action>.totalMs", from the action until its result is shown, "<action>.guiCPUMs", the GUI
// thread's processor time over the action,
// "<action>.peakMB", the highest resident memory during it, and "<action>.rssMB", the resident memory once it is
// done. Beside them the process's CPU time over the session, the load average before and after (the machine may
// be shared), the peak resident memory over the file's size, and the resident memory after the close over the
// one before the open. The generated files live in a temporary folder removed at exit, or, when
// ZUVA_BENCH_FILES names a folder, are kept there (and reused by later runs), so that another program can do the same
// work on the same file (bench/studio_vs_duckdb.sh).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFuture>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

#include "BenchPlatform.h"
#include "ProcessCPU.h"
#include "RowsCSVGenerator.h"
#include "StudioBenchmarkMain.h"
#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/grid/VirtualizedSheetTableView.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetModeSwitcher.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/ControllerInternals.h"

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

// The calling thread's processor time.
double threadCPUms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The calling thread's time spent ready to run but waiting for a processor (the scheduler's run delay); 0 where
// the kernel keeps no such count.
double threadQueuedMs() {
    std::ifstream stats("/proc/thread-self/schedstat");
    unsigned long long running = 0, waiting = 0;
    stats >> running >> waiting;
    return static_cast<double>(waiting) / 1e6;
}

// CLOCK_MONOTONIC in seconds, the clock `perf record -k mono` stamps its samples with.
double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// With ZUVA_BENCH_STALL_LOG set, every gap of the heartbeat over 40 ms (or with over 10 ms of the GUI thread's
// processor time) is written to the standard error with its action, start and end on CLOCK_MONOTONIC, so that a profile
// of the GUI thread can be cut to the stalls; and so is every action, so that a profile can be cut to one.
const bool stallLog = std::getenv("ZUVA_BENCH_STALL_LOG") != nullptr;
constexpr double stallLogMs = 40, stallLogCPUMs = 10;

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

// The folder where generated files are kept, when one is named.
const char* keptFilesFolder() {
    const char* folder = std::getenv("ZUVA_BENCH_FILES");
    return folder && *folder ? folder : nullptr;
}

// A generated file: this run's own, removed at exit, or kept in the named folder and made only when missing.
struct GeneratedFile {
    bool kept = keptFilesFolder() != nullptr;
    std::filesystem::path path;
    GeneratedFile(const std::string& name, const std::function<std::string()>& text)
        : path(kept ? std::filesystem::path(keptFilesFolder()) / name : temporaryPath(name)) {
        if (kept && std::filesystem::exists(path)) return;
        if (kept) std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text();
    }
    ~GeneratedFile() {
        std::error_code ignored;
        if (!kept) std::filesystem::remove(path, ignored);
    }
};

const std::filesystem::path& sheetFile() {
    static const GeneratedFile file("sheet.csv", sheetCSV);
    return file.path;
}

template <std::size_t rows, bool numberedCustomers = false, bench::OrdersOrder order = bench::OrdersOrder::asMade>
const std::filesystem::path& ordersFile() {
    constexpr const char* name = order == bench::OrdersOrder::defaultsFirst ? "defaults-first-orders-"
                                 : order == bench::OrdersOrder::byDate      ? "dated-orders-"
                                 : numberedCustomers                        ? "distinct-orders-"
                                                                            : "orders-";
    static const GeneratedFile file(std::string(name) + std::to_string(rows) + ".csv",
                                    [] { return bench::generateOrdersCSV(rows, numberedCustomers, order); });
    return file.path;
}

struct Session {
    benchmark::State& state;
    std::shared_ptr<bench::BenchPlatform> platform = std::make_shared<bench::BenchPlatform>();
    SheetStudioViewModel model{nullptr, platform};
    SheetStudioWindowController window{model, &ZuvaUserDefaults::standard()};
    double peakMB = 0;                   // the highest resident memory over the actions measured
    std::vector<std::string> actions{};  // measured, in order
    std::size_t rowsOpened = 0;
    double freshMB = 0, loadBefore = 0, cpuBefore = 0;

    // The window shown, before the open.
    void start() {
        window.show();
        QCoreApplication::processEvents();
        freshMB = residentMB();
        loadBefore = bench::loadAverage();
        cpuBefore = bench::processCPUms();
    }

    bool busy() const {
        return model.openInFlight().isLoading() || model.isWorking() || model.session().isProfiling ||
               model.session().isRunningSQL || test::runnerOf(const_cast<SheetStudioViewModel&>(model)).isBusy();
    }

    // Starts the action, then runs the event loop until its future has finished and nothing runs any more.
    void measure(const std::string& name, const std::function<QFuture<void>()>& action) {
        QElapsedTimer total, sinceTick;
        double longest = 0, longestCPU = 0, longestQueued = 0, busiestCPU = 0;
        const double cpuAtStart = threadCPUms();
        double cpuAtTick = cpuAtStart, queuedAtTick = threadQueuedMs();
        // A stall the GUI thread spent mostly off the processor is the machine's load, not the studio's work.
        const auto tick = [&] {
            const double gap = sinceTick.nsecsElapsed() / 1e6, cpu = threadCPUms(), queued = threadQueuedMs();
            if (stallLog && (gap > stallLogMs || cpu - cpuAtTick > stallLogCPUMs))
                std::fprintf(stderr, "stall %s %.6f %.6f gap %.1f cpu %.1f queued %.1f\n", name.c_str(),
                             monotonicSeconds() - gap / 1e3, monotonicSeconds(), gap, cpu - cpuAtTick,
                             queued - queuedAtTick);
            if (gap > longest) {
                longest = gap;
                longestCPU = cpu - cpuAtTick;
                longestQueued = queued - queuedAtTick;
            }
            busiestCPU = std::max(busiestCPU, cpu - cpuAtTick);
            cpuAtTick = cpu;
            queuedAtTick = queued;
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
        // Waits for events (the heartbeat wakes it at least every 5 ms) instead of spinning, which would take a
        // processor from the workers and count as the GUI thread's work.
        while (!done.isFinished() || busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        window.window()->repaint();  // the result on screen
        tick();
        if (stallLog)
            std::fprintf(stderr, "action %s %.6f %.6f\n", name.c_str(), monotonicSeconds() - total.nsecsElapsed() / 1e9,
                         monotonicSeconds());
        actions.push_back(name);
        state.counters[name + ".stallMs"] = longest;
        state.counters[name + ".stallCPUMs"] = longestCPU;
        state.counters[name + ".stallQueuedMs"] = longestQueued;
        state.counters[name + ".busiestGapCPUMs"] = busiestCPU;
        state.counters[name + ".totalMs"] = total.nsecsElapsed() / 1e6;
        state.counters[name + ".guiCPUMs"] = threadCPUms() - cpuAtStart;
        const double peak = peakResidentMB();
        state.counters[name + ".peakMB"] = peak;
        state.counters[name + ".rssMB"] = residentMB();
        peakMB = std::max(peakMB, peak);
    }

    QFuture<void> now(const std::function<void()>& action) {
        action();
        return QtFuture::makeReadyFuture();
    }
    VirtualizedSheetTableView& table() const { return *window.view()->findChild<VirtualizedSheetTableView*>(); }
    QFuture<void> pivotWith(const std::function<void(SheetPivotChoice&)>& change) {
        SheetPivotChoice choice = model.session().pivotChoice;
        change(choice);
        model.perform(studioCommand::choosePivot(choice));
        return model.perform({SheetStudioCommandKind::computePivot});
    }

    // Exports the view as CSV and as JSON into `folder`, closes the document without saving, and reports the
    // session's figures over the file it opened.
    void exportCloseAndReport(const std::filesystem::path& folder, const std::filesystem::path& file) {
        SheetStudioViewModel& m = model;
        for (const auto& [name, format, extension] : {std::tuple{"exportCSV", SheetExportFormat::csvComma, "csv"},
                                                      std::tuple{"exportJSON", SheetExportFormat::json, "json"}}) {
            platform->saveTo = folder / (std::string("view.") + extension);
            m.perform(studioCommand::chooseExportFormat(format));
            measure(name, [&] { return m.perform(studioCommand::exportView()); });
        }
        // The sheet has unsaved edits: the user answers the question with Discard.
        m.onUnsavedEditsQuestion = [](const std::function<void(SheetUnsavedEditsAnswer)>& reply) {
            reply(SheetUnsavedEditsAnswer::discard);
        };
        measure("close", [&] { return now([&] { m.perform({SheetStudioCommandKind::closeSheet}); }); });
        if (m.shown().totalRowCount != 0) state.SkipWithError("the sheet did not close");
        // Freed memory goes back on a worker: give it a moment, the loop asleep between events (a loop of
        // processEvents with a time limit spins, taking a core from the worker and counting in the session's CPU).
        QEventLoop settle;
        QTimer::singleShot(1000, &settle, &QEventLoop::quit);
        settle.exec();

        const double fileMB = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
        state.counters["session.cpuMs"] = bench::processCPUms() - cpuBefore;
        state.counters["loadAvg.before"] = loadBefore;
        state.counters["loadAvg.after"] = bench::loadAverage();
        state.counters["fileMB"] = fileMB;
        state.counters["rss.freshMB"] = freshMB;
        state.counters["rss.peakOverFile"] = peakMB / fileMB;
        state.counters["rss.afterCloseMB"] = residentMB();
        state.counters["rss.afterCloseOverFresh"] = residentMB() / freshMB;
        printTable(file, fileMB);
    }

    // Per action, the time until its result was shown and the longest stall of the GUI thread with the part of it
    // the thread waited for a processor, on the standard error.
    void printTable(const std::filesystem::path& file, double fileMB) {
        std::fprintf(stderr,
                     "\n%s: %zu rows, %.0f MB; load average %.2f before, %.2f after; process CPU %.1f s; peak %.2f x "
                     "the file\n",
                     file.filename().c_str(), rowsOpened, fileMB, state.counters["loadAvg.before"].value,
                     state.counters["loadAvg.after"].value, state.counters["session.cpuMs"].value / 1e3,
                     state.counters["rss.peakOverFile"].value);
        std::fprintf(stderr, "%-26s %14s %12s %10s\n", "action", "rows shown ms", "stall ms", "queued ms");
        for (const std::string& action : actions)
            std::fprintf(stderr, "%-26s %14.1f %12.1f %10.1f\n", action.c_str(),
                         state.counters[action + ".totalMs"].value, state.counters[action + ".stallMs"].value,
                         state.counters[action + ".stallQueuedMs"].value);
        std::fflush(stderr);
    }
};

// What a session does: the same steps in the same order, over its own file and columns.
struct SessionPlan {
    const std::filesystem::path& (*file)() = nullptr;
    std::size_t rows = sheetRows;
    const char* exportsName = "";
    bool scrollToEnd = false;
    int sortColumn = 0;
    const char* search = "";
    bool clearSearch = true;
    struct {
        int column = 0;
        SheetFilterOperator op = SheetFilterOperator::contains;
        std::string value;
    } filter;
    int pivotGroupColumn = 0;
    std::optional<int> pivotValueColumn;
    int regexColumn = -1;  // every column
    const char* regexPattern = "";
    const char* regexReplacement = "";
    int editColumn = 0;
    const char* editText = "";
    const char* query = "";
};

void runSession(benchmark::State& state, const SessionPlan& plan) {
    const auto& file = plan.file();
    const auto exports = temporaryPath(plan.exportsName);
    std::filesystem::create_directories(exports);
    for (auto _ : state) {
        Session s{state};
        s.start();
        SheetStudioViewModel& m = s.model;
        SheetProjectionRunner& runner = test::runnerOf(m);

        s.measure("open", [&] { return m.perform(studioCommand::openFile(file)); });
        s.rowsOpened = m.shown().totalRowCount;
        if (s.rowsOpened != plan.rows) state.SkipWithError("the sheet did not open whole");
        if (plan.scrollToEnd) s.measure("scrollToEnd", [&] { return s.now([&] { s.table().scrollToBottom(); }); });
        s.measure("sort", [&] { return runner.toggleSort(m.store().columnId(plan.sortColumn)); });
        s.measure("search", [&] { return runner.setSearchText(plan.search); });
        if (plan.clearSearch) s.measure("clearSearch", [&] { return runner.setSearchText({}); });
        s.measure("addFilter", [&] {
            m.perform(studioCommand::chooseFilterColumn(m.store().columnId(plan.filter.column)));
            m.perform(studioCommand::chooseFilterOperator(plan.filter.op));
            m.setNewFilterValue(plan.filter.value);
            return m.perform({SheetStudioCommandKind::addFilterRule});
        });
        s.measure("switchToPivot", [&] {
            SheetModeSwitcher::choose(m, SheetWorkspaceMode::pivot);
            return m.perform({SheetStudioCommandKind::computePivot});  // joins the switch's pivot
        });
        s.measure("pivotGroupBy", [&] {
            return s.pivotWith([&](SheetPivotChoice& p) { p.groupBy = m.store().columnId(plan.pivotGroupColumn); });
        });
        s.measure("pivotAggregate",
                  [&] { return s.pivotWith([](SheetPivotChoice& p) { p.aggregate = SheetAggregateKind::average; }); });
        if (plan.pivotValueColumn)
            s.measure("pivotValueColumn", [&] {
                return s.pivotWith([&](SheetPivotChoice& p) { p.value = m.store().columnId(*plan.pivotValueColumn); });
            });
        s.measure("switchToProfileAndClean", [&] {
            SheetModeSwitcher::choose(m, SheetWorkspaceMode::clean);
            return m.perform({SheetStudioCommandKind::profileColumns});  // joins the switch's run
        });
        s.measure("trim", [&] { return m.perform({SheetStudioCommandKind::trimWhitespace}); });
        s.measure("regexReplace", [&] {
            m.setRegexPattern(plan.regexPattern);
            m.setRegexReplacement(plan.regexReplacement);
            m.perform(studioCommand::chooseRegexColumn(m.store().columnId(plan.regexColumn)));
            return m.perform({SheetStudioCommandKind::regexReplace});
        });
        s.measure("undoStep", [&] { return m.perform({SheetStudioCommandKind::undo}); });
        s.measure("redoStep", [&] { return m.perform({SheetStudioCommandKind::redo}); });
        s.measure("switchToGrid",
                  [&] { return s.now([&] { SheetModeSwitcher::choose(m, SheetWorkspaceMode::grid); }); });
        s.measure("editCell",
                  [&] { return s.now([&] { s.table().onCommitCellEdit(0, plan.editColumn, plan.editText); }); });
        s.measure("undoEdit", [&] { return m.perform({SheetStudioCommandKind::undo}); });
        s.measure("switchToSQL", [&] { return s.now([&] { SheetModeSwitcher::choose(m, SheetWorkspaceMode::sql); }); });
        m.setSQLText(plan.query);
        s.measure("sql1", [&] { return m.perform({SheetStudioCommandKind::runQuery}); });
        s.measure("sql2", [&] { return m.perform({SheetStudioCommandKind::runQuery}); });
        s.measure("promote", [&] { return m.perform({SheetStudioCommandKind::promoteQueryResult}); });
        s.measure("undoPromotion", [&] { return m.perform({SheetStudioCommandKind::undo}); });
        s.exportCloseAndReport(exports, file);
    }
    std::filesystem::remove_all(exports);
}

SessionPlan heavyActions(bool clearSearch) {
    SessionPlan plan;
    plan.file = sheetFile;
    plan.exportsName = "exports";
    plan.scrollToEnd = true;
    plan.search = "Ankara";
    plan.clearSearch = clearSearch;
    plan.filter = {6, SheetFilterOperator::greaterThan, "25"};  // quantity
    plan.pivotGroupColumn = 4;
    plan.pivotValueColumn = 6;
    plan.regexPattern = "İ";
    plan.regexReplacement = "I";
    plan.editColumn = 2;
    plan.editText = "edited";
    plan.query = groupedQuery;
    return plan;
}
void BM_HeavyActionsOnAMillionRows(benchmark::State& state) {
    runSession(state, heavyActions(true));
}
void BM_HeavyActionsWithSortSearchAndFilter(benchmark::State& state) {
    runSession(state, heavyActions(false));
}
// A user's session over the orders, step by step as the user takes it; with `numberedCustomers` over orders whose
// customers nearly all differ, and `order` giving the rows' order.
template <std::size_t rows, bool numberedCustomers = false, bench::OrdersOrder order = bench::OrdersOrder::asMade>
void ordersSession(benchmark::State& state) {
    constexpr int customer = 1, city = 2, quantity = 6;
    SessionPlan plan;
    plan.file = ordersFile<rows, numberedCustomers, order>;
    plan.rows = rows;
    plan.exportsName = "orders-exports";
    plan.sortColumn = customer;
    plan.search = "lisb";
    plan.filter = {quantity, SheetFilterOperator::notEmpty, ""};
    plan.pivotGroupColumn = city;
    plan.regexColumn = customer;
    plan.regexPattern = ",\\s*";
    plan.regexReplacement = "; ";
    plan.editColumn = city;
    plan.editText = "Porto";
    plan.query = "SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total, AVG(quantity) AS q FROM sheet "
                 "GROUP BY city ORDER BY total DESC;";
    runSession(state, plan);
}
void BM_OrdersSessionOnAMillionRows(benchmark::State& state) {
    ordersSession<sheetRows>(state);
}
void BM_OrdersSessionOnFiveMillionRows(benchmark::State& state) {
    ordersSession<5 * sheetRows>(state);
}
void BM_OrdersSessionOnTwentyMillionRows(benchmark::State& state) {
    ordersSession<20 * sheetRows>(state);
}
void BM_DistinctOrdersSessionOnAMillionRows(benchmark::State& state) {
    ordersSession<sheetRows, true>(state);
}
void BM_DistinctOrdersSessionOnFiveMillionRows(benchmark::State& state) {
    ordersSession<5 * sheetRows, true>(state);
}
void BM_DistinctOrdersSessionOnTwentyMillionRows(benchmark::State& state) {
    ordersSession<20 * sheetRows, true>(state);
}
// The distinct orders opened by a block of default rows, and sorted by their date: the first rows repeat.
void BM_DefaultsFirstOrdersSessionOnAMillionRows(benchmark::State& state) {
    ordersSession<sheetRows, true, bench::OrdersOrder::defaultsFirst>(state);
}
void BM_DefaultsFirstOrdersSessionOnFiveMillionRows(benchmark::State& state) {
    ordersSession<5 * sheetRows, true, bench::OrdersOrder::defaultsFirst>(state);
}
void BM_DatedOrdersSessionOnAMillionRows(benchmark::State& state) {
    ordersSession<sheetRows, true, bench::OrdersOrder::byDate>(state);
}
void BM_DatedOrdersSessionOnFiveMillionRows(benchmark::State& state) {
    ordersSession<5 * sheetRows, true, bench::OrdersOrder::byDate>(state);
}
void BM_DefaultsFirstOrdersSessionOnTwentyMillionRows(benchmark::State& state) {
    ordersSession<20 * sheetRows, true, bench::OrdersOrder::defaultsFirst>(state);
}
void BM_DatedOrdersSessionOnTwentyMillionRows(benchmark::State& state) {
    ordersSession<20 * sheetRows, true, bench::OrdersOrder::byDate>(state);
}

BENCHMARK(BM_HeavyActionsOnAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_HeavyActionsWithSortSearchAndFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OrdersSessionOnAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OrdersSessionOnFiveMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DistinctOrdersSessionOnAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DistinctOrdersSessionOnFiveMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DefaultsFirstOrdersSessionOnAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DefaultsFirstOrdersSessionOnFiveMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DatedOrdersSessionOnAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DatedOrdersSessionOnFiveMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// About 1.7 GB of file each: there only when ZUVA_BENCH_TWENTY_MILLION is set.
bool registerTwentyMillion(const char* name, void (*session)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, session)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    return true;
}
const bool twentyMillion =
    std::getenv("ZUVA_BENCH_TWENTY_MILLION") != nullptr &&
    registerTwentyMillion("BM_OrdersSessionOnTwentyMillionRows", BM_OrdersSessionOnTwentyMillionRows) &&
    registerTwentyMillion("BM_DistinctOrdersSessionOnTwentyMillionRows", BM_DistinctOrdersSessionOnTwentyMillionRows) &&
    registerTwentyMillion("BM_DefaultsFirstOrdersSessionOnTwentyMillionRows",
                          BM_DefaultsFirstOrdersSessionOnTwentyMillionRows) &&
    registerTwentyMillion("BM_DatedOrdersSessionOnTwentyMillionRows", BM_DatedOrdersSessionOnTwentyMillionRows);

}  // namespace
}  // namespace zuva

int main(int argc, char** argv) {
    return zuva::bench::runStudioBenchmarks(argc, argv, "heavy-actions");
}
