#pragma once
// Draws the sheet table's cells and edits them in place. Every cell is one fixed-height row slice: the row's
// stripe (sheet row 0 light, row 1 dark), the selection over it, the grid lines, then the text on one line, cut at
// the end, inset 8 (10 in the "#" gutter) and centred vertically, in the alignment and colour the model gives.
// Dark whatever the system theme. Nothing is measured: the table's rows have a fixed height.
#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva {

class SheetCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 28;
    static constexpr qreal cellInset = 8;
    static constexpr qreal gutterInset = 10;
    static constexpr int editorRingWidth = 2;  // the accent ring round the open editor
    static constexpr QColor evenStripe = zuvaWhite(0.025);
    static constexpr QColor oddStripe = zuvaBlack(0.08);
    static constexpr QColor gridColor = zuvaWhite(0.08);
    static QColor selectionColor();
    // The stripe of a sheet row: row 0 light, row 1 dark.
    static constexpr QColor stripe(int sheetRow) { return sheetRow % 2 == 0 ? evenStripe : oddStripe; }

    explicit SheetCellDelegate(QObject* parent = nullptr);

    static QFont cellFont();
    static QFont gutterFont();
    // Where a line of `textHeight` sits in `cell`: inset on both sides, centred vertically but never above the
    // top, and no taller than the cell.
    static QRectF textRect(const QRectF& cell, qreal inset, qreal textHeight);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Hands the text to the model, unless the rows were reloaded while the editor was open: the edited row may
    // then stand somewhere else, and the edit is dropped rather than written to another row.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

}  // namespace zuva
