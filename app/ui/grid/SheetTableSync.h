#pragma once
// What the sheet table redoes on an update from the controller, and the texts and widths of its columns. Pure:
// no widget, no store, tested without a display.
//
// Update rule: the columns are rebuilt only when the column signature or the sort signature changed; the rows
// are reloaded only when the data revision differs (larger or smaller). A new sync remembers nothing, so its
// first update always does both. Everything else (a toast, typing in another field) costs two signatures and
// one comparison.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/store/SheetSortSpec.h"

namespace zuva {

class SheetTableSync {
public:
    static constexpr int gutterWidth = 58;
    static constexpr int gutterMinimumWidth = 48;
    static constexpr int gutterMaximumWidth = 96;
    static constexpr int columnMinimumWidth = 76;
    static constexpr int columnMaximumWidth = 640;

    struct Decision {
        bool rebuildColumns = false;
        bool reloadRows = false;
        bool operator==(const Decision&) const = default;
    };

    // One text per column: identifier, name, type label and identity ("2:city:TEXT:14"). A sheet whose columns
    // look the same has columns of its own, which the header's clicks must name.
    static std::vector<std::string> columnSignature(const std::vector<SheetColumnSchema>& columns);
    // "none", or the column index and the direction ("2:false").
    static std::string sortSignature(const std::optional<SheetSortSpec>& sort);
    // The name, the type label in brackets and, on the sorted column, " ▲" or " ▼": "price [NUM] ▲".
    static std::string headerTitle(const SheetColumnSchema& column, const std::optional<SheetSortSpec>& sort);
    // 8 per grapheme of the name (not the label or arrow) plus 68, within 124…260.
    static int columnWidth(std::string_view name);
    // A width the user dragged, brought within the column's limits (the gutter's or a data column's).
    static int clampedWidth(bool isGutter, int width);

    // Decides, and remembers the revision and signatures it decided on.
    Decision update(std::int64_t revision, const std::vector<SheetColumnSchema>& columns,
                    const std::optional<SheetSortSpec>& sort);

private:
    std::int64_t lastRevision_ = -1;
    std::vector<std::string> lastColumnSignature_;
    std::string lastSortSignature_;
};

}  // namespace zuva
