/*
 * Lays out up to two widgets, side by side or stacked, for the width at hand. isTwoRows() makes
 * the choice from the size hints and arrange() turns it into rectangles; heightForWidth() runs
 * arrange() for the height alone, setGeometry() runs it to place the widgets. Hidden parts count
 * as absent when measuring. The two items are created in the constructor, owned by the layout, and
 * given up through takeAt().
 */
#include "kit-ui/suite/ZuvaAdaptiveHeaderLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace zuva {

ZuvaAdaptiveHeaderLayout::ZuvaAdaptiveHeaderLayout(QWidget* leading, QWidget* trailing, qreal minimumGap,
                                                   qreal rowSpacing, QWidget* parent)
    : QLayout(parent), minimumGap_(minimumGap), rowSpacing_(rowSpacing) {
    setContentsMargins(0, 0, 0, 0);
    if (leading) {
        addChildWidget(leading);
        leading_ = new QWidgetItemV2(leading);
    }
    if (trailing) {
        addChildWidget(trailing);
        trailing_ = new QWidgetItemV2(trailing);
    }
}

ZuvaAdaptiveHeaderLayout::~ZuvaAdaptiveHeaderLayout() {
    delete leading_;
    delete trailing_;
}

// The caller passes ownership along with the item, so refusing it means deleting it; the widget it
// wraps stays.
void ZuvaAdaptiveHeaderLayout::addItem(QLayoutItem* item) {
    // The two parts are fixed at construction.
    delete item;
}

int ZuvaAdaptiveHeaderLayout::count() const {
    return (leading_ ? 1 : 0) + (trailing_ ? 1 : 0);
}

QLayoutItem* ZuvaAdaptiveHeaderLayout::itemAt(int index) const {
    // Indices have no gap: without a leading item the trailing one is index 0, because Qt walks
    // itemAt() from 0 until it returns null.
    if (index == 0) return leading_ ? leading_ : trailing_;
    if (index == 1 && leading_) return trailing_;
    return nullptr;
}

QLayoutItem* ZuvaAdaptiveHeaderLayout::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    // Clearing the field stops the destructor from deleting an item the caller now owns.
    if (item == leading_) leading_ = nullptr;
    if (item == trailing_) trailing_ = nullptr;
    return item;
}

bool ZuvaAdaptiveHeaderLayout::hasTrailing() const {
    return trailing_ && !trailing_->isEmpty();
}

bool ZuvaAdaptiveHeaderLayout::isTwoRows(int width) const {
    if (!hasTrailing() || !leading_ || leading_->isEmpty()) return false;
    // Hints of 200 and 90 with a gap of 12 need 302: a width of 302 keeps one row, 301 gives two.
    return leading_->sizeHint().width() + minimumGap_ + trailing_->sizeHint().width() > width;
}

int ZuvaAdaptiveHeaderLayout::arrange(const QRect& rect, bool apply) const {
    const bool hasLeading = leading_ && !leading_->isEmpty();
    const auto leadingHeight = [&](int width) {
        return leading_->hasHeightForWidth() ? leading_->heightForWidth(width) : leading_->sizeHint().height();
    };
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    // Mirrors a left-to-right x within the rect. QRect's right() is left + width − 1, hence the +
    // 1: in a rect from 0 that is 300 wide, x 0 with width 90 becomes x 210.
    const auto placed = [&](int x, int width) { return rightToLeft ? rect.left() + rect.right() - x - width + 1 : x; };
    const QSize trailingSize = hasTrailing() ? trailing_->sizeHint() : QSize();
    // Narrower than it asks for, a trailing part that wraps takes the lines it wraps onto.
    const auto trailingHeight = [&](int width) {
        return trailing_->hasHeightForWidth() ? trailing_->heightForWidth(width) : trailingSize.height();
    };
    if (!hasTrailing() || !hasLeading) {
        QLayoutItem* only = hasLeading ? leading_ : hasTrailing() ? trailing_ : nullptr;
        if (!only) return 0;
        // Alone, the leading part takes the full width, the trailing part no more than its hint.
        const int width = only == leading_ ? rect.width() : std::min(rect.width(), trailingSize.width());
        const int height = only == leading_ ? leadingHeight(rect.width()) : trailingHeight(width);
        if (apply) only->setGeometry(QRect(placed(rect.left(), width), rect.top(), width, height));
        return height;
    }
    if (!isTwoRows(rect.width())) {
        // One row is chosen only if everything fits, so what is left here is at least the leading
        // part's hint.
        const int leadingWidth = rect.width() - trailingSize.width() - qRound(minimumGap_);
        const int first = leadingHeight(leadingWidth);
        // The taller part sets the row height, and the other is offset by half the difference.
        const int height = std::max(first, trailingSize.height());
        if (apply) {
            leading_->setGeometry(
                QRect(placed(rect.left(), leadingWidth), rect.top() + (height - first) / 2, leadingWidth, first));
            const int x = rect.right() + 1 - trailingSize.width();
            trailing_->setGeometry(QRect(placed(x, trailingSize.width()),
                                         rect.top() + (height - trailingSize.height()) / 2, trailingSize.width(),
                                         trailingSize.height()));
        }
        return height;
    }
    const int first = leadingHeight(rect.width());
    const int top = rect.top() + first + qRound(rowSpacing_);
    const int trailingWidth = std::min(rect.width(), trailingSize.width());
    const int second = trailingHeight(trailingWidth);
    if (apply) {
        leading_->setGeometry(QRect(rect.left(), rect.top(), rect.width(), first));
        trailing_->setGeometry(QRect(placed(rect.left(), trailingWidth), top, trailingWidth, second));
    }
    return first + qRound(rowSpacing_) + second;
}

int ZuvaAdaptiveHeaderLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return arrange(QRect(0, 0, width - margins.left() - margins.right(), 0), false) + margins.top() + margins.bottom();
}

QSize ZuvaAdaptiveHeaderLayout::sizeHint() const {
    int width = leading_ && !leading_->isEmpty() ? leading_->sizeHint().width() : 0;
    if (hasTrailing()) width += qRound(minimumGap_) + trailing_->sizeHint().width();
    return QSize(width, heightForWidth(width));
}

QSize ZuvaAdaptiveHeaderLayout::minimumSize() const {
    // The parts can stack, so the wider of the two minimums is enough, without a sum.
    int width = hasTrailing() ? trailing_->minimumSize().width() : 0;
    if (leading_ && !leading_->isEmpty()) width = std::max(width, leading_->minimumSize().width());
    return QSize(width, 0);
}

void ZuvaAdaptiveHeaderLayout::setGeometry(const QRect& rect) {
    // Stores the rect that contentsRect() is derived from on the next line.
    QLayout::setGeometry(rect);
    arrange(contentsRect(), true);
}

}  // namespace zuva
