// Gallery states of the studio's tray item: the popover host open with a document, the tray menu open under the
// icon, and the icon with its count badge at the sizes a tray asks for.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "GalleryState.h"
#include "StudioSample.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/popover/MenuBarSheetController.h"
#include "app/ui/popover/MenuBarSheetPopoverView.h"

namespace zuva::gallery {
namespace {

// Builds a view model with a made-up two-column document open. The owner is the scene's holder,
// which deletes the model as a QObject child, so callers don't free it.
SheetStudioViewModel* sampleController(const GalleryContext& context, QObject* owner, int rows) {
    auto* model = new SheetStudioViewModel(nullptr, nullptr, owner);
    model->setLanguage(context.language);
    LoadedSheetPayload payload;
    payload.columns = {{0, "city", SheetColumnType::text}, {1, "population", SheetColumnType::integer}};
    std::vector<std::vector<std::string>> values;
    // Row i is a city name and a number, both as text: i = 5 gives city-5 and 1005. Each row needs
    // the two values that the columns above and the count of 2 below expect.
    for (int i = 0; i < rows; ++i) values.push_back({"city-" + std::to_string(i), std::to_string(1000 + i)});
    payload.rows = SheetRows::fromVectors(values, 2);
    payload.metadata.title = "cities.csv";
    payload.metadata.sourceURL = "/home/user/cities.csv";
    // The command is carried through before the model is returned, since callers read the open
    // document from it straight away, as menuScene does with the tray's status.
    settle(model->perform(studioCommand::openDocument(std::move(payload))));
    return model;
}

QLabel* iconLabel(const MenuBarStatusModel& status, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    // QIcon::pixmap may return a smaller picture than asked for, so the label's size is fixed
    // separately and the row keeps its spacing.
    label->setPixmap(MenuBarSheetController::drawIcon(status).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

GalleryScene popoverScene(const GalleryContext& context) {
    auto* holder = new QWidget;
    auto* model = sampleController(context, holder, 13400);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new MenuBarSheetPopoverView(
        *model, [] {}, holder);
    view->setFixedSize(MenuBarSheetController::popoverSize);
    layout->addWidget(view);
    return {holder};
}

GalleryScene menuScene(const GalleryContext& context) {
    auto* holder = new QWidget;
    auto* model = sampleController(context, holder, 742);
    auto* tray = new MenuBarSheetController(
        *model, [] {}, holder);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(12, 8, 12, 8);
    // A plain label takes the place of the tray's icon in the picture. It is drawn from the
    // controller's own status, so its badge matches the document of 742 rows, and it is the anchor
    // the menu opens under.
    auto* icon = iconLabel(tray->status(), 24, holder);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addStretch(1);
    return {holder, tray->menu(), icon};
}

GalleryScene badgeScene() {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);
    const MenuBarStatusModel status = MenuBarStatusModel::make(true, 13400, "cities.csv");
    // Four sizes share one status, so the badge can be compared from 16 to 64 pixels; the fifth
    // icon, below, is made with no document and a count of 0.
    for (int size : {16, 22, 32, 64}) layout->addWidget(iconLabel(status, size, holder), 0, Qt::AlignCenter);
    layout->addWidget(iconLabel(MenuBarStatusModel::make(false, 0, ""), 32, holder), 0, Qt::AlignCenter);
    layout->addStretch(1);
    return {holder};
}

const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"tray.popover",
         {340, 184},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return popoverScene(context); }},
        {"tray.menu",
         {320, 200},
         GalleryBackground::plain(QColor(32, 36, 40)),
         [](const GalleryContext& context) { return menuScene(context); }},
        {"tray.icon.badge",
         {260, 90},
         GalleryBackground::plain(QColor(32, 36, 40)),
         [](const GalleryContext&) { return badgeScene(); }},
    };
});

}  // namespace
}  // namespace zuva::gallery
