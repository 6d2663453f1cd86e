/*
 * Feeds a list view with rows and paints them. The list model keeps a pointer to rows it does not
 * own, a list that sets the row count, and a callback for the selection. The delegate measures a
 * row in rowHeight() and paints it with the same fonts, paddings and spacings, so a change to one
 * must be made in the other. Positions are worked out from left to right, and RowPainter mirrors
 * the boxes for a right-to-left row.
 */
#include "kit-ui/settings/ZuvaAIModelList.h"

#include <QListView>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaAIModelRowLook.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

constexpr qreal horizontalPadding = 10;
constexpr qreal verticalPadding = 8;
constexpr qreal stackSpacing = 5;
constexpr qreal chipHorizontalPadding = 6;
constexpr qreal chipVerticalPadding = 2;

// Only the accent depends on the caller; `secondary` leaves the switch for the common return.
QColor toneColor(ZuvaAIModelRowLook::Tone tone, QColor accent) {
    switch (tone) {
        case ZuvaAIModelRowLook::Tone::success: return T::success;
        case ZuvaAIModelRowLook::Tone::warning: return T::warning;
        case ZuvaAIModelRowLook::Tone::danger: return T::danger;
        case ZuvaAIModelRowLook::Tone::accent: return accent;
        case ZuvaAIModelRowLook::Tone::secondary: break;
    }
    return T::textSecondary;
}

// One line of text in its own direction, whatever the row's (a name with brackets keeps them in place).
void drawLine(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment alignment) {
    // Without AlignAbsolute Qt would swap left and right for a right-to-left text, and the callers
    // have already chosen the side.
    QTextOption option(alignment | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(box, text, option);
}

// Paints rows in reading order: `take` hands out rectangles from the leading edge, mirrored in a right-to-left
// row.
class RowPainter {
public:
    RowPainter(QPainter& painter, const QRectF& row, Qt::LayoutDirection direction)
        : painter_(painter), row_(row), direction_(direction) {}

    // Reflects a box about the middle of the row: in a row from 0 to 300, a box from 10 to 50
    // starts at 0 + 300 - 50 = 250 and ends at 290. The size does not change.
    QRectF place(const QRectF& logical) const {
        if (direction_ == Qt::LeftToRight) return logical;
        return QRectF(row_.left() + row_.right() - logical.right(), logical.top(), logical.width(), logical.height());
    }

    // A capsule chip whose leading edge is at `x`; returns its width.
    qreal chip(qreal x, qreal top, const QString& text, QColor tint) {
        // The same font is used in chipHeight() and for the badge widths in paint(); if they
        // differed, the reserved space would not fit the chips.
        const QFont font = ZuvaKitLook::font(10, QFont::Medium);
        const QFontMetricsF metrics(font);
        const QRectF box = place(QRectF(x, top, metrics.horizontalAdvance(text) + 2 * chipHorizontalPadding,
                                        metrics.height() + 2 * chipVerticalPadding));
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(zuvaWithOpacity(tint, tint.alphaF() * 0.14));
        painter_.drawPath(ZuvaGlassShapes::capsule(box));
        painter_.setFont(font);
        painter_.setPen(tint);
        drawLine(painter_, box, text, Qt::AlignCenter);
        return box.width();
    }

    static qreal chipHeight() {
        return QFontMetricsF(ZuvaKitLook::font(10, QFont::Medium)).height() + 2 * chipVerticalPadding;
    }

private:
    QPainter& painter_;
    QRectF row_;
    Qt::LayoutDirection direction_;
};

}  // namespace

ZuvaAIModelListModel::ZuvaAIModelListModel(IsSelected isSelected, QObject* parent)
    : QAbstractListModel(parent), isSelected_(std::move(isSelected)) {}

// Keeps a pointer to `rows`, not a copy, so the vector must stay alive and in place until the next
// call. The reset tells views to drop what they knew of the old rows.
void ZuvaAIModelListModel::setListed(const std::vector<ZuvaUnifiedModelRowItem>& rows,
                                     std::vector<std::size_t> listed) {
    beginResetModel();
    rows_ = &rows;
    listed_ = std::move(listed);
    endResetModel();
}

// Reports the whole range as changed, since it is not told which rows switched. An empty list is
// skipped because it has no first or last index.
void ZuvaAIModelListModel::selectionChanged() {
    if (!listed_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

int ZuvaAIModelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(listed_.size());
}

QVariant ZuvaAIModelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return toQString(rowAt(index.row()).displayName);
    return {};
}

