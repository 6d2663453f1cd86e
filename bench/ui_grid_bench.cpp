// The grid on a generated 1,000,000 × 11 sheet, offscreen, in a 1200 × 800 view: a model reset with the first
// paint, a page scroll's repaint, which cells a paint reads, controller updates that change nothing, and how
// long a search keystroke holds the GUI thread (two worker threads, the controller's sync included). Then, on
// sheets of one short column at 1, 5 and 20 million rows, how long the GUI thread is held at most while a new
// sheet is shown (with and without the user scrolling meanwhile) and by a reload of every row shown.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "BenchmarkSheet.h"
#include "PrivateHome.h"
#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/grid/SheetGridWorkspaceView.h"
#include "app/ui/grid/SheetTableModel.h"
#include "app/ui/grid/VirtualizedSheetTableView.h"
#include "core/model/SheetHeapPolicy.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "support/ControllerInternals.h"

namespace zuva::bench {
namespace {

constexpr std::size_t sheetRows = 1'000'000;
const QSize viewSize(1200, 800);

// Measures every event the application delivers; the longest one is the longest the GUI thread was held.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCPUms();
        const bool handled = QApplication::notify(receiver, event);
        longestMs = std::max(longestMs, clock.nsecsElapsed() / 1e6);
        longestCPUms = std::max(longestCPUms, threadCPUms() - cpuStart);
        --depth_;
        return handled;
    }
    // On a busy machine the wall time of an event includes waiting for a core; the GUI thread's own CPU time
    // does not.
    static double threadCPUms() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    double longestMs = 0;
    double longestCPUms = 0;

private:
    int depth_ = 0;
};

// The application, made on first use: offscreen, the kit look, two worker threads for the store (unless
// ZUVA_THREADS says otherwise; it is read once, so before anything runs).
TimedApplication& application() {
    static int argc = 1;
    static char name[] = "bench_ui_grid";
    static char* argv[] = {name, nullptr};
    static TimedApplication* app = [] {
        // The studio's own heap policy: where its large blocks come from.
        SheetHeapPolicy::apply();
        // The controller keeps settings and its live tile under the XDG folders: a private home, not the user's.
        bench::usePrivateHome("grid");
        setenv("ZUVA_THREADS", "2", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* made = new TimedApplication(argc, argv);
        ZuvaKitLook::apply(*made);
        ZuvaQtMainQueue::install();
        return made;
    }();
    return *app;
}

// Counts the cells a paint reads and the rows they lie in.
class CountingModel : public SheetTableModel {
public:
    using SheetTableModel::SheetTableModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) {
            ++reads;
            lowestRow = std::min(lowestRow, index.row());
            highestRow = std::max(highestRow, index.row());
        }
        return SheetTableModel::data(index, role);
    }
    void forget() const {
        reads = 0;
        lowestRow = std::numeric_limits<int>::max();
        highestRow = -1;
    }
    mutable long reads = 0;
    mutable int lowestRow = std::numeric_limits<int>::max();
    mutable int highestRow = -1;
};

LoadedSheetPayload largePayload() {
    const BenchmarkSheet& sheet = benchmarkSheet(sheetRows);
    LoadedSheetPayload payload;
    payload.columns = sheet.columns;
    payload.rows = sheet.rows;
    payload.metadata.title = "rows.csv";
    return payload;
}

const SheetDataStore& largeStore() {
    static SheetDataStore store = [] {
        SheetDataStore made;
        made.load(largePayload());
        return made;
    }();
    return store;
}

struct ShownTable {
    CountingModel* model;
    VirtualizedSheetTableView table;
    std::int64_t revision = 0;

    ShownTable() : model(new CountingModel(largeStore())), table(model) {
        table.resize(viewSize);
        table.show();
        QCoreApplication::processEvents();
        sync();
    }
    void sync() { table.sync(++revision, largeStore().columns(), largeStore().sortSpec(), std::nullopt); }
    void paint() { table.viewport()->repaint(); }
    // The rows a paint of the viewport can show.
    std::pair<int, int> visibleRows() const {
        const int top = table.rowAt(0);
        const int bottom = table.rowAt(table.viewport()->height() - 1);
        return {top, bottom < 0 ? table.model()->rowCount() - 1 : bottom};
    }
    void reportReads(benchmark::State& state) const {
        const auto [top, bottom] = visibleRows();
        state.counters["cellsRead"] = static_cast<double>(model->reads);
        state.counters["rowsOutsideView"] =
            static_cast<double>(std::max(0, top - model->lowestRow) + std::max(0, model->highestRow - bottom));
    }
};

