/*
 * Serves a query result to a view on demand: setResult swaps the result inside a model reset, and
 * the view then pulls counts, text, fonts, colours and alignment cell by cell. Model column 0
 * holds the row number, so result column n sits at model column n + 1 and the lookups subtract 1
 * again. Brushes and alignment travel inside QVariant, and the reader has to ask for the same
 * types.
 */
#include "app/ui/sql/SheetSQLResultModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva {
namespace {

constexpr QColor evenStripe = zuvaWhite(0.03);
const QColor oddStripe = QColor::fromRgbF(0, 0, 0, 0.10f);

}  // namespace

SheetSQLResultModel::SheetSQLResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void SheetSQLResultModel::setResult(const std::optional<SheetSQLResult>& result) {
    // Cheap when unchanged: the copy shares the rows' storage, which equality checks first.
    if (shown_ == result) return;
    // Both members change between begin and end because the counts follow from result_. shown_
    // keeps the optional for the comparison above; result_ is its unwrapped form, so the readers
    // need no test for a missing result.
    beginResetModel();
    shown_ = result;
    result_ = result.value_or(SheetSQLResult{});
    endResetModel();
}

int SheetSQLResultModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // The minimum is taken before the cast, so a huge count cannot overflow int: 2500 rows give
    // 1000, 40 give 40.
    return static_cast<int>(std::min<std::size_t>(result_.rows.rowCount(), shownRowLimit));
}

int SheetSQLResultModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(result_.columns.size()) + 1;
}

QString SheetSQLResultModel::cellText(int row, int column) const {
    if (column == 0) return QString::asprintf("%lld", static_cast<long long>(row) + 1);
    const auto entry = static_cast<std::size_t>(column - 1);
    // Column 3 reads entry 2; with two stored columns that entry is missing and the cell stays
    // empty. The row is not checked here, so callers keep it below rowCount().
    if (entry >= result_.rows.columnCount()) return {};
    const std::string_view text = result_.rows.cell(static_cast<std::size_t>(row), entry);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant SheetSQLResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const bool numberColumn = index.column() == 0;
    switch (role) {
        case Qt::DisplayRole: return cellText(index.row(), index.column());
        case Qt::FontRole:
            return numberColumn ? SheetVisualStyle::monospacedFont(11) : SheetVisualStyle::monospacedFont(12);
        case Qt::ForegroundRole: return QBrush(numberColumn ? ZuvaGlassTokens::textMuted : QColor(Qt::white));
        case Qt::BackgroundRole: return QBrush(index.row() % 2 == 1 ? oddStripe : evenStripe);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (numberColumn ? Qt::AlignTrailing : Qt::AlignLeading));
        default: return {};
    }
}

QVariant SheetSQLResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The range check also guards the unchecked columns[section - 1] below: section 1 reads
    // columns[0].
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const bool numberColumn = section == 0;
    switch (role) {
        case Qt::DisplayRole:
            return numberColumn ? QStringLiteral("#") : QString::fromStdString(result_.columns[section - 1]);
        case Qt::FontRole: return SheetVisualStyle::monospacedFont(numberColumn ? 11 : 11.5, QFont::Bold);
        case Qt::ForegroundRole: return QBrush(numberColumn ? ZuvaGlassTokens::textMuted : SheetVisualStyle::accent());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (numberColumn ? Qt::AlignTrailing : Qt::AlignLeading));
        default: return {};
    }
}

}  // namespace zuva
