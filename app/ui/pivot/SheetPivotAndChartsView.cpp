/*
 * Builds the pivot workspace from a card of controls and a card of result rows, and keeps both in
 * step with the view model. A control never changes the view directly: it copies the session's
 * pivot choice, changes one field, and sends a choose command followed by a compute command. The
 * view model's signals lead back to the show methods, which read the session again and update the
 * widgets. Chart rows are built once, found again by object name and reused from one result to the
 * next.
 */
#include "app/ui/pivot/SheetPivotAndChartsView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/pivot/SheetPivotChart.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/platform/ZuvaEnum.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr int pagePadding = 20;
constexpr int keyWidth = 150;
constexpr int valueWidth = 105;
constexpr int shareWidth = 48;
constexpr int barHeight = 18;
// The case names of the aggregate buttons' object names, in declaration order.
constexpr std::array<const char*, 5> aggregateNames = {"count", "sum", "average", "min", "max"};

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// One case of the segmented aggregate strip: its raw value, white on accent 28 % when selected.
class AggregateButton : public QAbstractButton {
public:
    AggregateButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        // Qt toggles a checkable button on a click by itself; showChoices() then sets the checked
        // state from the pivot choice, which is what counts.
        setCheckable(true);
        setFont(SheetVisualStyle::monospacedFont(11, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // The text is drawn centred, so this leaves 9 pixels at each side and 5 above and below
        // it.
        return {metrics.horizontalAdvance(text()) + 18, metrics.height() + 10};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked())
            painter.fillPath(ZuvaGlassShapes::roundedRect(rect(), 6), withAlpha(SheetVisualStyle::accent(), 0.28));
        painter.setPen(isChecked() ? QColor(Qt::white) : QColor(ZuvaGlassTokens::textSecondary));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The strip behind the aggregate buttons: black 24 % with a 0.7 borderSubtle edge.
class AggregateStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 0.7 pen, because a stroke is centred on its path and its outer half
        // would otherwise be clipped at the widget's edge.
        const QRectF bounds = QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35);
        painter.fillPath(ZuvaGlassShapes::roundedRect(bounds, 8), QColor::fromRgbF(0, 0, 0, 0.24f));
        painter.setPen(QPen(ZuvaGlassTokens::borderSubtle, 0.7));
        painter.drawPath(ZuvaGlassShapes::roundedRect(bounds, 8));
    }
};

// A chart bar: the track across the width, the gradient bar over `fraction` of it from the leading edge.
class ChartBar : public QWidget {
public:
    explicit ChartBar(QWidget* parent) : QWidget(parent) {
        setFixedHeight(barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double fraction() const { return fraction_; }
    void setFraction(double fraction) {
        // Skips the repaint when a reused row gets the same value. The first call always passes,
        // since fraction_ starts at -1 and barFractions() gives 0.02 to 1.
        if (fraction == fraction_) return;
        fraction_ = fraction;
        // Mirrored as a dynamic property, so the value can be read through QObject without this
        // file-local class.
        setProperty("fraction", fraction);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ZuvaGlassShapes::roundedRect(rect(), 5), zuvaWhite(0.07));
        // On a widget 300 wide, a fraction of 0.25 makes a bar of 75 pixels, starting at x = 0, or
        // at x = 225 in a right-to-left layout.
        const qreal width = fraction_ * this->width();
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const QRectF bar(rightToLeft ? this->width() - width : 0, 0, width, barHeight);
        // The gradient spans the bar and not the track, so even a short bar runs through both
        // colours, from its leading edge on.
        QLinearGradient gradient(rightToLeft ? bar.topRight() : bar.topLeft(),
                                 rightToLeft ? bar.topLeft() : bar.topRight());
        gradient.setColorAt(0, QColor(14, 165, 198));
        gradient.setColorAt(1, SheetVisualStyle::accent());
        painter.fillPath(ZuvaGlassShapes::roundedRect(bar, 5), gradient);
    }

private:
    double fraction_ = -1;
};

QLabel* fixedLabel(const QFont& font, const QColor& color, int width, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    // Without this, QLabel would guess the format and could render a text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    // The HexArgb form keeps the colour's alpha, which the plain name() would drop.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

// A row of the chart, its texts and bar set by showEntry().
QWidget* newChartRow(QWidget* parent) {
    // The children's object names are the link to showEntry(), which finds them by these strings;
    // rename them in both places.
    auto* row = new QWidget(parent);
    row->setObjectName("pivotRow");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* key = new SheetElidedLabel(ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::DemiBold), Qt::white, row);
    key->setObjectName("pivotRow.key");
    key->setAlignment(Qt::AlignTrailing);
    // Key, value and share have fixed widths and only the bar stretches, so the bars of all rows
    // start and end at the same x and can be compared by length.
    key->setFixedWidth(keyWidth);
    line->addWidget(key);
    auto* bar = new ChartBar(row);
    bar->setObjectName("pivotRow.bar");
    line->addWidget(bar, 1);
    auto* value = fixedLabel(ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::Bold), Qt::white, valueWidth, row);
    value->setObjectName("pivotRow.value");
    line->addWidget(value);
    auto* share = fixedLabel(ZuvaKitLook::font(ZuvaTextStyle::caption2), ZuvaGlassTokens::textMuted, shareWidth, row);
    share->setObjectName("pivotRow.share");
    line->addWidget(share);
    return row;
}

