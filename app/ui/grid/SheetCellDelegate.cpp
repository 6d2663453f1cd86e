#include "app/ui/grid/SheetCellDelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/ui/grid/SheetTableModel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"

namespace zuva {
namespace {

constexpr const char* reloadGenerationProperty = "sheetReloadGeneration";
// The identity of the row the editor was opened on (SheetTableModel::RowIdentity).
constexpr const char* storeRowProperty = "sheetStoreRow";
constexpr const char* dataVersionProperty = "sheetDataVersion";
// The text the editor was opened with: left as it was, there is nothing to store.
constexpr const char* openedTextProperty = "sheetOpenedText";
// A line edit keeps a 2-pixel margin of its own before its text.
constexpr int lineEditTextMargin = 2;

// The open editor: the cell's text on a field ringed in the accent, so the cell being typed in stands out from
// the rows around it.
class CellEditor : public QLineEdit {
public:
    explicit CellEditor(QWidget* parent) : QLineEdit(parent) {
        setFrame(false);
        // The ring takes the line edit's own margin; the text stays where the cell drew it.
        setTextMargins(SheetCellDelegate::editorRingWidth, 0, SheetCellDelegate::editorRingWidth, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        constexpr qreal ring = SheetCellDelegate::editorRingWidth;
        painter.setPen(QPen(SheetVisualStyle::accent(), ring));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2), 3, 3);
    }
};

bool isGutter(const QModelIndex& index) {
    return index.column() == 0;
}

Qt::Alignment alignmentOf(const QModelIndex& index) {
    return index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
}

}  // namespace

QColor SheetCellDelegate::selectionColor() {
    static const QColor color = QColor::fromRgbF(0.08f, 0.78f, 0.91f, 0.24f);
    return color;
}

SheetCellDelegate::SheetCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QFont SheetCellDelegate::cellFont() {
    return SheetVisualStyle::monospacedFont(12);
}

QFont SheetCellDelegate::gutterFont() {
    return SheetVisualStyle::monospacedFont(11, QFont::Medium);
}

QRectF SheetCellDelegate::textRect(const QRectF& cell, qreal inset, qreal textHeight) {
    const QRectF inner = cell.adjusted(inset, 0, -inset, 0);
    const qreal offset = std::max<qreal>(0, std::floor((inner.height() - textHeight) / 2));
    return QRectF(inner.x(), inner.y() + offset, inner.width(), std::min(textHeight, inner.height()));
}

void SheetCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect cell = option.rect;
    const auto* model = qobject_cast<const SheetTableModel*>(index.model());
    painter->fillRect(cell, stripe(model ? model->sheetRow(index.row()) : index.row()));
    if (option.state & QStyle::State_Selected) painter->fillRect(cell, selectionColor());
    // Grid lines on the trailing and bottom edges; the vertical one stops above the horizontal one so the
    // corner is not drawn twice.
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    painter->fillRect(QRect(rightToLeft ? cell.left() : cell.right(), cell.top(), 1, cell.height() - 1), gridColor);
    painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), gridColor);

    QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return;
    // A line break reads as the editor shows it, a space: on one line it is drawn as nothing, and "3\n4" would
    // read as "34".
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    const bool gutter = isGutter(index);
    const QFont font = gutter ? gutterFont() : cellFont();
    const QFontMetricsF metrics(font);
    const QRectF area = textRect(cell, gutter ? gutterInset : cellInset, metrics.height());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, area.width());
    painter->save();
    painter->setFont(font);
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    ZuvaTextLine::paint(*painter, area, shown, QStyle::visualAlignment(option.direction, alignmentOf(index)));
    painter->restore();
}

QSize SheetCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(0, rowHeight);
}

QWidget* SheetCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const auto* model = qobject_cast<const SheetTableModel*>(index.model());
    if (!model || isGutter(index)) return nullptr;
    auto* editor = new CellEditor(parent);
    editor->setObjectName(QStringLiteral("sheetTable.editor"));
    editor->setFont(cellFont());
    // Mirrored as paint mirrors it, and absolute: a line edit would otherwise align by its text's direction, and
    // a number being edited in a right-to-left table would jump to the other edge.
    editor->setAlignment(QStyle::visualAlignment(option.direction, alignmentOf(index)));
    editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = editor->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, QColor::fromRgbF(0.03f, 0.14f, 0.19f));
        palette.setColor(group, QPalette::Text, index.data(Qt::ForegroundRole).value<QColor>());
        palette.setColor(group, QPalette::Highlight, selectionColor());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    editor->setPalette(palette);
    editor->setProperty(reloadGenerationProperty, QVariant::fromValue(model->reloadGeneration()));
    if (const auto row = model->rowIdentity(model->sheetRow(index.row()))) {
        editor->setProperty(storeRowProperty, QVariant::fromValue(row->storeRow));
        editor->setProperty(dataVersionProperty, QVariant::fromValue(row->dataVersion));
    }
    return editor;
}

void SheetCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field) return;
    field->setText(index.data(Qt::EditRole).toString());
    editor->setProperty(openedTextProperty, field->text());
}

void SheetCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* field = qobject_cast<QLineEdit*>(editor);
    auto* sheet = qobject_cast<SheetTableModel*>(model);
    if (!field || !sheet) return;
    std::optional<SheetTableModel::RowIdentity> typedInto;
    if (const QVariant storeRow = editor->property(storeRowProperty); storeRow.isValid())
        typedInto = SheetTableModel::RowIdentity{storeRow.value<std::uint32_t>(),
                                                 editor->property(dataVersionProperty).value<std::uint64_t>()};
    // The store's rows may have changed before the table was told (its reload still to come): the section's row is
    // then another one than the editor's.
    const auto shownHere = sheet->rowIdentity(sheet->sheetRow(index.row()));
    const bool sameRow = !typedInto || (shownHere && shownHere->storeRow == typedInto->storeRow &&
                                        shownHere->dataVersion == typedInto->dataVersion);
    if (sameRow && editor->property(reloadGenerationProperty).value<std::uint64_t>() == sheet->reloadGeneration()) {
        sheet->setData(index, field->text(), Qt::EditRole);
        return;
    }
    // The rows were reloaded or changed under the editor: the text goes to the row it was typed into, wherever the
    // rows shown put it now, or is said to be lost. An editor left as it was opened holds nothing to store or lose.
    if (const QVariant opened = editor->property(openedTextProperty);
        opened.isValid() && opened.toString() == field->text())
        return;
    std::optional<int> row;
    if (typedInto) row = sheet->sheetRowOf(*typedInto);
    if (row)
        sheet->commitEdit(*row, index.column(), field->text());
    else if (sheet->onCellEditLost)
        sheet->onCellEditLost();
}

void SheetCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
    // The editor's text lands where the cell's text was drawn, inside the ring.
    const int inset = static_cast<int>(cellInset) - lineEditTextMargin - editorRingWidth;
    editor->setGeometry(option.rect.adjusted(inset, 1, -inset, -1));
}

}  // namespace zuva
