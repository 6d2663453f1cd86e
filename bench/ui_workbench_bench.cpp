// The profile-and-clean page over a 300-column sheet and the SQL workbench over a 50,000-row, 40-column result:
// each view built with the controller's profiles or result already there and its first screen painted (a
// 1200 × 900 window), which is what the user waits for when the page opens or the result arrives.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/clean/SheetCleanAndProfileView.h"
#include "app/ui/sql/SheetSQLWorkbenchView.h"
#include "bench/OffscreenApplication.h"
#include "bench/PrivateHome.h"
#include "support/ControllerInternals.h"

namespace {

using namespace zuva;

QApplication& application() {
    // Recent files and the live tile stay out of the user's folders.
    static QApplication& application =
        (bench::usePrivateHome("ui_workbench"), bench::offscreenApplication("bench_ui_workbench"));
    return application;
}

void wait(const QFuture<void>& future) {
    while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A controller holding a generated sheet: numbers in even columns, a few dozen words in odd ones.
std::unique_ptr<SheetStudioViewModel> controllerWith(std::size_t rows, std::size_t columns) {
    application();
    auto model = std::make_unique<SheetStudioViewModel>();
    LoadedSheetPayload payload;
    std::vector<std::vector<std::string>> cells(rows, std::vector<std::string>(columns));
    for (std::size_t column = 0; column < columns; ++column) {
        const bool numeric = column % 2 == 0;
        payload.columns.push_back(
            {column, "column_" + std::to_string(column), numeric ? SheetColumnType::integer : SheetColumnType::text});
        for (std::size_t row = 0; row < rows; ++row)
            cells[row][column] =
                numeric ? std::to_string(row * (column + 7) % 10007) : "word " + std::to_string((row + column) % 37);
    }
    payload.rows = SheetRows::fromVectors(cells, columns);
    payload.metadata.title = "bench.csv";
    test::storeOf(*model).load(std::move(payload));
    test::syncFromStore(*model);
    return model;
}

// Shown, laid out (the profile grid builds the cards its viewport then shows) and painted.
void paintFirstScreen(QWidget& view) {
    static QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
    view.resize(image.size());
    view.show();
    QCoreApplication::processEvents();
    view.render(&image);
    benchmark::DoNotOptimize(image.bits());
}

void BM_ProfilePageOf300Columns(benchmark::State& state) {
    const auto model = controllerWith(2000, 300);
    model->perform(studioCommand::showWorkspace(SheetWorkspaceMode::clean));
    wait(model->perform({SheetStudioCommandKind::profileColumns}));
    if (model->session().columnProfiles.size() != 300) state.SkipWithError("the profiles did not arrive");
    for (auto _ : state) {
        SheetCleanAndProfileView view(*model);
        paintFirstScreen(view);
    }
}
BENCHMARK(BM_ProfilePageOf300Columns)->Unit(benchmark::kMillisecond);

void BM_SQLResultOf50000RowsBy40Columns(benchmark::State& state) {
    const auto model = controllerWith(50000, 40);
    model->perform(studioCommand::showWorkspace(SheetWorkspaceMode::sql));
    model->setSQLText("SELECT * FROM sheet");
    wait(model->perform({SheetStudioCommandKind::runQuery}));
    const auto& result = model->query().result;
    if (!result || result->rows.rowCount() != 50000) state.SkipWithError("the result did not arrive");
    for (auto _ : state) {
        SheetSQLWorkbenchView view(*model);
        paintFirstScreen(view);
    }
}
BENCHMARK(BM_SQLResultOf50000RowsBy40Columns)->Unit(benchmark::kMillisecond);

}  // namespace
