// Gallery states of the whole studio window content (MainSheetStudioView) at the window's size: the welcome
// screen fresh and with recent files, each workspace over a small sales sheet, a load under way, the two toasts
// and a file dragged over the window; every mode and the welcome screen at the window's minimum size; the busy
// states (a query, an AI request, profiling, insights, a sort); large, empty and no-match results; the blank sheet; a
// cell being edited; and every chip's menu open. The sample is opened as a user opens a file, through the
// controller.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFuture>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "GalleryState.h"
#include "StudioSample.h"
#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/entry/ZuvaTableMainMenu.h"
#include "app/ui/grid/SheetGridWorkspaceView.h"
#include "app/ui/grid/VirtualizedSheetTableView.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetModeSwitcher.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "core/read/SheetUnreadableFile.h"
#include "kit-ui/menu/ZuvaAppMenuController.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva::gallery {
namespace {

const QSize windowSize(1380, 860);
const QSize minimumSize = SheetStudioWindowController::minimumSize;

ZuvaCreditsAccountState signedIn() {
    ZuvaCreditsAccountState state;
    state.isSignedIn = true;
    state.healthStatus = ZuvaCreditsHealthStatus::healthy;
    ZuvaCreditAccountProfile profile;
    profile.email = "ada.lovelace@example.com";
    profile.availableMicros = 42'500'000;
    profile.balanceMicros = 42'500'000;
    profile.creditUnitMicros = 1'000'000;
    state.profile = profile;
    return state;
}

// The assistant of the pictures: fixed answers, no network; while held, a request waits (a busy picture) until
// the picture is done.
class HeldAssistant final : public SheetAIAssistant {
public:
    std::atomic<bool> held = false;

