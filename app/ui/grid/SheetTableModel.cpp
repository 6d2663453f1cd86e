/*
 * Serves cells and headers straight from the store through a sliding window. A window row becomes
 * a sheet row by adding windowStart_, and a section becomes a column through columns_[section -
 * 1]. setColumns() and reload() bring in new state, while setWindowCapacity() and moveWindow()
 * change which rows are exposed; all four announce the change with the matching Qt signals, so
 * that selections and editors can follow. Edits leave through commitEdit() to a callback, and a
 * row identity finds a row again after reordering.
 */
#include "app/ui/grid/SheetTableModel.h"

#include <algorithm>
#include <limits>

#include "app/ui/grid/SheetTableSync.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva {
namespace {

const QColor numberColor = QColor::fromRgbF(0.48f, 0.94f, 1.0f, 0.96f);
const QColor booleanColor = QColor::fromRgbF(0.78f, 0.62f, 1.0f, 0.96f);
constexpr QColor plainColor = zuvaWhite(0.92);
constexpr QColor gutterColor = zuvaWhite(0.42);

int clampedRowCount(std::size_t count) {
    // A view counts rows in int; the store's row positions are 32-bit.
    return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
}

}  // namespace

// Keeps a reference, so the store must outlive the model. The row counts start at 0: no rows show
// until a first reload takes the store's count.
SheetTableModel::SheetTableModel(const SheetDataStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {}

void SheetTableModel::setColumns(std::vector<SheetColumnSchema> columns, std::optional<SheetSortSpec> sortSpec,
                                 bool reload) {
    if (reload) {
        beginResetModel();
        columns_ = std::move(columns);
        sortSpec_ = sortSpec;
        takeRowCount();
        endResetModel();
        return;
    }
    // The gutter puts sections one past their place in columns_: going from 5 columns to 3 removes
    // sections 4 to 5, and from 3 to 5 inserts them. The count must change between the begin and
    // end calls, while sections that stay get their new contents announced at the end.
    const int before = static_cast<int>(columns_.size());
    const int after = static_cast<int>(columns.size());
    if (after < before) {
        beginRemoveColumns({}, after + 1, before);
        columns_.resize(static_cast<std::size_t>(after));
        endRemoveColumns();
    }
    sortSpec_ = sortSpec;
    if (after > before) {
        beginInsertColumns({}, before + 1, after);
        columns_ = std::move(columns);
        endInsertColumns();
    } else {
        columns_ = std::move(columns);
    }
    emit headerDataChanged(Qt::Horizontal, 0, after);
    // Without rows or data columns there is no valid corner to name. The gutter is left out
    // because its numbers don't depend on the columns.
    if (after > 0 && windowRows_ > 0) emit dataChanged(index(0, 1), index(windowRows_ - 1, after));
}

void SheetTableModel::reload() {
    beginResetModel();
    takeRowCount();
    endResetModel();
}

// Must run inside a model reset, as it changes the row count without signals of its own. The order
// matters: the window's size follows from the sheet's count, and the last start from both. With
// 256 rows at start 700, a sheet shrinking from 1000 to 500 rows pulls the start back to 244.
void SheetTableModel::takeRowCount() {
    sheetRowCount_ = clampedRowCount(store_.visibleRowCount());
    windowRows_ = windowRowsFor(windowCapacity_);
    windowStart_ = std::clamp(windowStart_, 0, lastWindowStart());
    ++reloadGeneration_;
}

void SheetTableModel::setWindowCapacity(int rows) {
    const int wanted = windowRowsWith(rows);
    // Stored even when the row count stays the same, because the next reload sizes the window from
    // it.
    windowCapacity_ = std::max(rows, minimumWindowRows);
    // Shrinking needs no move: fewer rows only raise lastWindowStart(), so the current start stays
    // in range.
    if (wanted < windowRows_) {
        beginRemoveRows({}, wanted, windowRows_ - 1);
        windowRows_ = wanted;
        endRemoveRows();
    } else if (wanted > windowRows_) {
        // Rows come at the end, then the window steps back as far as the sheet's end asks: in that order no row it
        // held leaves it (an open editor on the sheet's last rows would go, its text with it).
        beginInsertRows({}, windowRows_, wanted - 1);
        windowRows_ = wanted;
        endInsertRows();
        // In a sheet of 1000 rows, a window of 256 at start 744 that grows to 400 must step back
        // to 600; what sat in window row 0 is then in row 144.
        moveWindow(std::min(windowStart_, sheetRowCount_ - wanted));
    }
}

void SheetTableModel::moveWindow(int start) {
    start = std::clamp(start, 0, lastWindowStart());
    // A move that clamping undoes ends here too, so scrolling on against either end sends the
    // views no signals.
    if (start == windowStart_) return;
    // A layout change rather than a reset: what follows a row the window still holds (the selection, the current
    // cell, an open editor) moves with it; what follows a row it lets go is dropped.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Moving the start from 100 to 150 gives a shift of -50: window row 60 becomes row 10, still
    // sheet row 160, while row 20 would become -30 and its index turns invalid.
    const int shift = windowStart_ - start;
    // Taken only after layoutAboutToBeChanged, because views and selection models may create
    // persistent indexes in answer to that signal, and those have to be remapped as well.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& held : before) {
        const int row = held.row() + shift;
        after.push_back(row >= 0 && row < windowRows_ ? createIndex(row, held.column()) : QModelIndex());
    }
    windowStart_ = start;
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Returns the column's id, which is what the store is asked with, not its position. An id too
// large for int counts as no column rather than being cut to a wrong one.
std::optional<int> SheetTableModel::columnIdentifier(int section) const {
    if (section < 1 || section > static_cast<int>(columns_.size())) return std::nullopt;
    const std::size_t id = columns_[static_cast<std::size_t>(section - 1)].id;
    if (id > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(id);
}

SheetColumnId SheetTableModel::columnIdentity(int section) const {
    if (section < 1 || section > static_cast<int>(columns_.size())) return {};
    return columns_[static_cast<std::size_t>(section - 1)].identity;
}

// Dates, text and an identifier outside columns_ share the plain left-aligned style.
SheetTableModel::CellStyle SheetTableModel::cellStyle(int identifier) const {
    if (identifier < 0 || static_cast<std::size_t>(identifier) >= columns_.size())
        return {Qt::AlignLeft | Qt::AlignVCenter, plainColor};
    switch (columns_[static_cast<std::size_t>(identifier)].inferredType) {
        case SheetColumnType::integer:
        case SheetColumnType::decimal: return {Qt::AlignRight | Qt::AlignVCenter, numberColor};
        case SheetColumnType::boolean: return {Qt::AlignHCenter | Qt::AlignVCenter, booleanColor};
        case SheetColumnType::date:
        case SheetColumnType::text: break;
    }
    return {Qt::AlignLeft | Qt::AlignVCenter, plainColor};
}

int SheetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : windowRows_;
}

int SheetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size()) + 1;
}

