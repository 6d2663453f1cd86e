// The studio sidebar over a 2,000-column sheet: its first build (widgets, column list, first paint) and its
// update on a search keystroke (the counts change; the column list must not be rebuilt).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/sidebar/SheetSidebarView.h"
#include "bench/OffscreenApplication.h"
#include "support/ControllerInternals.h"

namespace {

using namespace zuva;

constexpr std::size_t columnCount = 2000;
constexpr std::size_t rowCount = 200;

QApplication& application() {
    return bench::offscreenApplication("bench_ui_sidebar");
}

SheetStudioViewModel& wideController() {
    application();
    static SheetStudioViewModel* model = [] {
        auto* made = new SheetStudioViewModel();
        LoadedSheetPayload payload;
        std::vector<std::vector<std::string>> rows(rowCount, std::vector<std::string>(columnCount));
        for (std::size_t column = 0; column < columnCount; ++column) {
            payload.columns.push_back({column, "column_" + std::to_string(column), SheetColumnType::text});
            for (std::size_t row = 0; row < rowCount; ++row) rows[row][column] = std::to_string(row * column % 97);
        }
        payload.rows = SheetRows::fromVectors(rows, columnCount);
        payload.metadata.title = "wide.csv";
        test::storeOf(*made).load(std::move(payload));
        test::syncFromStore(*made);
        return made;
    }();
    return *model;
}

void BM_SidebarFirstBuild(benchmark::State& state) {
    auto& model = wideController();
    QImage image(SheetSidebarView::width, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        SheetSidebarView sidebar(model);
        sidebar.resize(SheetSidebarView::width, 900);
        sidebar.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_SidebarFirstBuild)->Unit(benchmark::kMillisecond);

// A keystroke after the store has re-projected: the controller's refresh with the sidebar following it (an
// upper bound of the sidebar's share).
void BM_SidebarSearchKeystroke(benchmark::State& state) {
    auto& model = wideController();
    SheetSidebarView sidebar(model);
    sidebar.resize(SheetSidebarView::width, 900);
    const char* queries[] = {"1", "12", "3", ""};
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::storeOf(model).setSearchQuery(queries[next++ % 4]);
        state.ResumeTiming();
        test::syncFromStore(model);
    }
}
BENCHMARK(BM_SidebarSearchKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
