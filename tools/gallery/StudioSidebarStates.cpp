// Gallery states of the studio's sidebar and tray popover, over a controller holding fixed sample sheets.
#include <QHBoxLayout>

#include "GalleryState.h"
#include "StudioSample.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/popover/MenuBarSheetPopoverView.h"
#include "app/ui/sidebar/SheetSidebarView.h"

namespace zuva::gallery {
namespace {

// Pictures the sidebar and the tray popover over controllers filled with generated sheets. A
// payload builder joins the fixed columns, computed rows and made-up file details;
// controllerWith() opens that payload and waits for it; the scene function then applies its
// commands and adds the view. The holder widget owns the controller as well as the view. Nothing
// is read from disk or from the clock for the sheet's contents, so the same state gives the same
// data each time.
std::vector<SheetColumnSchema> salesColumns() {
    return {{0, "city", SheetColumnType::text},     {1, "revenue", SheetColumnType::decimal},
            {2, "units", SheetColumnType::integer}, {3, "active", SheetColumnType::boolean},
            {4, "date", SheetColumnType::date},     {5, "customer_segment_description", SheetColumnType::text}};
}

// Each cell follows from the row number alone. Row 7 is Ankara (7 % 6 = 1), 149.50 (100 + 49), 7
// units, true, 2024-01-08, retail.
SheetRows salesRows(int count) {
    const char* cities[] = {"Istanbul", "Ankara", "Izmir", "Bursa", "Antalya", "Konya"};
    std::vector<std::vector<std::string>> rows;
    // The day is 1 + i % 9, so it stays between 1 and 9 and the fixed "0" before it always gives a
    // valid two-digit day.
    for (int i = 0; i < count; ++i)
        rows.push_back({cities[i % 6], std::to_string(100 + i * 7) + ".50", std::to_string(i % 13),
                        i % 2 ? "true" : "false", "2024-01-0" + std::to_string(1 + i % 9), "retail"});
    // This 6 is the number of cells in a row and must match salesColumns(); the 6 in the city
    // index is the number of cities. They are equal by chance and change separately.
    return SheetRows::fromVectors(rows, 6);
}

// A controller owned by `owner`, in the picture's language, holding `payload`.
SheetStudioViewModel* controllerWith(const GalleryContext& context, QObject* owner,
                                     std::optional<LoadedSheetPayload> payload) {
    auto* model = new SheetStudioViewModel(nullptr, nullptr, owner);
    model->setLanguage(context.language);
    // Without a payload no document is opened, which is how the empty popover gets its controller.
    if (payload) {
        settle(model->perform(studioCommand::openDocument(std::move(*payload))));
    }
    return model;
}

LoadedSheetPayload salesPayload() {
    LoadedSheetPayload payload;
    payload.columns = salesColumns();
    payload.rows = salesRows(1250);
    payload.metadata.title = "sales.csv";
    payload.metadata.sourceURL = "/home/user/Documents/sales.csv";
    // The size and load time are fixed figures for display and are not worked out from the rows,
    // so changing the row count leaves them as they are.
    payload.metadata.fileSizeBytes = 48213;
    payload.metadata.loadDurationMs = 12.6;
    return payload;
}

LoadedSheetPayload workbookPayload() {
    LoadedSheetPayload payload;
    payload.columns = salesColumns();
    payload.rows = salesRows(48000);
    // A long title, next to the short "sales.csv" of the other payload, shows how the views cope
    // with a name wider than they are.
    payload.metadata.title = "quarterly-revenue-by-region-and-product-line-2024-final.xlsx";
    payload.metadata.sourceURL = "/home/user/Documents/quarterly-revenue-by-region-and-product-line-2024-final.xlsx";
    payload.metadata.format = SheetFormatKind::xlsx;
    payload.metadata.fileSizeBytes = 3'400'000;
    payload.metadata.loadDurationMs = 412.3;
    payload.metadata.availableSheetNames = {"Summary", "Regions", "Products", "Notes"};
    // Must be one of the names in availableSheetNames; here it is the second, so the active sheet
    // is not simply the first.
    payload.metadata.activeSheetName = "Regions";
    return payload;
}

// The sidebar as the main view shows it: full height at the leading edge.
GalleryScene sidebarScene(const GalleryContext& context, LoadedSheetPayload payload, bool editedAndSorted) {
    auto* holder = new QWidget;
    auto* model = controllerWith(context, holder, std::move(payload));
    if (editedAndSorted) {
        // Of the six cities, Istanbul and Antalya contain "an" as typed, and Ankara does if case
        // is ignored.
        settle(model->perform(studioCommand::search("an")));
        // Column 1 is revenue, and the sort shown is the one reached by the second toggle. Each
        // command is waited for, so the next one works on its result.
        settle(model->perform(studioCommand::toggleSort(model->store().columnId(1))));
        settle(model->perform(studioCommand::toggleSort(model->store().columnId(1))));
        settle(model->perform({SheetStudioCommandKind::trimWhitespace}));
        model->setSelectedColumn(model->store().columnId(2));
    }
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SheetSidebarView(*model, holder));
    // The stretch takes any width left over, so the sidebar keeps to the leading edge.
    layout->addStretch(1);
    return {holder};
}

GalleryScene popoverScene(const GalleryContext& context, std::optional<LoadedSheetPayload> payload) {
    auto* holder = new QWidget;
    // Noted before the payload is moved into the controller, so the test below does not have to
    // look at a moved-from object.
    const bool withDocument = payload.has_value();
    auto* model = controllerWith(context, holder, std::move(payload));
    if (withDocument) {
        settle(model->perform(studioCommand::search("an")));
    }
    auto* popover = new MenuBarSheetPopoverView(
        *model, [] {}, holder);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(popover);
    return {holder};
}

// The payload builders are called inside the lambdas, so the 48,000 workbook rows are made when a
// picture that needs them is built, and not while this list is put together.
const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"studio.sidebar.sales",
         {246, 640},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return sidebarScene(context, salesPayload(), false); }},
        {"studio.sidebar.workbook",
         {246, 720},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return sidebarScene(context, workbookPayload(), true); }},
        {"studio.popover.empty",
         {340, 184},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return popoverScene(context, std::nullopt); }},
        {"studio.popover.document",
         {340, 184},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return popoverScene(context, workbookPayload()); }},
    };
});

}  // namespace
}  // namespace zuva::gallery