void BM_ModelResetAndFirstPaint(benchmark::State& state) {
    application();
    ShownTable shown;
    for (auto _ : state) {
        shown.sync();
        shown.model->forget();
        shown.paint();
    }
    shown.reportReads(state);
    state.counters["rows"] = shown.table.sheetModel().sheetRowCount();
    state.counters["windowRows"] = shown.table.model()->rowCount();
}
BENCHMARK(BM_ModelResetAndFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageScrollRepaint(benchmark::State& state) {
    application();
    ShownTable shown;
    QScrollBar* bar = shown.table.verticalScrollBar();
    shown.paint();
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        if (next > bar->maximum()) next = 0;
        bar->setValue(next);
        shown.model->forget();
        shown.paint();
    }
    shown.reportReads(state);
}
BENCHMARK(BM_PageScrollRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HundredUpdatesWithTheSameRevision(benchmark::State& state) {
    application();
    ShownTable shown;
    int resets = 0;
    QObject::connect(shown.table.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    const auto& store = largeStore();
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) shown.table.sync(shown.revision, store.columns(), store.sortSpec(), 5);
    state.counters["resets"] = resets;
}
BENCHMARK(BM_HundredUpdatesWithTheSameRevision)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One keystroke in the search field, until its projection is applied, synced and painted.
void BM_SearchKeystroke(benchmark::State& state) {
    application();
    SheetStudioViewModel model;
    test::storeOf(model).load(largePayload());
    test::syncFromStore(model);
    SheetGridWorkspaceView workspace(model);
    workspace.resize(viewSize);
    workspace.show();
    QCoreApplication::processEvents();
    auto* field = workspace.findChild<QLineEdit*>(QStringLiteral("gridWorkspace.search"));
    SheetProjectionRunner& runner = test::runnerOf(model);
    double longest = 0, longestCPU = 0;
    bool typing = true;
    for (auto _ : state) {
        application().longestMs = 0;
        application().longestCPUms = 0;
        QElapsedTimer keystroke;
        keystroke.start();
        // "a", "an", "a", "", … : matching, narrowing, widening and clearing.
        if (typing)
            QTest::keyClick(field, field->text().isEmpty() ? 'a' : 'n');
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        const double typedMs = keystroke.nsecsElapsed() / 1e6;
        while (runner.isBusy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();  // the table's repaint
        longest = std::max({longest, application().longestMs, typedMs});
        longestCPU = std::max(longestCPU, application().longestCPUms);
        if (field->text().size() == 2) typing = false;
        if (field->text().isEmpty()) typing = true;
    }
    state.counters["longestGuiHoldMs"] = longest;
    state.counters["longestGuiHoldCPUms"] = longestCPU;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

// A store of `rows` rows of one short column.
const SheetDataStore& columnStore(std::size_t rows) {
    static std::map<std::size_t, SheetDataStore> made;
    auto found = made.find(rows);
    if (found != made.end()) return found->second;
    std::string csv = "n\n";
    csv.reserve(rows * 9);
    for (std::size_t row = 0; row < rows; ++row) csv.append(std::to_string(row)).push_back('\n');
    const DelimitedRecords records = TabularFileReader::parseDelimitedText(csv, SheetDelimiterKind::comma);
    LoadedSheetPayload payload;
    payload.rows = records.rows(1, 1);
    payload.columns = DialectDetector::inferColumnTypes({"n"}, payload.rows, 400);
    payload.metadata.title = "column.csv";
    made[rows].load(std::move(payload));
    return made[rows];
}

// The GUI thread's longest event and its processor time over `work`, into the counters named by `prefix`.
void measureHold(benchmark::State& state, const std::string& prefix, const std::function<void()>& work) {
    application().longestMs = 0;
    application().longestCPUms = 0;
    const double cpu = TimedApplication::threadCPUms();
    work();
    state.counters[prefix + "LongestMs"] = application().longestMs;
    state.counters[prefix + "LongestCPUms"] = application().longestCPUms;
    state.counters[prefix + "CPUms"] = TimedApplication::threadCPUms() - cpu;
}

// Runs the event loop for 200 ms, then paints the table's viewport.
void settleAndPaint(VirtualizedSheetTableView& table) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    table.viewport()->repaint();
}

// A new sheet shown in a table: the reset, then the table painted as the event loop asks; with `scrolling`, the
// user scrolls a page at each of 64 turns meanwhile. Then a reload of every row shown (a sort), painted.
void BM_RevealRows(benchmark::State& state, bool scrolling) {
    application();
    const auto rows = static_cast<std::size_t>(state.range(0));
    const SheetDataStore& store = columnStore(rows);
    for (auto _ : state) {
        VirtualizedSheetTableView table(store);
        table.resize(viewSize);
        table.show();
        QCoreApplication::processEvents();
        std::int64_t revision = 0;
        measureHold(state, "reveal", [&] {
            table.sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
            QScrollBar* bar = table.verticalScrollBar();
            for (int turn = 0; scrolling && turn < 64; ++turn) {
                bar->setValue(bar->value() + bar->pageStep());
                QCoreApplication::processEvents();
            }
            settleAndPaint(table);
        });
        measureHold(state, "reload", [&] {
            table.sync(++revision, store.columns(), store.sortSpec(), std::nullopt);
            settleAndPaint(table);
        });
    }
}
// At 1, 5 and 20 million rows, once each.
void revealSizes(benchmark::internal::Benchmark* reveal) {
    reveal->Arg(1'000'000)
        ->Arg(5'000'000)
        ->Arg(20'000'000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
}
BENCHMARK_CAPTURE(BM_RevealRows, still, false)->Apply(revealSizes);
BENCHMARK_CAPTURE(BM_RevealRows, scrolling, true)->Apply(revealSizes);

}  // namespace
}  // namespace zuva::bench
