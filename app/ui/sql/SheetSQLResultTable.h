#pragma once
// The workbench's result grid: a table view over SheetSQLResultModel with fixed column widths ("#" 48, every
// other column 155), the header pinned on the top in the result header colour with its top corners rounded,
// one-line cells cut at the end, and striped rows. Rows are drawn only as they scroll into view.
#include <QTableView>

namespace zuva {

class SheetSQLResultModel;

class SheetSQLResultTable : public QTableView {
    Q_OBJECT

public:
    // The radius of the header's top corners: those of the rounded area the table fills.
    static constexpr qreal cornerRadius = 9;

    // Opaque sRGB (7, 38, 51).
    static QColor headerColor();

    explicit SheetSQLResultTable(SheetSQLResultModel* model, QWidget* parent = nullptr);

    // Fixes the column widths after the model changed its columns.
    void applyColumnWidths();
};

}  // namespace zuva
