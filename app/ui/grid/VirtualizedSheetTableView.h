#pragma once
// The grid in the middle of the grid workspace: the store's visible rows in a table that never copies them.
// Only the cells on screen are asked for, one at a time; rows have a fixed height of 28, so nothing is measured.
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
#include <vector>

#include "app/ui/grid/SheetTableSync.h"
#include "core/store/SheetDataStore.h"

namespace zuva {

class SheetTableModel;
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
    // A column identifier the user addressed: a header click, the start of a cell edit.
    std::function<void(int column)> onSelectColumn;
    // A column identifier whose header was clicked (after onSelectColumn).
    std::function<void(int column)> onHeaderClickSort;
    // The visible row, the column identifier and the new text of an edited cell whose text changed, once its
    // editor has closed.
    std::function<void(int row, int column, const std::string& text)> onCommitCellEdit;

    using QTableView::edit;
    // Commits the text of an open cell editor now (onCommitCellEdit runs before this returns, once the editor has
    // closed), as a question about unsaved edits must count it, after the edit of an editor closed in this turn
    // and not yet handed on. Nothing when there is neither.
    void commitOpenEditor();

    SheetTableModel& sheetModel() const { return *model_; }
    SheetHeaderView& sheetHeader() const { return *header_; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void rebuildColumnWidths();
    void headerClicked(int section);
    void sectionResized(int section, int newWidth);
    void showSelectedRow(std::optional<int> selectedRow);
    void selectSilently(int row);
    // Hands on the edits of editors closed since the last turn, unless the rows were reloaded meanwhile.
    void handOnPendingEdits();
    // Rows appended in steps may move the row header's items (its list grows by doubling), and here the first
    // touch of each moved page is slow (about 7 us): the next paint, laying out every row's position, would touch
    // them all in one turn (60 ms at four million rows). They are touched a few milliseconds' worth per turn
    // instead, the viewport not repainting meanwhile (nothing it shows changed: the rows came below).
    void rowHeaderMoved();
    void touchRowHeader();
    // Every paint after an append lays out every row's position again (12 ms at sixteen million rows): once the
    // viewport has painted, it holds its repaints until the last step has come and the row header has been
    // touched, so that a reveal costs the GUI thread one layout instead of one per step.
    void rowsAppended(int first, int last);
    void holdRepaints();
    void releaseRepaintsWhenRevealed();
    // Lets the viewport repaint while rows are revealed or the row header is still being touched: the user
    // scrolled, selected, opened an editor or made the viewport larger, or the rows shown changed. A viewport made
    // smaller (a toast's lane opening below it) shows nothing new and keeps the hold.
    void endRepaintHold();
    int touchedRows_ = 0;  // rows whose header items were touched since they last moved
    bool touchingRowHeader_ = false;
    // The viewport painted since the rows were reset or what the user did let it repaint: until then no step holds.
    bool painted_ = false;

    SheetTableModel* model_;
    SheetHeaderView* header_;
    SheetTableSync sync_;
    bool changingSelection_ = false;
    // Set while commitOpenEditor() takes the editor's edit to hand on itself.
    std::optional<std::tuple<int, int, std::string>>* takenEdit_ = nullptr;
    struct PendingEdit {
        int row, column;
        std::string text;
        std::uint64_t generation;  // the model's reload generation when its editor closed
    };
    std::vector<PendingEdit> pendingEdits_;
    bool clampingWidth_ = false;
};

}  // namespace zuva
