// The studio window in one process on the offscreen platform (controller, window, real grid) with the generated
// 1,000,000 × 11 CSV (about 79 MB): opening the file until the grid has painted, the switch from the welcome
// screen to the grid with its first paint once the document has arrived, the resident memory with the sheet open,
// and what showing a toast costs the GUI thread.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "RowsCSVGenerator.h"
#include "StudioBenchmarkMain.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "core/read/TabularFileReader.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/ControllerInternals.h"

namespace zuva {
namespace {

constexpr std::size_t sheetRows = 1'000'000;

double threadCPUms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The process's resident memory in bytes, from /proc.
double residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
    return 0;
}

// The generated file, written once per run and removed at exit.
const std::filesystem::path& rowsFile() {
    static const std::filesystem::path file = [] {
        const auto path = std::filesystem::temp_directory_path() / "zuvatable-studio-window-bench.csv";
        std::ofstream(path, std::ios::binary) << bench::generateRowsCSV(sheetRows);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::temp_directory_path() / "zuvatable-studio-window-bench.csv",
                                    ignored);
        });
        return path;
    }();
    return file;
}

// The window as the studio shows it, over a fresh controller.
struct Studio {
    SheetStudioViewModel model;
    SheetStudioWindowController window{model, &ZuvaUserDefaults::standard()};

    Studio() {
        window.show();
        QCoreApplication::processEvents();
    }
    void waitUntilLoaded() {
        while (model.openInFlight().isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

// From the open call until the document is applied and the grid has painted: ready to scroll.
void BM_OpenMillionRowsUntilTheGridPaints(benchmark::State& state) {
    const auto& file = rowsFile();
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
    double rssRatio = 0;
    for (auto _ : state) {
        Studio studio;
        const double before = residentBytes();
        QElapsedTimer clock;
        clock.start();
        studio.model.perform(studioCommand::openFile(file));
        studio.waitUntilLoaded();
        studio.window.window()->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (studio.model.shown().totalRowCount != sheetRows) state.SkipWithError("the sheet did not open whole");
        rssRatio = residentBytes() / fileBytes;
        state.counters["rssGrowthOverFile"] = (residentBytes() - before) / fileBytes;
    }
    state.counters["rssOverFile"] = rssRatio;
    state.counters["fileMB"] = fileBytes / 1e6;
}
BENCHMARK(BM_OpenMillionRowsUntilTheGridPaints)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The document arrives in the controller (the store already holds it): the window leaves the welcome screen for
// the grid and paints it.
void BM_WelcomeToGridWithFirstPaint(benchmark::State& state) {
    const LoadedSheetPayload payload = TabularFileReader().readFile(rowsFile());
    Studio studio;
    double longestCPU = 0;
    for (auto _ : state) {
        state.PauseTiming();
        studio.model.perform({SheetStudioCommandKind::closeSheet});
        QCoreApplication::processEvents();
        studio.window.window()->repaint();
        test::storeOf(studio.model).load(payload);
        state.ResumeTiming();
        const double cpu = threadCPUms();
        test::syncFromStore(studio.model);
        studio.window.window()->repaint();
        longestCPU = std::max(longestCPU, threadCPUms() - cpu);
    }
    state.counters["longestGuiCPUms"] = longestCPU;
}
BENCHMARK(BM_WelcomeToGridWithFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A toast shown over the open grid: the controller's call, the view following it and a frame of the banner
// painted over the grid.
void BM_ShowToast(benchmark::State& state) {
    Studio studio;
    test::storeOf(studio.model).load(TabularFileReader().readFile(rowsFile()));
    test::syncFromStore(studio.model);
    studio.window.window()->repaint();
    QWidget* view = studio.window.view();
    QWidget* layer = view->findChild<QWidget*>(QStringLiteral("toastLayer"));
    double firstCPU = -1, longestCPU = 0;
    int shown = 0;
    for (auto _ : state) {
        const double cpu = threadCPUms();
        (void)studio.model.perform(
            {.kind = SheetStudioCommandKind::tell, .text = ++shown % 2 ? "Copied 3 cells" : "Saved orders.csv"});
        const double showing = threadCPUms() - cpu;
        view->repaint(layer->geometry());
        const double spent = threadCPUms() - cpu;
        if (firstCPU < 0) state.counters["firstShowCPUms"] = showing;
        // The first toast of the process also loads the banner's symbols and fonts.
        if (firstCPU < 0) {
            firstCPU = spent;
        } else {
            longestCPU = std::max(longestCPU, spent);
        }
    }
    state.counters["firstGuiCPUms"] = firstCPU;
    state.counters["longestLaterGuiCPUms"] = longestCPU;
}
BENCHMARK(BM_ShowToast)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(50);

}  // namespace
}  // namespace zuva

int main(int argc, char** argv) {
    return zuva::bench::runStudioBenchmarks(argc, argv, "studio-window");
}
