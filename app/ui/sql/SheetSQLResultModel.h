#pragma once
// The workbench's result grid as a table model: a "#" column with the 1-based row number, then one column
// per result column. Only the first `shownRowLimit` rows are offered; cells are read from the result on
// demand (no item per cell). A row with fewer cells than columns shows empty cells; extra cells are not shown.
#include <QAbstractTableModel>
#include <optional>

#include "core/sql/SheetSQLResult.h"

namespace zuva {

class SheetSQLResultModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int shownRowLimit = 1000;
    static constexpr int numberColumnWidth = 48;
    static constexpr int cellWidth = 155;

    explicit SheetSQLResultModel(QObject* parent = nullptr);

    // Replaces the shown result (the copy shares the result's row storage); the same result again changes
    // nothing.
    void setResult(const std::optional<SheetSQLResult>& result);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell: the row number in column 0, else the row's entry or empty.
    QString cellText(int row, int column) const;

private:
    std::optional<SheetSQLResult> shown_;
    SheetSQLResult result_;
};

}  // namespace zuva
