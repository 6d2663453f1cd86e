#pragma once
// The AI settings card's model list: a list model that is a view over the card's rows (the indices of the rows
// that pass the chip and the search, no widget per model) and the delegate that paints one row: name, badges,
// vendor and check mark, the summary on at most two lines, and the price, memory and capability chips. GUI thread.
#include <QAbstractListModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

#include "kit-ui/settings/ZuvaUnifiedModelRowItem.h"

namespace zuva {

class ZuvaAIModelListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using IsSelected = std::function<bool(const ZuvaUnifiedModelRowItem&)>;

    ZuvaAIModelListModel(IsSelected isSelected, QObject* parent = nullptr);

    // `rows` outlives the model or the next call; `listed` indexes it, in order.
    void setListed(const std::vector<ZuvaUnifiedModelRowItem>& rows, std::vector<std::size_t> listed);
    const ZuvaUnifiedModelRowItem& rowAt(int index) const { return (*rows_)[listed_[index]]; }
    bool isSelected(int index) const { return isSelected_(rowAt(index)); }
    // The configuration changed: every row may change its look.
    void selectionChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    IsSelected isSelected_;
    const std::vector<ZuvaUnifiedModelRowItem>* rows_ = nullptr;
    std::vector<std::size_t> listed_;
};

class ZuvaAIModelRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Padding, the title line, the summary's lines and the chip line: no summary line for a row without one,
    // one when it fits `width` (the row's), else two.
    static int rowHeight(const ZuvaUnifiedModelRowItem& row, qreal width);
    static int summaryLineCount(const ZuvaUnifiedModelRowItem& row, qreal width);

    ZuvaAIModelRowDelegate(QColor accent, ZuvaLanguage language, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor accent_;
    ZuvaLanguage language_;
};

}  // namespace zuva
