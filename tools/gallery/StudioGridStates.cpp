// Gallery states of the grid workspace: a sample sales sheet as opened, and the same searched, filtered and
// sorted.
#include <QVBoxLayout>
#include <QWidget>

#include "GalleryState.h"
#include "StudioSample.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/grid/SheetGridWorkspaceView.h"
#include "core/read/DialectDetector.h"
#include "core/read/TabularFileReader.h"

namespace zuva::gallery {
namespace {

// Shows the grid workspace over a small sheet of twelve rows and five columns, parsed from text by
// the application's own reader. salesPayload() turns the text into a document, and workspace()
// opens it in a controller, optionally searches, filters and sorts it, and then puts the view over
// the result. The steps depend on their order: column ids are read from the store, so the document
// must have finished loading first. The host widget owns both the controller and the view.
constexpr std::string_view salesCSV = "city,revenue,units,active,date\n"
                                      "Istanbul,1250.50,12,true,2024-01-05\n"
                                      "Ankara,980.00,8,false,2024-01-06\n"
                                      "Izmir,1500.75,15,true,2024-01-07\n"
                                      "Bursa,,3,false,2024-01-08\n"
                                      "Antalya,720.25,6,true,2024-01-09\n"
                                      "Konya,430.10,4,false,2024-01-10\n"
                                      "Adana,610.00,5,true,2024-01-11\n"
                                      "Gaziantep,845.40,9,true,2024-01-12\n"
                                      "Kayseri,333.00,2,false,2024-01-13\n"
                                      "Eskisehir,1120.90,11,true,2024-01-14\n"
                                      "Trabzon,515.60,5,false,2024-01-15\n"
                                      "Samsun,688.30,7,true,2024-01-16\n";

// The sample as if read from a comma-separated file, so the dialect menus show.
LoadedSheetPayload salesPayload() {
    const DelimitedRecords records = TabularFileReader::parseDelimitedText(salesCSV, SheetDelimiterKind::comma);
    std::vector<std::string> headers;
    // Record 0 is the header line. Its five names are copied into strings and also set the width
    // of the rows read below, which start at record 1 to leave the header out.
    for (const auto header : records.record(0)) headers.emplace_back(header);
    LoadedSheetPayload payload;
    payload.rows = records.rows(1, headers.size());
    payload.columns = DialectDetector::inferColumnTypes(headers, payload.rows, 400);
    payload.metadata.title = "sales.csv";
    payload.metadata.sourceURL = "/home/sample/sales.csv";
    // Computed from the text, so the size stays right when the sample is edited.
    payload.metadata.fileSizeBytes = static_cast<std::int64_t>(salesCSV.size());
    return payload;
}

GalleryScene workspace(const GalleryContext& context, bool filtered) {
    auto* host = new QWidget;
    auto* model = new SheetStudioViewModel(nullptr, nullptr, host);
    model->setLanguage(context.language);
    // Waits until the document is loaded, since the steps below ask the store for its columns.
    // settle() gives up after ten seconds and lets the code go on with whatever is there.
    settle(model->perform(studioCommand::openDocument(salesPayload())));
    if (filtered) {
        settle(model->perform(studioCommand::search("a")));
        // Column 1 is revenue. The column, operator and value are put in place first because
        // addFilterRule carries no arguments of its own. A limit of 500 rules out Konya (430.10)
        // and Kayseri (333.00), while Izmir and Eskisehir pass it but have no letter "a" in any
        // cell, so the search and the rule affect different rows.
        model->perform(studioCommand::chooseFilterColumn(model->store().columnId(1)));
        model->perform(studioCommand::chooseFilterOperator(SheetFilterOperator::greaterThan));
        model->setNewFilterValue("500");
        settle(model->perform({SheetStudioCommandKind::addFilterRule}));
        // Toggled twice on purpose: the picture shows the state after the second toggle, not the
        // first. Each toggle is waited for before the next one starts.
        settle(model->perform(studioCommand::toggleSort(model->store().columnId(1))));
        settle(model->perform(studioCommand::toggleSort(model->store().columnId(1))));
        model->setSelectedColumn(model->store().columnId(1));
        // Selected last, once searching, filtering and sorting have settled which rows are there
        // and in what order.
        model->setSelectedRowIndex(1);
    }
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SheetGridWorkspaceView(*model));
    return {host};
}

// Both pictures have the same size and sample and differ only in the flag, so they can be compared
// side by side.
const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"studio.grid-workspace.sales",
         {1100, 520},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return workspace(c, false); }},
        {"studio.grid-workspace.filtered",
         {1100, 520},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return workspace(c, true); }},
    };
});

}  // namespace
}  // namespace zuva::gallery