// With the window at 300, row 5 reads sheet row 305 and its gutter shows 306. Display and edit
// roles return the same text, so an editor opens with what the cell holds.
QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = sheetRow(index.row());
    if (index.column() == 0) {
        switch (role) {
            case Qt::DisplayRole: return QString::number(static_cast<qlonglong>(row) + 1);
            case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            case Qt::ForegroundRole: return gutterColor;
            default: return {};
        }
    }
    const auto identifier = columnIdentifier(index.column());
    if (!identifier) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return toQString(store_.value(row, *identifier));
        case Qt::TextAlignmentRole: return QVariant::fromValue(cellStyle(*identifier).alignment);
        case Qt::ForegroundRole: return cellStyle(*identifier).color;
        default: return {};
    }
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (section == 0) {
        if (role == Qt::DisplayRole) return QStringLiteral("#");
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }
    if (section < 1 || section > static_cast<int>(columns_.size())) return {};
    const auto& column = columns_[static_cast<std::size_t>(section - 1)];
    // Uses the sort stored by the last setColumns(), so the arrow changes only through that call.
    if (role == Qt::DisplayRole) return toQString(SheetTableSync::headerTitle(column, sortSpec_));
    if (role == Qt::TextAlignmentRole) {
        const bool numeric =
            column.inferredType == SheetColumnType::integer || column.inferredType == SheetColumnType::decimal;
        return QVariant::fromValue(Qt::Alignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    return {};
}

Qt::ItemFlags SheetTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == 0) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// Translates the window row to a sheet row first. No dataChanged is emitted, as the model itself
// has written nothing.
bool SheetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    return commitEdit(sheetRow(index.row()), index.column(), value.toString());
}

// Takes a sheet row, not a window row, so the result doesn't depend on where the window stands.
// The gutter has no identifier and is refused.
bool SheetTableModel::commitEdit(int row, int section, const QString& typed) {
    const auto identifier = columnIdentifier(section);
    if (!identifier) return false;
    const std::string text = toUTF8(typed);
    // Leaving a cell unchanged makes no edit and no undo step.
    if (text == store_.value(row, *identifier)) return false;
    if (onCommitCellEdit) onCommitCellEdit(row, *identifier, text);
    return true;
}

// With visible store rows 4, 9, 2, sheet row 1 yields store row 9; once a sort shows 9, 2, 4,
// sheetRowOf() finds it at 0.
std::optional<SheetTableModel::RowIdentity> SheetTableModel::rowIdentity(int row) const {
    const auto& shown = store_.visibleRowIndices();
    if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) return std::nullopt;
    return RowIdentity{shown[static_cast<std::size_t>(row)], store_.dataVersion()};
}

std::optional<int> SheetTableModel::sheetRowOf(const RowIdentity& identity) const {
    // Checked before the search: after a data change the same store index may stand for another
    // row.
    if (identity.dataVersion != store_.dataVersion()) return std::nullopt;
    const auto& shown = store_.visibleRowIndices();
    const auto found = std::find(shown.begin(), shown.end(), identity.storeRow);
    if (found == shown.end()) return std::nullopt;
    return static_cast<int>(found - shown.begin());
}

}  // namespace zuva