    std::string generateSQL(const std::string&, const std::vector<SheetColumnSchema>&, const SheetRows&,
                            const ZuvaTableSettings&, ZuvaLanguage,
                            const std::shared_ptr<ZuvaCancellationToken>&) override {
        wait();
        return "SELECT region, SUM(revenue) AS revenue FROM sheet GROUP BY region;";
    }
    std::string summarizeInsights(const std::vector<SheetColumnSchema>&, const std::vector<SheetColumnProfile>&,
                                  std::int64_t, const ZuvaTableSettings&, ZuvaLanguage,
                                  const std::shared_ptr<ZuvaCancellationToken>&) override {
        wait();
        return "• North leads revenue.";
    }

private:
    void wait() const {
        while (held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

// Lets the controller's worker finish and its result arrive, as the studio's event loop would.
void settle(const QFuture<void>& future) {
    QElapsedTimer clock;
    clock.start();
    while (!future.isFinished() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The studio's window: holds the controller, the account, the view and the main menu; the view goes first, before
// what it shows. The view makes the holder a window with the kit's chrome (it is one when the view is made), and
// the holder gives the chrome the main menu's bar as the studio's window is given its own, so the bar shows in its
// row below the header. The controller takes the language the gallery chose, as the studio's takes the user's. A
// held request is let go when the picture is done.
class StudioHolder : public QWidget {
public:
    explicit StudioHolder(ZuvaCreditsAccountState account)
        : assistant(std::make_shared<HeldAssistant>()), model(std::make_unique<SheetStudioViewModel>(assistant)),
          account_(std::make_unique<ZuvaScriptedCreditsAccount>(std::move(account))) {}
    ~StudioHolder() override {
        assistant->held = false;
        if (projectionsHeld_) {
            SheetProjectionRunner::holdProjections({});
            projectionsReleased_.set_value();
        }
        delete view;
    }
    StudioHolder(const StudioHolder&) = delete;
    StudioHolder& operator=(const StudioHolder&) = delete;

    MainSheetStudioView* show() {
        view = new MainSheetStudioView(*model, *account_, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        menus_ = std::make_unique<ZuvaAppMenuController>(zuvaTableMenuConfiguration(*model, [] {}));
        layout->setMenuBar(menus_->mainMenu());
        return view;
    }
    // The sample written to a file and opened through the controller, its rows repeated `repeats` times.
    void openSample(int repeats = 1) {
        const auto file = folder.filePath(QStringLiteral("sales.csv")).toStdString();
        std::ofstream out(file);
        out << studioSampleSales;
        const std::string_view rows = studioSampleSales.substr(studioSampleSales.find('\n') + 1);
        for (int i = 1; i < repeats; ++i) out << rows;
        out.close();
        settle(model->perform(studioCommand::openFile(file)));
    }
    // Projections started from now on stay on their way until the holder goes.
    void holdProjections() {
        projectionsHeld_ = true;
        SheetProjectionRunner::holdProjections(projectionsReleased_.get_future().share());
    }
    template <typename T>
    T* part(const char* name) const {
        return view->findChild<T*>(QString::fromLatin1(name));
    }

    std::shared_ptr<HeldAssistant> assistant;
    std::unique_ptr<SheetStudioViewModel> model;
    MainSheetStudioView* view = nullptr;
    QTemporaryDir folder;
    std::unique_ptr<QMimeData> dragged;

private:
    std::unique_ptr<ZuvaCreditsAccount> account_;
    std::unique_ptr<ZuvaAppMenuController> menus_;
    bool projectionsHeld_ = false;
    std::promise<void> projectionsReleased_;
};

GalleryScene welcome(int recentCount) {
    static const char* const names[] = {"Documents/sales-2024.csv",  "Downloads/customers.xlsx",
                                        "Reports/orders.parquet",    "Reports/returns-q3.jsonl",
                                        "Archive/inventory.sqlite",  "Documents/payroll-2023.xlsx",
                                        "Downloads/web-traffic.csv", "Projects/survey-results.json"};
    std::vector<std::string> recent;
    auto* holder = new StudioHolder({});
    for (int index = 0; index < recentCount; ++index) {
        const std::filesystem::path file = holder->folder.filePath(QString::fromUtf8(names[index])).toStdString();
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "a\n1\n";
        recent.push_back(file.string());
    }
    // The list is read when the controller is made: set it, then make a controller that reads it.
    ZuvaUserDefaults::standard().setStringList(SheetStudioViewModel::recentFilesKey, recent);
    holder->model = std::make_unique<SheetStudioViewModel>(holder->assistant);
    holder->show();
    return {holder};
}

// A document open in `mode`, chosen as a click on its button would.
StudioHolder* opened(SheetWorkspaceMode mode, int repeats = 1) {
    auto* holder = new StudioHolder(signedIn());
    holder->openSample(repeats);
    holder->show();
    SheetModeSwitcher::choose(*holder->model, mode);
    return holder;
}

GalleryScene workspace(SheetWorkspaceMode mode) {
    StudioHolder* holder = opened(mode);
    // The profiling run the click started, to its end.
    while (holder->model->session().isProfiling || holder->model->isWorking())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (mode == SheetWorkspaceMode::sql) {
        holder->model->setSQLText(
            "SELECT region, SUM(revenue) AS revenue, COUNT(*) AS orders FROM sheet GROUP BY region;");
        settle(holder->model->perform({SheetStudioCommandKind::runQuery}));
    }
    return {holder};
}

GalleryScene sqlResult(int repeats, const std::string& query) {
    StudioHolder* holder = opened(SheetWorkspaceMode::sql, repeats);
    holder->model->setSQLText(query);
    settle(holder->model->perform({SheetStudioCommandKind::runQuery}));
    return {holder};
}

// A query long enough to be running when the picture is taken; the controller stops it when it goes.
GalleryScene sqlRunning() {
    StudioHolder* holder = opened(SheetWorkspaceMode::sql);
    holder->model->setSQLText("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 500000000)\n"
                              "SELECT COUNT(*) FROM n;");
    holder->model->perform({SheetStudioCommandKind::runQuery});
    return {holder};
}

GalleryScene aiRunning(const GalleryContext& context) {
    StudioHolder* holder = opened(SheetWorkspaceMode::sql);
    holder->assistant->held = true;
    holder->model->setAIPromptText(
        sample(context, "Revenue by region, largest first", "Bölgeye göre ciro, en büyüğü önce").toStdString());
    holder->model->perform({SheetStudioCommandKind::askAIToWriteSQL});
    return {holder};
}

// A sheet large enough that the profiling the click starts still runs when the picture is taken.
GalleryScene profiling() {
    return {opened(SheetWorkspaceMode::clean, 60'000)};
}

GalleryScene insightsRunning() {
    StudioHolder* holder = opened(SheetWorkspaceMode::clean);
    while (holder->model->session().isProfiling || holder->model->isWorking())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    holder->assistant->held = true;
    holder->model->perform({SheetStudioCommandKind::askAIForInsights});
    return {holder};
}

GalleryScene noMatches() {
    StudioHolder* holder = opened(SheetWorkspaceMode::grid);
    settle(holder->model->perform(studioCommand::search("zanzibar")));
    return {holder};
}

// A header sort still on its way past the card's delay: the card over the grid, with its Cancel.
GalleryScene sorting() {
    StudioHolder* holder = opened(SheetWorkspaceMode::grid);
    holder->holdProjections();
    holder->model->perform(studioCommand::toggleSort(holder->model->store().columnId(0)));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < SheetGridWorkspaceView::busyCardDelayMs + 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return {holder};
}

GalleryScene blankSheet() {
    auto* holder = new StudioHolder(signedIn());
    holder->show();
    holder->model->perform({SheetStudioCommandKind::newBlankSheet});
    return {holder};
}

GalleryScene editing() {
    StudioHolder* holder = opened(SheetWorkspaceMode::grid);
    // Opened once the picture's window is shown (the table edits only while visible); the table places the
    // editor over its cell as it is laid out. A revenue cell: the footer's statistics of that column are long.
    if (auto* table = holder->part<VirtualizedSheetTableView>("sheetTable"))
        QMetaObject::invokeMethod(
            table, [table] { table->edit(table->model()->index(1, 4)); }, Qt::QueuedConnection);
    return {holder};
}

// `mode` open with the menu of the chip named `chip` drawn open below it.
GalleryScene chipMenu(SheetWorkspaceMode mode, const char* chip) {
    StudioHolder* holder = opened(mode);
    while (holder->model->session().isProfiling || holder->model->isWorking())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto* button = holder->part<SheetMenuChipButton>(chip);
    if (!button) return {holder};
    return {holder, button->menu(), button};
}

// `done`: the share of the read shown, none for a read that does not say.
GalleryScene loading(std::optional<double> done) {
    auto* holder = new StudioHolder({});
    holder->show();
    // The file the card names, of a size a read takes a while over.
    const auto file = holder->folder.filePath(QStringLiteral("orders.csv")).toStdString();
    std::ofstream out(file);
    out << studioSampleSales;
    const std::string_view rows = studioSampleSales.substr(studioSampleSales.find('\n') + 1);
    for (int i = 0; i < 150'000; ++i) out << rows;
    out.close();
    // Its read held at a fixed point, not wherever a reader happens to be, until the controller stops it as it goes.
    (void)holder->model->perform({.kind = SheetStudioCommandKind::openDocument,
                                  .file = file,
                                  .read = [done](SheetReadProgress& progress) -> LoadedSheetPayload {
                                      if (done) {
                                          progress.begin(1000);
                                          progress.advance(static_cast<std::uint64_t>(*done * 1000));
                                      }
                                      for (;;) {
                                          progress.stopIfCancelled();
                                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                      }
                                  }});
    // Once the card shows that point, as the controller polls it.
    QElapsedTimer clock;
    clock.start();
    while (done && !holder->model->openInFlight().progress() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return {holder};
}

GalleryScene toast(const GalleryContext& context, bool isError) {
    StudioHolder* holder = opened(SheetWorkspaceMode::grid);
    if (isError) {
        (void)holder->model->perform(
            {.kind = SheetStudioCommandKind::tellError,
             .text = unreadableFileText(std::filesystem::path("orders.xlsx"),
                                        std::make_error_code(std::errc::permission_denied), context.language)});
    } else {
        (void)holder->model->perform(
            {.kind = SheetStudioCommandKind::tell,
             .text = text(context, "Loaded 8 rows × 5 cols in 3 ms", "8 satır × 5 sütun 3 ms içinde yüklendi")
                         .toStdString()});
    }
    return {holder};
}

GalleryScene drop() {
    StudioHolder* holder = opened(SheetWorkspaceMode::grid);
    holder->dragged = std::make_unique<QMimeData>();
    holder->dragged->setUrls({QUrl::fromLocalFile(QStringLiteral("/home/user/Documents/orders.csv"))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, holder->dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(holder->view, &enter);
    return {holder};
}

const GalleryRegistrar registrar([] {
    using Build = std::function<GalleryScene(const GalleryContext&)>;
    // The studio's window, which follows the language itself.
    const auto window = [](std::string name, QSize size, Build build) {
        return GalleryState{std::move(name), size, GalleryBackground::ground(), std::move(build), true};
    };
    const auto state = [window](std::string name, Build build) {
        return window(std::move(name), windowSize, std::move(build));
    };
    const auto smallest = [window](std::string name, Build build) {
        return window(std::move(name), minimumSize, std::move(build));
    };
    const auto menu = [&state](std::string name, SheetWorkspaceMode mode, const char* chip) {
        return state("studio.menu." + name, [mode, chip](const GalleryContext&) { return chipMenu(mode, chip); });
    };
    using M = SheetWorkspaceMode;
    return std::vector<GalleryState>{
        state("studio.welcome", [](const GalleryContext&) { return welcome(0); }),
        state("studio.welcome.recent", [](const GalleryContext&) { return welcome(3); }),
        state("studio.grid", [](const GalleryContext&) { return workspace(M::grid); }),
        state("studio.sql", [](const GalleryContext&) { return workspace(M::sql); }),
        state("studio.pivot", [](const GalleryContext&) { return workspace(M::pivot); }),
        state("studio.clean", [](const GalleryContext&) { return workspace(M::clean); }),
        state("studio.loading", [](const GalleryContext&) { return loading(std::nullopt); }),
        state("studio.loading.progress", [](const GalleryContext&) { return loading(0.42); }),
        state("studio.toast", [](const GalleryContext& c) { return toast(c, false); }),
        state("studio.toast.error", [](const GalleryContext& c) { return toast(c, true); }),
        state("studio.drop", [](const GalleryContext&) { return drop(); }),
        smallest("studio.minimum.welcome", [](const GalleryContext&) { return welcome(8); }),
        smallest("studio.minimum.grid", [](const GalleryContext&) { return workspace(M::grid); }),
        smallest("studio.minimum.sql", [](const GalleryContext&) { return workspace(M::sql); }),
        smallest("studio.minimum.pivot", [](const GalleryContext&) { return workspace(M::pivot); }),
        smallest("studio.minimum.clean", [](const GalleryContext&) { return workspace(M::clean); }),
        state("studio.busy.sql", [](const GalleryContext&) { return sqlRunning(); }),
        state("studio.busy.ai", [](const GalleryContext& c) { return aiRunning(c); }),
        state("studio.busy.profiling", [](const GalleryContext&) { return profiling(); }),
        state("studio.busy.insights", [](const GalleryContext&) { return insightsRunning(); }),
        state("studio.busy.sorting", [](const GalleryContext&) { return sorting(); }),
        state("studio.sql.large-result",
              [](const GalleryContext&) { return sqlResult(200, "SELECT * FROM sheet ORDER BY revenue DESC;"); }),
        state("studio.sql.no-rows",
              [](const GalleryContext&) { return sqlResult(1, "SELECT * FROM sheet WHERE units > 1000;"); }),
        state("studio.grid.no-matches", [](const GalleryContext&) { return noMatches(); }),
        state("studio.grid.blank-sheet", [](const GalleryContext&) { return blankSheet(); }),
        state("studio.grid.editing", [](const GalleryContext&) { return editing(); }),
        menu("encoding", M::grid, "gridWorkspace.encodingMenu"),
        menu("delimiter", M::grid, "gridWorkspace.delimiterMenu"),
        menu("filter-column", M::grid, "gridWorkspace.filterColumn"),
        menu("filter-operator", M::grid, "gridWorkspace.filterOperator"),
        menu("group-by", M::pivot, "pivotWorkspace.groupBy"),
        menu("value-column", M::pivot, "pivotWorkspace.valueColumn"),
        menu("dedupe-column", M::clean, "cleanWorkspace.dedupeColumn"),
        menu("regex-column", M::clean, "cleanWorkspace.regexColumn"),
    };
});

}  // namespace
}  // namespace zuva::gallery
