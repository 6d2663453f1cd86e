// The version-and-logs sheet over a full 2 MiB log file: its first frame (reads and builds everything, then
// paints) and a filter change (reads the log again, rebuilds the rows, paints).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QVBoxLayout>

#include "bench/OffscreenApplication.h"
#include "kit-ui/feedback/ZuvaVersionAndLogsView.h"
#include "kit-ui/feedback/ZuvaVersionSheetParts.h"

namespace {

using namespace zuva;

// Splits the sheet's cost into parts: whole view, filter change, log reading alone and row widgets
// alone. Each benchmark has fullLogger write the log before its timed loop, so generating the file
// is not measured. Those that create widgets call application() first, because Qt needs the
// application object before any widget, and the sheet is painted into an image instead of a
// window.
QApplication& application() {
    return bench::offscreenApplication("bench_ui_feedback");
}

// A logger whose current file holds 2 MiB of lines of every level.
std::shared_ptr<ZuvaAppLogger> fullLogger() {
    static const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zuva_bench_sheet_logs";
    std::filesystem::create_directories(folder);
    auto logger = std::make_shared<ZuvaAppLogger>("ZuvaTable", folder);
    // Truncating replaces the lines of an earlier call, as all calls share one folder.
    std::ofstream file(logger->currentLogFileURL(), std::ios::trunc);
    const char* levels[] = {"debug", "info", "info", "warn", "debug", "info", "error", "debug"};
    std::size_t written = 0;
    // A line takes under 200 bytes, so the last one, begun below the 300-byte margin, still ends
    // under the size limit.
    for (int i = 0; written < ZuvaAppLogger::defaultMaxFileBytes - 300; ++i) {
        // The seconds run from 10 to 59 and then repeat, so they keep two digits without padding:
        // i = 49 gives 59, i = 50 gives 10.
        const std::string line =
            "{\"id\":\"ID" + std::to_string(i) + "\",\"timestamp\":\"2026-03-14T09:26:" + std::to_string(10 + i % 50) +
            ".589Z\",\"level\":\"" + levels[i % 8] + "\",\"category\":\"reader\",\"message\":\"Read chunk " +
            std::to_string(i) +
            " of the sheet with 4096 rows and 12 columns\",\"version\":\"1.0.0\",\"build\":\"100\"}";
        file << line << '\n';
        written += line.size() + 1;
    }
    // The stream is flushed and closed on return, before a caller can read the file.
    return logger;
}

void paint(QWidget& widget) {
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    widget.render(&painter);
}

void BM_SheetFirstFrame(benchmark::State& state) {
    application();
    const auto logger = fullLogger();
    for (auto _ : state) {
        ZuvaVersionAndLogsView view("ZuvaTable", ZuvaAppVersion("1.0.0", "100"), logger, ZuvaProductPalette::deepCyan,
                                    ZuvaLanguage::en, {}, [] {});
        view.resize(720, 560);
        paint(view);
    }
}
BENCHMARK(BM_SheetFirstFrame)->Unit(benchmark::kMillisecond);

void BM_FilterChange(benchmark::State& state) {
    application();
    ZuvaVersionAndLogsView view("ZuvaTable", ZuvaAppVersion("1.0.0", "100"), fullLogger(), ZuvaProductPalette::deepCyan,
                                ZuvaLanguage::en, {}, [] {});
    view.resize(720, 560);
    // Takes the first frame's cost out of the timed loop.
    paint(view);
    // Neighbours differ, also from the last back to the first, so no step selects the level chosen
    // just before.
    const ZuvaLogLevel levels[] = {ZuvaLogLevel::warn, ZuvaLogLevel::debug, ZuvaLogLevel::error, ZuvaLogLevel::info};
    int next = 0;
    for (auto _ : state) {
        view.selectLevel(levels[next++ % 4]);
        paint(view);
    }
}
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {
void BM_ReadEntries(benchmark::State& state) {
    const auto logger = fullLogger();
    // One line in eight is an error, so 120 of them lie spread over about 950 lines.
    for (auto _ : state) benchmark::DoNotOptimize(logger->recentEntries(120, ZuvaLogLevel::error));
}
BENCHMARK(BM_ReadEntries)->Unit(benchmark::kMillisecond);
void BM_RowsOnly(benchmark::State& state) {
    application();
    const auto logger = fullLogger();
    const auto entries = logger->recentEntries(120, ZuvaLogLevel::debug);
    for (auto _ : state) {
        QWidget list;
        ZuvaVersionSheetParts::prepareLogList(list);
        // The list owns the layout and, once added, the rows, so each pass also times their
        // destruction.
        auto* rows = new QVBoxLayout(&list);
        for (const auto& entry : entries) rows->addWidget(new ZuvaVersionSheetParts::LogRow(entry, Qt::cyan));
        list.resize(640, 100);
        // Lays the rows out at once, since no event loop runs here to do it later.
        rows->activate();
    }
}
BENCHMARK(BM_RowsOnly)->Unit(benchmark::kMillisecond);
}  // namespace
