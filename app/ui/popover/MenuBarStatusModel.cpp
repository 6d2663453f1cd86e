/*
 * Works out the tray item's texts from plain values: of() reads the view model, make() picks
 * symbol, title and tooltip, and countTitle() shortens the count.
 */
#include "app/ui/popover/MenuBarStatusModel.h"

#include <cstdio>

#include "app/controller/SheetStudioViewModel.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

// Counts below 1000 stay exact; larger ones are rounded: 12742 gives " 13K" and 2540000 gives "
// 2.5M". The icon painter trims the leading space.
std::string MenuBarStatusModel::countTitle(std::size_t visibleRowCount) {
    if (visibleRowCount < 1000) return " " + std::to_string(visibleRowCount);
    // snprintf follows LC_NUMERIC, which the studio keeps at "C": "2.5M", never "2,5M".
    char buffer[32];
    if (visibleRowCount < 1000000)
        std::snprintf(buffer, sizeof buffer, " %.0fK", static_cast<double>(visibleRowCount) / 1000.0);
    else
        std::snprintf(buffer, sizeof buffer, " %.1fM", static_cast<double>(visibleRowCount) / 1000000.0);
    return buffer;
}

MenuBarStatusModel MenuBarStatusModel::make(bool hasDocument, std::size_t visibleRowCount,
                                            const std::string& documentTitle) {
    // The empty title tells the icon painter to draw no badge. An open document with no visible
    // rows has the title " 0" and so keeps its badge.
    if (!hasDocument) return {"tablecells", "", "ZuvaTable"};
    return {"tablecells.fill", countTitle(visibleRowCount),
            "ZuvaTable · " + documentTitle + " (" + std::to_string(visibleRowCount) + " rows)"};
}

MenuBarStatusModel MenuBarStatusModel::of(const SheetStudioViewModel& viewModel) {
    return make(!viewModel.shown().columns.empty(), viewModel.shown().visibleRowCount,
                viewModel.shown().metadata.title);
}

// The controller assigns these by index, so their order must match its actions.
std::array<std::string, 4> MenuBarStatusModel::menuTitles(ZuvaLanguage language) {
    return {zuvaText("Open CSV / XLSX / JSONL…", "CSV / XLSX / JSONL Aç…", {}, language),
            zuvaText("New Blank Sheet", "Yeni Boş Tablo", {}, language),
            zuvaText("Open ZuvaTable Studio", "ZuvaTable Stüdyoyu Aç", {}, language),
            zuvaText("Quit ZuvaTable", "ZuvaTable'ten Çık", {}, language)};
}

}  // namespace zuva