ZuvaAIModelRowDelegate::ZuvaAIModelRowDelegate(QColor accent, ZuvaLanguage language, QObject* parent)
    : QStyledItemDelegate(parent), accent_(accent), language_(language) {}

// Gives 0 for no summary, 1 if it fits on one line and 2 for anything longer; paint() clips what
// two lines cannot hold. At a width of 300 the room is 300 - 20 = 280, so a text 281 wide gets two
// lines.
int ZuvaAIModelRowDelegate::summaryLineCount(const ZuvaUnifiedModelRowItem& row, qreal width) {
    if (row.summaryText.empty()) return 0;
    const qreal room = width - 2 * horizontalPadding;
    return QFontMetricsF(ZuvaKitLook::font(11)).horizontalAdvance(toQString(row.summaryText)) <= room ? 1 : 2;
}

// Adds up the parts paint() stacks. With a title 18 high, chips 16 and a line spacing of 14, two
// summary lines give 16 + 18 + 5 + (28 + 5) + 16 = 88, and no summary gives 55. Rounding up keeps
// a fraction from being cut off.
int ZuvaAIModelRowDelegate::rowHeight(const ZuvaUnifiedModelRowItem& row, qreal width) {
    const qreal title =
        std::max(QFontMetricsF(ZuvaKitLook::font(12, QFont::DemiBold)).height(), RowPainter::chipHeight());
    const int lines = summaryLineCount(row, width);
    const qreal summary = lines > 0 ? lines * QFontMetricsF(ZuvaKitLook::font(11)).lineSpacing() + stackSpacing : 0;
    return static_cast<int>(std::ceil(2 * verticalPadding + title + stackSpacing + summary + RowPainter::chipHeight()));
}

// The width is the list's: one measure of the summary's advance per row, no text layout.
QSize ZuvaAIModelRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ZuvaAIModelListModel*>(index.model());
    const auto* view = qobject_cast<const QListView*>(option.widget);
    // The view's spacing is taken off on both sides: a viewport of 320 with spacing 4 gives 312.
    // Without a list view the option's width serves, or 300 if it has none.
    const int width =
        view ? view->viewport()->width() - 2 * view->spacing() : (option.rect.width() > 0 ? option.rect.width() : 300);
    return QSize(width, model ? rowHeight(model->rowAt(index.row()), width) : 0);
}

void ZuvaAIModelRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const auto* model = qobject_cast<const ZuvaAIModelListModel*>(index.model());
    if (!model) return;
    const ZuvaUnifiedModelRowItem& row = model->rowAt(index.row());
    const bool selected = model->isSelected(index.row());
    const auto text = [this](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language_));
    };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(option.rect).adjusted(0.5, 0, -0.5, 0);
    ZuvaGlassShapes::fillWithInnerBorder(*painter, bounds, 9, selected ? T::surface3 : T::surface1,
                                         selected ? zuvaWithOpacity(accent_, 0.8) : T::borderSubtle);
    RowPainter rows(*painter, bounds, option.direction);
    const qreal left = bounds.left() + horizontalPadding;
    const qreal right = bounds.right() - horizontalPadding;
    qreal top = bounds.top() + verticalPadding;

    // Title line: name and badges from the leading edge; vendor and check mark at the trailing one.
    const QFont nameFont = ZuvaKitLook::font(12, QFont::DemiBold);
    const QFont vendorFont = ZuvaKitLook::font(10.5, QFont::Medium);
    const qreal lineHeight = std::max(QFontMetricsF(nameFont).height(), RowPainter::chipHeight());
    // `trailing` moves inwards as things are placed. With right at 290, the check mark leaves 290
    // - 13 - 6 = 271, and a vendor 50 wide then takes 221 to 271 and leaves 215 as the limit for
    // the name and badges.
    qreal trailing = right;
    if (selected) {
        const qreal side = 13;
        ZuvaSymbols::paint(*painter, "checkmark.circle.fill",
                           rows.place(QRectF(trailing - side, top + (lineHeight - side) / 2, side, side)), accent_);
        trailing -= side + 6;
    }
    const QString vendor = toQString(row.vendor);
    const QFontMetricsF vendorMetrics(vendorFont);
    const qreal vendorWidth = std::min(vendorMetrics.horizontalAdvance(vendor), (right - left) / 3);
    painter->setFont(vendorFont);
    painter->setPen(T::textMuted);
    const QRectF vendorBox = rows.place(QRectF(trailing - vendorWidth, top, vendorWidth, lineHeight));
    drawLine(*painter, vendorBox, vendorMetrics.elidedText(vendor, Qt::ElideRight, vendorWidth),
             Qt::AlignVCenter | (option.direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight));
    trailing -= vendorWidth + 6;

    // The two lists run in parallel, so each badge needs its tint pushed with it.
    QStringList badges;
    std::vector<QColor> badgeTints;
    if (row.isManagedAutoRouter) {
        badges << text("Recommended", "Önerilen");
        badgeTints.push_back(accent_);
    }
    if (row.isInstalledLocally) {
        badges << text("Ready on this computer", "Bu bilgisayarda hazır");
        badgeTints.push_back(T::success);
    }
    const QFontMetricsF chipMetrics(ZuvaKitLook::font(10, QFont::Medium));
    qreal badgesWidth = 0;
    for (const QString& badge : badges)
        badgesWidth += chipMetrics.horizontalAdvance(badge) + 2 * chipHorizontalPadding + 6;
    const QFontMetricsF nameMetrics(nameFont);
    // The badges keep their full width and the name gives way: with left 10, trailing 215 and
    // badges of 90, the name is elided to 115. The lower bound of 0 covers a row too narrow for
    // the badges.
    const QString name = nameMetrics.elidedText(toQString(row.displayName), Qt::ElideRight,
                                                std::max<qreal>(0, trailing - left - badgesWidth));
    painter->setFont(nameFont);
    painter->setPen(T::textPrimary);
    const qreal nameWidth = nameMetrics.horizontalAdvance(name);
    drawLine(*painter, rows.place(QRectF(left, top, nameWidth + 1, lineHeight)), name,
             Qt::AlignVCenter | Qt::AlignLeft);
    qreal x = left + nameWidth + 6;
    const qreal chipTop = top + (lineHeight - RowPainter::chipHeight()) / 2;
    for (int i = 0; i < badges.size(); ++i) x += rows.chip(x, chipTop, badges[i], badgeTints[i]) + 6;
    top += lineHeight + stackSpacing;

    // Summary, in the lines its row was given (one or two).
    if (!row.summaryText.empty()) {
        // The height below undoes the sum in rowHeight(): a row 88 high, with the sizes of the
        // example there, leaves 88 - 16 - 18 - 10 - 16 = 28, two lines of 14.
        const QFont summaryFont = ZuvaKitLook::font(11);
        // What the row's height leaves between the title line and the chips (see rowHeight).
        const qreal summaryHeight = std::max<qreal>(0, option.rect.height() - 2 * verticalPadding - lineHeight -
                                                           2 * stackSpacing - RowPainter::chipHeight());
        painter->setFont(summaryFont);
        painter->setPen(T::textSecondary);
        // Placed at the leading edge of the row; the text keeps its own direction (an English summary keeps its
        // full stop at the end in a right-to-left row).
        const QString summary = toQString(row.summaryText);
        QTextOption wrap((option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        wrap.setWrapMode(QTextOption::WordWrap);
        wrap.setTextDirection(summary.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        // Not passed through place(): the box spans the row between equal paddings, so its mirror
        // image is itself.
        const QRectF box(left, top, right - left, summaryHeight);
        painter->save();
        // Keeps a summary of more than two lines out of the chips below; the inner restore lifts
        // the clip before they are painted.
        painter->setClipRect(box);
        painter->drawText(box, summary, wrap);
        painter->restore();
        top += summaryHeight + stackSpacing;
    }

    // Chips: price tier, memory or size, capability.
    const auto price = ZuvaAIModelRowLook::priceTier(row, language_);
    // The price chip is always painted; the memory chip may be missing, and the capability chip
    // then takes its place.
    x = left;
    x += rows.chip(x, top, toQString(price.text), toneColor(price.tone, accent_)) + 5;
    if (auto memory = ZuvaAIModelRowLook::memoryChip(row))
        x += rows.chip(x, top, toQString(memory->text), toneColor(memory->tone, accent_)) + 5;
    if (auto capability = ZuvaAIModelRowLook::capabilityChip(row, language_))
        rows.chip(x, top, toQString(capability->text), toneColor(capability->tone, accent_));
    painter->restore();
}

}  // namespace zuva
