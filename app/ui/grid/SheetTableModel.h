#pragma once
// The sheet table's model: the store's visible rows, read one cell at a time. It keeps the columns it shows
// and the row count of its last reload, nothing per row. Column 0 is the "#" gutter (row + 1); data column c
// shows the cells of columns[c - 1].id.
//
// The row count changes only in reload(): the store may change under the table before the controller's next
// revision arrives, and until then the view keeps the old count (cells past the store's end read as empty).
// Rows beyond those shown before a reload are shown in steps: the view's row header keeps an item per row, and
// making a million at once would hold the GUI thread for tens of milliseconds (each new page of those items costs
// the first touch); the reset itself shows a screenful and more, and the rest follow in later turns of the event
// loop, appended (no reset).
// An edit never writes the store itself: it is handed to onCommitCellEdit, and only when the text differs.
#include <QAbstractTableModel>
#include <QColor>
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

    explicit SheetTableModel(const SheetDataStore& store, QObject* parent = nullptr);

    // Replaces the columns and the sort arrow. With `reload` the rows are reloaded in the same reset; without,
    // the columns change without a reset (the selection and an open editor stay).
    void setColumns(std::vector<SheetColumnSchema> columns, std::optional<SheetSortSpec> sortSpec, bool reload);
    // Rows a reset shows at most beyond those shown before: it lands in the turn that takes in a new document.
    static constexpr int resetStep = 32768;
    // Rows each later step appends at most.
    static constexpr int revealStep = 65536;

    // Takes the store's visible row count and drops every cached view of the rows (one model reset).
    void reload();
    // The store's visible row count at the last reload: all shown, or on their way.
    int targetRowCount() const { return targetRowCount_; }
    // Shows at least `rows` rows (within the target) now.
    void revealAtLeast(int rows);
    // Counts the resets; an editor opened before the latest one belongs to rows that may have moved.
    std::uint64_t reloadGeneration() const { return reloadGeneration_; }

    const std::vector<SheetColumnSchema>& columns() const { return columns_; }
    // The column identifier shown in a data section; none for the gutter or a section past the columns.
    std::optional<int> columnIdentifier(int section) const;
    // The style of a data column's cells, by the type of columns[identifier] (not the section's column).
    CellStyle cellStyle(int identifier) const;

    std::function<void(int row, int column, const std::string& text)> onCommitCellEdit;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Hands the edit on when its text differs from the store's cell; false (nothing called) otherwise.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    const SheetDataStore& store_;
    std::vector<SheetColumnSchema> columns_;
    std::optional<SheetSortSpec> sortSpec_;
    // Starts a reset: the rows shown after it, the target taken.
    void takeTarget();
    // Qt's row header walks every row a reset takes away (30 ms for five million), but lets them all go at once
    // when none are left: a reset that keeps less than half of the rows shown comes after an empty one, and its
    // rows are then revealed in steps as a new sheet's are.
    void dropRowsBeforeNarrowing();
    void revealLater();

    int rowCount_ = 0;
    int targetRowCount_ = 0;
    bool revealPending_ = false;
    std::uint64_t reloadGeneration_ = 0;
};

}  // namespace zuva
