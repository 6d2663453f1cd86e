// Gallery states of the whole studio window content (MainSheetStudioView) at the window's size: the welcome
// screen fresh and with recent files, each workspace over a small sales sheet, a load under way, the two toasts
// and a file dragged over the window.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <fstream>
#include <memory>

#include "GalleryState.h"
#include "StudioSample.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetModeSwitcher.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva::gallery {
namespace {

const QSize windowSize(1380, 860);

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

// Holds the controller, the account and the view; the view goes first, before what it shows.
class StudioHolder : public QWidget {
public:
    StudioHolder(const GalleryContext& context, ZuvaCreditsAccountState account)
        : model(std::make_unique<SheetStudioViewModel>()),
          account_(std::make_unique<ZuvaScriptedCreditsAccount>(std::move(account))) {
        model->setLanguage(context.language);
    }
    ~StudioHolder() override { delete view; }
    StudioHolder(const StudioHolder&) = delete;
    StudioHolder& operator=(const StudioHolder&) = delete;

    MainSheetStudioView* show() {
        view = new MainSheetStudioView(*model, *account_, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        return view;
    }
    void loadSample() {
        model->store().loadDelimitedText(studioSampleSales, "sales.csv");
        model->syncStateFromStore();
    }

    std::unique_ptr<SheetStudioViewModel> model;
    MainSheetStudioView* view = nullptr;
    QTemporaryDir folder;
    std::unique_ptr<QMimeData> dragged;

private:
    std::unique_ptr<ZuvaCreditsAccount> account_;
};

GalleryScene welcome(const GalleryContext& context, bool withRecentFiles) {
    std::vector<std::string> recent;
    auto* holder = new StudioHolder(context, {});
    if (withRecentFiles) {
        for (const char* name : {"Documents/sales-2024.csv", "Downloads/customers.xlsx", "Reports/orders.parquet"}) {
            const std::filesystem::path file = holder->folder.filePath(QString::fromUtf8(name)).toStdString();
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << "a\n1\n";
            recent.push_back(file.string());
        }
    }
    // The list is read when the controller is made: set it, then make a controller that reads it.
    ZuvaUserDefaults::standard().setStringList(SheetStudioViewModel::recentFilesKey, recent);
    holder->model = std::make_unique<SheetStudioViewModel>();
    holder->model->setLanguage(context.language);
    holder->show();
    return {holder};
}

// A document open in `mode`, chosen as a click on its button would.
GalleryScene workspace(const GalleryContext& context, SheetWorkspaceMode mode) {
    auto* holder = new StudioHolder(context, signedIn());
    holder->loadSample();
    holder->show();
    SheetModeSwitcher::choose(*holder->model, mode);
    // The profiling run or pivot the click started, to its end.
    while (holder->model->isProfiling() || holder->model->isWorking())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return {holder};
}

GalleryScene loading(const GalleryContext& context) {
    auto* holder = new StudioHolder(context, {});
    holder->show();
    // A file large enough that its read is still running when the picture is taken; the result arrives after
    // the controller is gone and is dropped.
    const auto file = holder->folder.filePath(QStringLiteral("orders.csv")).toStdString();
    std::ofstream out(file);
    out << studioSampleSales;
    const std::string_view rows = studioSampleSales.substr(studioSampleSales.find('\n') + 1);
    for (int i = 0; i < 150'000; ++i) out << rows;
    out.close();
    holder->model->openFile(file);
    return {holder};
}

GalleryScene toast(const GalleryContext& context, bool isError) {
    auto* holder = new StudioHolder(context, signedIn());
    holder->loadSample();
    holder->show();
    if (isError) {
        holder->model->showToast(text(context, "Could not read orders.xlsx: the file is not a workbook.",
                                      "orders.xlsx okunamadı: dosya bir çalışma kitabı değil.")
                                     .toStdString(),
                                 true);
    } else {
        holder->model->showToast(
            text(context, "Loaded 8 rows × 5 cols in 3 ms", "8 satır × 5 sütun 3 ms içinde yüklendi").toStdString());
    }
    return {holder};
}

GalleryScene drop(const GalleryContext& context) {
    auto* holder = new StudioHolder(context, signedIn());
    holder->loadSample();
    MainSheetStudioView* view = holder->show();
    holder->dragged = std::make_unique<QMimeData>();
    holder->dragged->setUrls({QUrl::fromLocalFile(QStringLiteral("/home/user/Documents/orders.csv"))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, holder->dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    return {holder};
}

const GalleryRegistrar registrar([] {
    const auto state = [](std::string name, std::function<GalleryScene(const GalleryContext&)> build) {
        return GalleryState{std::move(name), windowSize, GalleryBackground::ground(), std::move(build)};
    };
    return std::vector<GalleryState>{
        state("studio.welcome", [](const GalleryContext& c) { return welcome(c, false); }),
        state("studio.welcome.recent", [](const GalleryContext& c) { return welcome(c, true); }),
        state("studio.grid", [](const GalleryContext& c) { return workspace(c, SheetWorkspaceMode::grid); }),
        state("studio.sql", [](const GalleryContext& c) { return workspace(c, SheetWorkspaceMode::sql); }),
        state("studio.pivot", [](const GalleryContext& c) { return workspace(c, SheetWorkspaceMode::pivot); }),
        state("studio.clean", [](const GalleryContext& c) { return workspace(c, SheetWorkspaceMode::clean); }),
        state("studio.loading", [](const GalleryContext& c) { return loading(c); }),
        state("studio.toast", [](const GalleryContext& c) { return toast(c, false); }),
        state("studio.toast.error", [](const GalleryContext& c) { return toast(c, true); }),
        state("studio.drop", [](const GalleryContext& c) { return drop(c); }),
    };
});

}  // namespace
}  // namespace zuva::gallery