// Expects a row made by newChartRow(), as the lookups are used without a null check. Every text
// and the fraction are overwritten, so nothing of the entry shown earlier stays in a reused row.
void showEntry(QWidget& row, const SheetPivotEntry& entry, SheetAggregateKind aggregate, double fraction) {
    row.findChild<SheetElidedLabel*>("pivotRow.key")->setText(toQString(entry.groupKey));
    row.findChild<ChartBar*>("pivotRow.bar")->setFraction(fraction);
    row.findChild<QLabel*>("pivotRow.value")->setText(SheetPivotChart::valueText(entry, aggregate));
    row.findChild<QLabel*>("pivotRow.share")->setText(SheetPivotChart::shareText(entry));
}

}  // namespace

SheetPivotAndChartsView::SheetPivotAndChartsView(SheetStudioViewModel& viewModel, QWidget* parent)
    : QScrollArea(parent), viewModel_(viewModel) {
    setObjectName("pivotWorkspace");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    ZuvaOverlayScrollBars::attach(*this);
    viewport()->setAutoFillBackground(false);
    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it and
    // all cards on it.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    column->setSpacing(16);
    // Builds the captions, chips and aggregate buttons that the show methods use without a null
    // check, so it must run before the first of them.
    column->addWidget(buildControls(page));

    resultCard_ = new ZuvaGlassCard(16, 14, page);
    resultCard_->setObjectName("pivotWorkspace.resultCard");
    resultCard_->contentLayout()->setSpacing(12);
    auto* header = new QHBoxLayout;
    title_ = new QLabel(resultCard_);
    title_->setObjectName("pivotWorkspace.title");
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(ZuvaKitLook::font(ZuvaTextStyle::headline));
    title_->setStyleSheet(QStringLiteral("color: white;"));
    header->addWidget(title_);
    header->addStretch(1);
    grandTotal_ = new QLabel(resultCard_);
    grandTotal_->setObjectName("pivotWorkspace.grandTotal");
    grandTotal_->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption));
    grandTotal_->setStyleSheet(QStringLiteral("color: %1;").arg(SheetVisualStyle::accent().name()));
    header->addWidget(grandTotal_);
    resultCard_->contentLayout()->addLayout(header);
    chartRows_ = new QVBoxLayout;
    chartRows_->setSpacing(8);
    resultCard_->contentLayout()->addLayout(chartRows_);
    column->addWidget(resultCard_);
    // Takes up the spare height, so the cards stay at the top when the page is shorter than the
    // viewport.
    column->addStretch(1);
    setWidget(page);

    // The result is shown again too, because the grand total's wording depends on the language.
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, [this] {
        showTexts();
        showResult();
    });
    connect(&viewModel_, &SheetStudioViewModel::documentChanged, this, &SheetPivotAndChartsView::showColumns);
    connect(&viewModel_, &SheetStudioViewModel::pivotChanged, this, &SheetPivotAndChartsView::showChoices);
    connect(&viewModel_, &SheetStudioViewModel::pivotChanged, this, &SheetPivotAndChartsView::showResult);
    // The signals report only later changes, so the current state is shown once here.
    // showColumns() ends with showChoices(), which therefore needs no call of its own.
    showTexts();
    showColumns();
    showResult();
}

