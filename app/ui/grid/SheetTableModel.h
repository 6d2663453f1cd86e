#pragma once
// The sheet table's model: a window of the store's visible rows, read one cell at a time. It keeps the columns it
// shows, the row count of its last reload and where its window stands, nothing per row. Column 0 is the "#"
// gutter (the sheet row + 1); data column c shows the cells of columns[c - 1].id.
//
// A view keeps state per row of its model (Qt's row header an item for each, walked on every change), so the
// model never shows the whole sheet: it shows a window of at most windowCapacity() rows, starting at
// windowStart(), which the view moves as it scrolls. Row r of the model is row windowStart() + r of the sheet
// (sheetRow()); the view maps its scroll position over the whole sheet to the window. A move keeps the rows the
// window still holds where they are for everything that follows them (the selection, an open editor).
//
// The sheet's row count changes only in reload(): the store may change under the table before the controller's
// next revision arrives, and until then the view keeps the old count (cells past the store's end read as empty).
// An edit never writes the store itself: it is handed to onCommitCellEdit with its sheet row, and only when the
// text differs.
#include <QAbstractTableModel>
#include <QColor>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/store/SheetDataStore.h"

namespace zuva {

class SheetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // How a column's cells are drawn, chosen by its type.
    struct CellStyle {
        Qt::Alignment alignment;
        QColor color;
    };

    // The window holds at least this many rows (a sheet of no more shows whole): a few screens, so that a scroll
    // moves it only now and then.
    static constexpr int minimumWindowRows = 256;

    explicit SheetTableModel(const SheetDataStore& store, QObject* parent = nullptr);

    // Replaces the columns and the sort arrow. With `reload` the rows are reloaded in the same reset; without,
    // the columns change without a reset (the selection and an open editor stay).
    void setColumns(std::vector<SheetColumnSchema> columns, std::optional<SheetSortSpec> sortSpec, bool reload);
    // Takes the store's visible row count and drops every cached view of the rows (one model reset of the window).
    void reload();
    // The store's visible row count at the last reload.
    int sheetRowCount() const { return sheetRowCount_; }
    // Counts the resets; an editor opened before the latest one belongs to rows that may have moved.
    std::uint64_t reloadGeneration() const { return reloadGeneration_; }

    // The sheet row shown in row `row` of the window.
    int windowStart() const { return windowStart_; }
    int sheetRow(int row) const { return windowStart_ + row; }
    int windowCapacity() const { return windowCapacity_; }
    // How many rows the window may hold (at least minimumWindowRows); rows are added or taken at its end.
    void setWindowCapacity(int rows);
    // The rows the window holds once its capacity is `rows`.
    int windowRowsWith(int rows) const { return windowRowsFor(std::max(rows, minimumWindowRows)); }
    // Moves the window to start at sheet row `start`, kept within the sheet.
    void moveWindow(int start);

    const std::vector<SheetColumnSchema>& columns() const { return columns_; }
    // The column identifier shown in a data section; none for the gutter or a section past the columns.
    std::optional<int> columnIdentifier(int section) const;
    // The identity of the column shown in a data section, as drawn; none for the gutter or a section past the
    // columns.
    SheetColumnId columnIdentity(int section) const;
    // The style of a data column's cells, by the type of columns[identifier] (not the section's column).
    CellStyle cellStyle(int identifier) const;

    // A row of the sheet as the store holds it: its index among the store's rows, as long as the store's data is
    // at `dataVersion`. A sort, a search or a filter moves the row among the rows shown and keeps it.
    struct RowIdentity {
        std::uint32_t storeRow = 0;
        std::uint64_t dataVersion = 0;
    };
    // The identity of the row shown at sheet row `row`; none past the store's visible rows.
    std::optional<RowIdentity> rowIdentity(int row) const;
    // Where the store's visible rows show `identity` now (one pass over them); none when the data changed since,
    // or they no longer show the row.
    std::optional<int> sheetRowOf(const RowIdentity& identity) const;

    std::function<void(int row, int column, const std::string& text)> onCommitCellEdit;
    // Hands on the text typed into data section `section` of sheet row `row`, as setData() does.
    bool commitEdit(int row, int section, const QString& text);
    // An edit typed into a row that the store no longer shows, or whose data changed since, was not handed on.
    std::function<void()> onCellEditLost;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Hands the edit on when its text differs from the store's cell; false (nothing called) otherwise.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    // Starts a reset: the sheet's row count taken, the window kept within it.
    void takeRowCount();
    // The rows a window holds over the current sheet.
    int windowRowsFor(int capacity) const { return std::min(sheetRowCount_, capacity); }
    int lastWindowStart() const { return sheetRowCount_ - windowRows_; }

    const SheetDataStore& store_;
    std::vector<SheetColumnSchema> columns_;
    std::optional<SheetSortSpec> sortSpec_;
    int sheetRowCount_ = 0;
    int windowStart_ = 0;
    int windowRows_ = 0;
    int windowCapacity_ = minimumWindowRows;
    std::uint64_t reloadGeneration_ = 0;
};

}  // namespace zuva
