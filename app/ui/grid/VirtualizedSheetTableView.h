#pragma once
// The grid in the middle of the grid workspace: the store's visible rows in a table that never copies them.
// Only the cells on screen are asked for, one at a time; rows have a fixed height of 28, so nothing is measured.
//
// Whatever the sheet's size, the table's work per change, scroll or paint follows the rows on screen: its model
// shows a window of a few screens of rows (see SheetTableModel), and the vertical scroll bar spans the whole
// sheet. Scrolling moves the window under the viewport; keyboard moves, scrollTo() and the controller's selected
// row are taken in sheet rows.
//
// The table decides nothing about the data. It reports what the user does through four callbacks and is told
// the controller's state through sync(): the columns are rebuilt only when their signature or the sort
// changed, the rows reloaded only when the revision changed (see SheetTableSync). GUI thread only; the store
// must outlive the table.
#include <QTableView>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/ui/grid/SheetTableModel.h"
#include "app/ui/grid/SheetTableSync.h"
#include "core/store/SheetDataStore.h"

namespace zuva {

class SheetHeaderView;

class VirtualizedSheetTableView : public QTableView {
    Q_OBJECT

public:
    explicit VirtualizedSheetTableView(const SheetDataStore& store, QWidget* parent = nullptr);
    // Over a model made by the caller (a benchmark counts its reads); the table takes it.
    explicit VirtualizedSheetTableView(SheetTableModel* model, QWidget* parent = nullptr);

    // The controller's state. `selectedRow` is the row shown selected (the controller's row follows its row, so
    // after a sort or a search it may be another position, or none; Qt empties the selection on a reset without
    // telling anyone); a row past the new end is reported as unselected instead.
    void sync(std::int64_t revision, const std::vector<SheetColumnSchema>& columns,
              const std::optional<SheetSortSpec>& sortSpec, std::optional<int> selectedRow);

    // The selected visible row after the user changed the selection, none when it was emptied.
    std::function<void(std::optional<int> row)> onSelectRow;
    // The column the user addressed, by the identity of the column drawn there: a header click, the start of a
    // cell edit.
    std::function<void(SheetColumnId column)> onSelectColumn;
    // The column whose header was clicked (after onSelectColumn).
    std::function<void(SheetColumnId column)> onHeaderClickSort;
    // The visible row, the column identifier and the new text of an edited cell whose text changed, once its
    // editor has closed.
    std::function<void(int row, int column, const std::string& text)> onCommitCellEdit;
    // An edited cell's text was not handed on: its rows were reloaded before, and the store no longer shows its row
    // (or its data changed). An edit whose row the reload only moved is handed on at the row's new place.
    std::function<void()> onCellEditLost;

    using QTableView::edit;
    // Commits the text of an open cell editor now (onCommitCellEdit runs before this returns, once the editor has
    // closed), as a question about unsaved edits must count it, after the edit of an editor closed in this turn
    // and not yet handed on. Nothing when there is neither.
    void commitOpenEditor();

    SheetTableModel& sheetModel() const { return *model_; }
    SheetHeaderView& sheetHeader() const { return *header_; }

    // The model's index of a sheet row's cell, invalid while the row is outside the window.
    QModelIndex sheetIndex(int row, int section) const;
    // Scrolls so that the sheet row shows as `hint` asks (the window following).
    void scrollToSheetRow(int row, ScrollHint hint = EnsureVisible);
    // The sheet rows on screen, the first and the last (partly) shown; {0, -1} with none.
    std::pair<int, int> shownSheetRows() const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // What one step of the vertical scroll bar's value stands for over `sheetRows` rows: a pixel, or a row where the
    // sheet's pixels pass what the bar can count.
    static int scrollUnit(int sheetRows);
    // The row-number column's width: 58 px, wider for the digits of `sheetRows`, within its maximum.
    static int gutterWidthFor(int sheetRows);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void rebuildColumnWidths();
    void growGutterToRowNumbers();
    void headerClicked(int section);
    void sectionResized(int section, int newWidth);
    void showSelectedRow(std::optional<int> selectedRow);
    // Shows selectedRow_ selected when the window holds it, nothing selected otherwise; no callback.
    void showSelectionInWindow();
    // Commits and closes the open editor, if any; its edit is handed on in a later turn.
    void closeOpenEditor();
    // Hands on the edits of editors closed since the last turn; after a reload, each at its row's new place.
    void handOnPendingEdits();

    // Sets the vertical scroll bar over the whole sheet and places the window and the row header's offset at its
    // value. An open editor whose row the window lets go is committed first (its edit handed on in a later turn).
    void placeRows();
    void closeEditorOutside(int start, int rows);
    // Before the window keeps only its first `rows` rows: the editor, the current cell and the selection on the rows
    // it drops are let go as a move of the window lets them go.
    void letGoOfRowsPast(int rows);
    // The scroll bar's value in pixels, and back.
    std::int64_t scrollPixel() const;
    void setScrollPixel(std::int64_t pixel);
    bool placingRows_ = false;

    SheetTableModel* model_;
    SheetHeaderView* header_;
    SheetTableSync sync_;
    bool changingSelection_ = false;
    std::optional<int> selectedRow_;  // the sheet row shown selected, in or out of the window
    // The current cell's sheet row and section, kept while the window lets the row go; row -1 with none.
    int cursorRow_ = -1;
    int cursorSection_ = 0;
    // Set while commitOpenEditor() takes the editor's edit to hand on itself.
    std::optional<std::tuple<int, int, std::string>>* takenEdit_ = nullptr;
    struct PendingEdit {
        int row, column;
        std::string text;
        std::uint64_t generation;  // the model's reload generation when its editor closed
        std::optional<SheetTableModel::RowIdentity> identity;
    };
    std::vector<PendingEdit> pendingEdits_;
    bool clampingWidth_ = false;
};

}  // namespace zuva
