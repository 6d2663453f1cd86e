#pragma once
// The sidebar's column list: one painted row per column of the controller (type badge, name, sort arrow on the
// sorted column, the selected row filled with the accent). A list view, so a 2,000-column sheet costs the rows
// on screen, not a widget per column; its rows are rebuilt only when the columns change, and repainted when the
// sort or the selection does. A click selects the column and recomputes the quick statistics, nothing else.
#include <QListView>
#include <optional>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/store/SheetSortSpec.h"

namespace zuva {

class SheetStudioViewModel;
class SheetSidebarColumnModel;

class SheetSidebarColumnList : public QListView {
    Q_OBJECT

public:
    static constexpr int rowSpacing = 3;
    static constexpr qreal horizontalPadding = 8;
    static constexpr qreal verticalPadding = 6;
    static constexpr qreal itemSpacing = 7;
    static constexpr qreal minimumSpacerWidth = 4;
    static constexpr qreal cornerRadius = 7;
    static constexpr qreal borderWidth = 0.7;

    explicit SheetSidebarColumnList(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

    // Follows the controller: rebuilds the rows when the columns changed, repaints when the sort or the
    // selection changed, does nothing otherwise. True when the rows were rebuilt.
    bool refresh();

    // The text a row shows, and whether it is selected, sorted, ascending; for tests and the painter.
    struct RowState {
        bool selected = false;
        std::optional<bool> sortAscending;  // none: not the sorted column
    };
    RowState rowState(int row) const;
    // The view rectangle of a row (for clicking it in tests).
    QRect rowRect(int row) const;

private:
    void activate(const QModelIndex& index);

    SheetStudioViewModel& viewModel_;
    SheetSidebarColumnModel* model_;
    std::optional<SheetSortSpec> shownSort_;
    SheetColumnId shownSelection_;
};

}  // namespace zuva