// Callers pass the English and the Turkish wording together, and the view model's current language
// picks one at the time of the call. A text already shown stays as it is until showTexts() or
// showResult() runs again.
QString SheetPivotAndChartsView::text(std::string_view en, std::string_view tr) const {
    return toQString(zuvaText(en, tr, {}, viewModel_.language()));
}

QWidget* SheetPivotAndChartsView::buildControls(QWidget* page) {
    auto* card = new ZuvaGlassCard(14, 12, page);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Stacks a caption over a control in a holder of their own. The index is the caption's place
    // in captions_, which showTexts() fills by the same numbers: 0 group, 1 aggregate, 2 value
    // column. Returning the holder lets a caller hide caption and control together.
    const auto group = [&](int index, QWidget* control) {
        auto* holder = new QWidget(card);
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        captions_[index] = new QLabel(holder);
        captions_[index]->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption2));
        captions_[index]->setStyleSheet(
            QStringLiteral("color: %1;").arg(QColor(ZuvaGlassTokens::textMuted).name(QColor::HexArgb)));
        stack->addWidget(captions_[index]);
        // The controls are created without a parent; from here on the holder owns them.
        control->setParent(holder);
        stack->addWidget(control, 0, Qt::AlignLeading);
        row->addWidget(holder);
        return holder;
    };

    groupBy_ = new SheetMenuChipButton({{}, std::nullopt, 150, 190});
    groupBy_->setObjectName("pivotWorkspace.groupBy");
    group(0, groupBy_);

    auto* strip = new AggregateStrip;
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(3);
    // The loop relies on the enum having no more than the five cases that aggregateNames and
    // aggregateButtons_ have room for, and in the same order, since the index pairs a case with
    // its name and its button.
    const auto cases = allCases<SheetAggregateKind>();
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const SheetAggregateKind kind = cases[index];
        auto* button = new AggregateButton(toQString(rawValue(kind)), strip);
        button->setObjectName(QStringLiteral("aggregate.%1").arg(aggregateNames[index]));
        connect(button, &QAbstractButton::clicked, this, [this, kind] {
            // Works on a copy of the current choice, so both chosen columns are kept while the
            // aggregate changes.
            SheetPivotChoice choice = viewModel_.session().pivotChoice;
            choice.aggregate = kind;
            viewModel_.perform(studioCommand::choosePivot(choice));
            // Sent after the new choice, so that the computation finds it in place. It is also
            // sent when the clicked aggregate was already the selected one.
            viewModel_.perform({SheetStudioCommandKind::computePivot});
        });
        aggregateButtons_[index] = button;
        buttons->addWidget(button);
    }
    group(1, strip);

    valueColumn_ = new SheetMenuChipButton({{}, std::nullopt, 150, 190});
    valueColumn_->setObjectName("pivotWorkspace.valueColumn");
    // Kept so that showChoices() can hide the whole group, caption included.
    valueGroup_ = group(2, valueColumn_);
    row->addStretch(1);

    recalculate_ = new ZuvaPrimaryButton({}, card);
    recalculate_->setObjectName("pivotWorkspace.recalculate");
    recalculate_->setIcon(ZuvaSymbols::icon("arrow.clockwise", QColor(20, 20, 24)));
    recalculate_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(recalculate_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::computePivot}); });
    row->addWidget(recalculate_);
    card->contentLayout()->addLayout(row);
    return card;
}

