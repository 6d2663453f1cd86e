/*
 * Paints the result grid itself instead of leaving it to the widget style. The header and the cell
 * delegate both ask the model for text, font, colour and alignment, then share textRect for the
 * padding and drawOneLine for the cut, so titles and values line up. The table wires these two to
 * the model and sets the column widths again after each model reset.
 */
#include "app/ui/sql/SheetSQLResultTable.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>

#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/sql/SheetSQLResultModel.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"

namespace zuva {
namespace {

constexpr int horizontalPadding = 8;
constexpr int cellVerticalPadding = 5;
constexpr int headerVerticalPadding = 7;

// The text rectangle of a cell: 8 pixels in from the leading edge, or only from the trailing edge for "#".
QRect textRect(const QRect& cell, int column, Qt::LayoutDirection direction) {
    QRect inner = cell;
    const bool leftToRight = direction == Qt::LeftToRight;
    // The number column is padded on its trailing side alone: 48 wide leaves 40 for the digits. A
    // 155-wide result cell is padded on both sides and leaves 139.
    if (column == 0) {
        leftToRight ? inner.setRight(inner.right() - horizontalPadding)
                    : inner.setLeft(inner.left() + horizontalPadding);
    } else {
        inner.adjust(horizontalPadding, 0, -horizontalPadding, 0);
    }
    return inner;
}

void drawOneLine(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                 Qt::Alignment alignment, Qt::LayoutDirection direction) {
    painter.setFont(font);
    painter.setPen(color);
    // Cut with the same font and width it is drawn with; since wrapping is off, longer text would
    // otherwise run past the cell's padding.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    // Laid out in the text's own direction, so a cut Latin value ends in its ellipsis in a right-to-left table.
    QTextOption option(QStyle::visualAlignment(direction, alignment));
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(QRectF(rect), shown, option);
}

class ResultHeader : public QHeaderView {
public:
    explicit ResultHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        // resizeSection and setDefaultSectionSize clamp to this minimum, so a larger one from the
        // style could widen the fixed columns.
        setMinimumSectionSize(1);
        // Measured with the title font that headerData returns, so the two must change together. A
        // text height of 15 gives a header of 15 + 2 * 7 = 29.
        const int textHeight = QFontMetrics(SheetVisualStyle::monospacedFont(11.5, QFont::Bold)).height();
        setFixedHeight(textHeight + 2 * headerVerticalPadding);
        // The header paints its own ground (see paintEvent); outside its rounded corners the area behind shows.
        viewport()->setAutoFillBackground(false);
    }

protected:
    // The header's colour under every section and past the last one, its top corners rounded like the corners
    // of the area the table sits in; then each section's title.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        const QRectF ground(viewport()->rect());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(ground);
        const qreal radius = SheetSQLResultTable::cornerRadius;
        // The path reaches one radius below the header and is clipped to it, so the lower rounded
        // corners fall outside and only the top ones show: a 29-high header gets a 38-high path.
        painter.fillPath(ZuvaGlassShapes::roundedRect(ground.adjusted(0, 0, 0, radius), radius),
                         SheetSQLResultTable::headerColor());
        painter.restore();
        for (int visual = 0; visual < count(); ++visual) {
            // Positions, sizes and model data are keyed by logical index, so the visual index is
            // translated first.
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical)) continue;
            const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
            if (section.intersects(viewport()->rect())) paintSection(&painter, section, logical);
        }
    }

    // Replaces the base painting entirely, so no style background or separator covers the ground
    // that paintEvent laid down.
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        const auto* source = model();
        if (!source) return;
        const auto text = source->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        const auto font = source->headerData(section, Qt::Horizontal, Qt::FontRole).value<QFont>();
        const auto color = source->headerData(section, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color();
        const auto alignment =
            source->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        drawOneLine(*painter, textRect(rect, section, layoutDirection()), text, font, color, alignment,
                    layoutDirection());
    }
};

class ResultCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The stripe goes first, as it would tint the text if painted over it. The base paint is
        // not called, so no selection or focus look appears.
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        drawOneLine(*painter, textRect(option.rect, index.column(), option.direction), index.data().toString(),
                    index.data(Qt::FontRole).value<QFont>(), index.data(Qt::ForegroundRole).value<QBrush>().color(),
                    index.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), option.direction);
    }
};

}  // namespace

QColor SheetSQLResultTable::headerColor() {
    return QColor(7, 38, 51);
}

SheetSQLResultTable::SheetSQLResultTable(SheetSQLResultModel* model, QWidget* parent) : QTableView(parent) {
    // Installed before the model, so setModel hands the model to this header too.
    setHorizontalHeader(new ResultHeader(this));
    setModel(model);
    setItemDelegate(new ResultCellDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // The hidden vertical header still decides the row height: the height of the 12-size cell font
    // plus 10, so 16 becomes 26.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(SheetVisualStyle::monospacedFont(12)).height() +
                                            2 * cellVerticalPadding);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ZuvaOverlayScrollBars::attach(*this);
    setCornerButtonEnabled(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    // Slots run in connection order. setModel above has already connected the view's own reset, so
    // the widths are applied to the rebuilt sections.
    connect(model, &QAbstractItemModel::modelReset, this, &SheetSQLResultTable::applyColumnWidths);
    applyColumnWidths();
}

void SheetSQLResultTable::applyColumnWidths() {
    // This resizes the visible sections, the first one included, so the number column gets its own
    // width afterwards. Three result columns make 48 + 3 * 155 = 513.
    horizontalHeader()->setDefaultSectionSize(SheetSQLResultModel::cellWidth);
    if (model() && model()->columnCount() > 0)
        horizontalHeader()->resizeSection(0, SheetSQLResultModel::numberColumnWidth);
}

}  // namespace zuva
