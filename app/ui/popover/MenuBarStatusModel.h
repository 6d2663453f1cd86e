#pragma once
// What the tray item shows, worked out without a display: the table symbol (filled while a document is open),
// the visible-row count as a short title (" 742", " 13K", " 2.5M", always with the C locale's digits), the
// tooltip, and the four titles of the tray menu in the studio's language.
#include <array>
#include <cstddef>
#include <string>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class SheetStudioViewModel;

struct MenuBarStatusModel {
    std::string symbolName;
    std::string title;  // empty without a document
    std::string tooltip;

    static MenuBarStatusModel make(bool hasDocument, std::size_t visibleRowCount, const std::string& documentTitle);
    static MenuBarStatusModel of(const SheetStudioViewModel& viewModel);
    static std::string countTitle(std::size_t visibleRowCount);

    // "Open CSV / XLSX / JSONL…", "New Blank Sheet", "Open ZuvaTable Studio", "Quit ZuvaTable".
    static std::array<std::string, 4> menuTitles(ZuvaLanguage language);

    bool operator==(const MenuBarStatusModel&) const = default;
};

}  // namespace zuva
