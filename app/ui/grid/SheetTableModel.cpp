#include "app/ui/grid/SheetTableModel.h"

#include <QTimer>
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

SheetTableModel::SheetTableModel(const SheetDataStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {}

void SheetTableModel::setColumns(std::vector<SheetColumnSchema> columns, std::optional<SheetSortSpec> sortSpec,
                                 bool reload) {
    if (reload) {
        dropRowsBeforeNarrowing();
        beginResetModel();
        columns_ = std::move(columns);
        sortSpec_ = sortSpec;
        takeTarget();
        endResetModel();
        revealLater();
        return;
    }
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
    if (after > 0 && rowCount_ > 0) emit dataChanged(index(0, 1), index(rowCount_ - 1, after));
}

void SheetTableModel::reload() {
    dropRowsBeforeNarrowing();
    beginResetModel();
    takeTarget();
    endResetModel();
    revealLater();
}

void SheetTableModel::dropRowsBeforeNarrowing() {
    const int target = clampedRowCount(store_.visibleRowCount());
    if (rowCount_ - target <= resetStep || target >= rowCount_ / 2) return;
    beginResetModel();
    rowCount_ = 0;
    endResetModel();
}

void SheetTableModel::takeTarget() {
    targetRowCount_ = clampedRowCount(store_.visibleRowCount());
    rowCount_ = std::min(targetRowCount_, std::max(rowCount_, resetStep));
    ++reloadGeneration_;
}

void SheetTableModel::revealAtLeast(int rows) {
    rows = std::min(rows, targetRowCount_);
    if (rows <= rowCount_) return;
    beginInsertRows({}, rowCount_, rows - 1);
    rowCount_ = rows;
    endInsertRows();
}

void SheetTableModel::revealLater() {
    if (rowCount_ >= targetRowCount_ || revealPending_) return;
    revealPending_ = true;
    // A timer's turn rather than a posted call: a posted call would run in one batch with the repaint the reset
    // asked for, and the window would wait for both.
    QTimer::singleShot(1, this, [this] {
        revealPending_ = false;
        revealAtLeast(rowCount_ + std::min(revealStep, targetRowCount_ - rowCount_));
        revealLater();
    });
}

std::optional<int> SheetTableModel::columnIdentifier(int section) const {
    if (section < 1 || section > static_cast<int>(columns_.size())) return std::nullopt;
    const std::size_t id = columns_[static_cast<std::size_t>(section - 1)].id;
    if (id > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(id);
}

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
    return parent.isValid() ? 0 : rowCount_;
}

int SheetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size()) + 1;
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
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

bool SheetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const auto identifier = columnIdentifier(index.column());
    if (!identifier) return false;
    const std::string text = toUTF8(value.toString());
    // Leaving a cell unchanged makes no edit and no undo step.
    if (text == store_.value(index.row(), *identifier)) return false;
    if (onCommitCellEdit) onCommitCellEdit(index.row(), *identifier, text);
    return true;
}

}  // namespace zuva