void SheetPivotAndChartsView::fillColumnMenu(SheetMenuChipButton& chip, const QString& prefix, bool groupBy) {
    QMenu* menu = chip.menu();
    // Also deletes the menu's own actions and with them their connections, so a refill leaves no
    // duplicate entries behind.
    menu->clear();
    for (const auto& column : viewModel_.shown().columns) {
        QAction* action = menu->addAction(toQString(column.name));
        action->setObjectName(prefix + "." + QString::number(column.id));
        // The identity is copied into the handler, because the list of columns may have been
        // replaced by the time the action is triggered. The groupBy flag decides which of the two
        // fields the same handler writes.
        connect(action, &QAction::triggered, this, [this, groupBy, identity = column.identity] {
            SheetPivotChoice choice = viewModel_.session().pivotChoice;
            (groupBy ? choice.groupBy : choice.value) = identity;
            viewModel_.perform(studioCommand::choosePivot(choice));
            viewModel_.perform({SheetStudioCommandKind::computePivot});
        });
    }
}

void SheetPivotAndChartsView::showTexts() {
    captions_[0]->setText(text("Group By", "Grupla"));
    captions_[1]->setText(text("Aggregate", "Hesaplama"));
    captions_[2]->setText(text("Value Column", "Değer Sütunu"));
    recalculate_->setText(text("Recalculate", "Hesapla"));
}

// The menus are refilled first, then showChoices() looks up the chip titles in the same columns,
// so a renamed or removed column shows in both.
void SheetPivotAndChartsView::showColumns() {
    fillColumnMenu(*groupBy_, "groupBy", true);
    fillColumnMenu(*valueColumn_, "valueColumn", false);
    showChoices();
}

void SheetPivotAndChartsView::showChoices() {
    const auto& spec = viewModel_.session().pivotChoice;
    const auto& columns = viewModel_.shown().columns;
    const auto chipTitle = [&](SheetColumnId column) {
        // A chosen column that is not among the shown ones has no position, and its chip shows a
        // dash.
        const auto position = positionOfColumn(columns, column);
        return position ? toQString(columns[*position].name) : QStringLiteral("—");
    };
    groupBy_->setTitle(chipTitle(spec.groupBy));
    valueColumn_->setTitle(chipTitle(spec.value));
    const auto cases = allCases<SheetAggregateKind>();
    // All five buttons are set on every call, since no button group makes them exclusive.
    // setChecked() does not emit clicked(), so this sends no new command.
    for (std::size_t index = 0; index < cases.size(); ++index)
        static_cast<QAbstractButton*>(aggregateButtons_[index])->setChecked(cases[index] == spec.aggregate);
    // Counting rows needs no measure, so the value column disappears. Its choice is untouched and
    // shows again with the next other aggregate.
    valueGroup_->setVisible(spec.aggregate != SheetAggregateKind::count);
}

void SheetPivotAndChartsView::showResult() {
    const auto& result = viewModel_.session().pivotResult;
    // A missing result and a result without entries are treated alike: no rows, and the card is
    // hidden.
    const bool shown = result && !result->entries.empty();
    const std::size_t rows = shown ? result->entries.size() : 0;
    // The rows shown before are kept and given the new entries: making and laying out a row's five widgets anew for
    // every result held the window for tens of milliseconds.
    while (static_cast<std::size_t>(chartRows_->count()) > rows) {
        // Rows go from the end, so the remaining ones keep their index: from 5 rows to 3, those at
        // 4 and 3 are removed. takeAt() hands over the layout item, which does not own its widget,
        // so both are deleted.
        QLayoutItem* item = chartRows_->takeAt(chartRows_->count() - 1);
        delete item->widget();
        delete item;
    }
    resultCard_->setVisible(shown);
    if (!shown) return;
    title_->setText(SheetPivotChart::title(*result));
    grandTotal_->setText(SheetPivotChart::grandTotal(*result, viewModel_.language()));
    // Holds one fraction per entry in the same order, which lets the loop index both lists
    // together.
    const std::vector<double> fractions = SheetPivotChart::barFractions(result->entries);
    for (std::size_t index = 0; index < rows; ++index) {
        // True only once the kept rows are used up: with 3 kept and 5 entries, indexes 3 and 4
        // each add a row and the first three are refilled.
        if (index == static_cast<std::size_t>(chartRows_->count())) chartRows_->addWidget(newChartRow(resultCard_));
        showEntry(*chartRows_->itemAt(static_cast<int>(index))->widget(), result->entries[index], result->aggregate,
                  fractions[index]);
    }
}

}  // namespace zuva
