/*
 * Builds the card of one column's profile and, apart from that, computes the height such a card
 * needs without making a widget. The constructor stacks a header, three counters and then either
 * placeholder rows or the numeric summary and top values. heightFor() adds up the same parts with
 * the same fonts and gaps, so a change to one needs the same change in the other, or cards come
 * out clipped or too tall. Texts are set once, in the constructor, so a new profile or language
 * needs a new card.
 */
#include "app/ui/clean/SheetProfileCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/ui/clean/SheetProfileText.h"
#include "app/ui/look/SheetColumnTypeBadge.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaFlowGeometry.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr int cardPadding = 14;
constexpr int partSpacing = 10;
constexpr int topValueSpacing = 4;
constexpr int barHeight = 6;

// The fonts come from functions that both the widgets and the height computation call. As
// functions they also make no QFont before the application object exists.
QFont nameFont() {
    return ZuvaKitLook::font(ZuvaTextStyle::subheadline, QFont::Bold);
}
QFont counterLabelFont() {
    return ZuvaKitLook::font(9.5);
}
QFont counterValueFont() {
    return ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::Bold);
}
QFont summaryFont() {
    return SheetVisualStyle::monospacedFont(10.5);
}
QFont topValueFont() {
    return ZuvaKitLook::font(ZuvaTextStyle::caption2);
}

// Coloured through the palette: a style sheet per label makes a card costly to build.
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* result = makeSheetTextLabel(font, color, parent);
    // Otherwise Qt guesses the format from the text and may read it as rich text.
    result->setTextFormat(Qt::PlainText);
    result->setText(text);
    return result;
}

// The bar of one top value: an accent capsule from the leading edge, ratio × width wide (3 at least).
class RatioBar : public QWidget {
public:
    RatioBar(double ratio, QWidget* parent) : QWidget(parent), ratio_(ratio) {
        setFixedHeight(barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Capped at the widget's own width, because the least width could exceed it: ratio 0.25 of
        // 80 gives 20, 0.01 gives 3 instead of 0.8, and in a widget 2 wide the bar is 2.
        const qreal width = std::min<qreal>(SheetProfileText::topValueBarWidth(ratio_, this->width()), this->width());
        // Qt does not mirror painter coordinates, so the leading edge is worked out here: right to
        // left, a bar of 20 in 80 starts at 60.
        const qreal left = layoutDirection() == Qt::RightToLeft ? this->width() - width : 0;
        QColor fill = SheetVisualStyle::accent();
        fill.setAlphaF(0.65f);
        painter.fillPath(ZuvaGlassShapes::capsule(QRectF(left, 0, width, barHeight)), fill);
    }

private:
    double ratio_;
};

// Ascent plus descent, without leading. heightFor() takes it as the height of a one-line label, so
// a margin on such a label would have to be added there.
int lineHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

// The numeric summary's parts flow like words, a space apart, each on one line: a line breaks only between parts.
qreal summarySpacing() {
    return QFontMetricsF(summaryFont()).horizontalAdvance(QLatin1Char(' '));
}

QWidget* numericSummary(const std::vector<QString>& parts, QWidget* parent) {
    auto* summary = new QWidget(parent);
    summary->setObjectName("profileCard.summary");
    auto* flow = new ZuvaFlowLayout(summarySpacing(), 0, summary);
    for (const QString& part : parts) {
        auto* figure = new SheetElidedLabel(summaryFont(), SheetVisualStyle::accent(), summary);
        figure->setObjectName("profileCard.figure");
        figure->setText(part);
        flow->addWidget(figure);
    }
    return summary;
}

// Measures what numericSummary() lays out, with the same font, gap and zero line spacing. With a
// gap of 6 and a width of 120, parts of 60 and 50 share a line (116) and a third of 70 starts the
// next. Rounded up, so that a fraction of a pixel is not cut off.
int numericSummaryHeight(const std::vector<QString>& parts, int width) {
    std::vector<QSizeF> sizes;
    for (const QString& part : parts) sizes.emplace_back(SheetElidedLabel::sizeFor(summaryFont(), part));
    return static_cast<int>(std::ceil(ZuvaFlowGeometry::measure(sizes, summarySpacing(), 0, width).height()));
}

// A pending card's counter value.
constexpr QStringView placeholderValue = u"…";

// One row of faint capsules standing for a top value not computed yet: its value (`valueWidth` wide), its bar (as
// wide as the row allows) and room for its count, painted by the row itself so a pending card stays cheap to build.
class PlaceholderRow : public QWidget {
public:
    PlaceholderRow(int valueWidth, QWidget* parent) : QWidget(parent), valueWidth_(valueWidth) {
        setObjectName("profileCard.placeholder");
        setFixedHeight(lineHeight(topValueFont()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal top = (height() - barHeight) / 2.0;
        // What the value, the gap and the count leave over: with a count width of 40, a row of 200
        // and a value of 72 leave 82. A row too narrow gives 0, not a negative width.
        const int barWidth = std::max(0, width() - valueWidth_ - spacing - SheetProfileCard::countWidth);
        for (const auto& [left, width] : {std::pair{0, valueWidth_}, std::pair{valueWidth_ + spacing, barWidth}}) {
            // Mirrors each capsule within the row: 0 to 72 becomes 128 to 200 in a row of 200.
            // `width` is the capsule's here, hence `this->width()` for the row.
            const int shownLeft = layoutDirection() == Qt::RightToLeft ? this->width() - left - width : left;
            painter.fillPath(ZuvaGlassShapes::capsule(QRectF(shownLeft, top, width, barHeight)), zuvaWhite(0.10));
        }
    }

private:
    static constexpr int spacing = 6;
    int valueWidth_;
};

}  // namespace

SheetProfileCard::SheetProfileCard(const SheetColumnProfile& profile, ZuvaLanguage language, QWidget* parent,
                                   bool pending)
    : ZuvaGlassCard(cardPadding, 12, parent) {
    setObjectName("profileCard");
    const auto say = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    auto* column = contentLayout();
    column->setSpacing(partSpacing);

    auto* header = new QHBoxLayout;
    auto* name = new SheetElidedLabel(nameFont(), Qt::white, this);
    name->setObjectName("profileCard.name");
    name->setText(toQString(profile.columnName));
    header->addWidget(name, 1);
    auto* badge = new SheetColumnTypeBadge(profile.inferredType, this);
    badge->setObjectName("profileCard.badge");
    header->addWidget(badge);
    column->addLayout(header);

    auto* counters = new QHBoxLayout;
    counters->setSpacing(12);
    const auto counter = [&](const char* name, const QString& caption, const QString& value) {
        auto* pill = new QVBoxLayout;
        // heightFor() repeats this 2 between the two label heights.
        pill->setSpacing(2);
        pill->addWidget(label(caption, counterLabelFont(), ZuvaGlassTokens::textMuted, this));
        auto* shown = label(value, counterValueFont(), Qt::white, this);
        shown->setObjectName(name);
        pill->addWidget(shown);
        counters->addLayout(pill);
    };
    // A pending profile's counts are still default values; shown as numbers, they would read as
    // results.
    const auto count = [pending](std::size_t value) {
        return pending ? placeholderValue.toString() : zuvaGroupedCount(static_cast<std::int64_t>(value));
    };
    counter("profileCard.unique", say("Unique", "Tekil"), count(profile.uniqueCount));
    counter("profileCard.empty", say("Empty", "Boş"),
            pending ? placeholderValue.toString() : SheetProfileText::emptyShare(profile));
    counter("profileCard.filled", say("Filled", "Dolu"), count(profile.nonEmptyCount));
    counters->addStretch(1);
    column->addLayout(counters);

    // Each row takes 18 more off the value's width (0, 18, 36, …), so `valueWidth` must stay above
    // 18 × (placeholderRows - 1). Returning here leaves out the summary and the top values, as
    // heightFor() does.
    if (pending) {
        setObjectName("profileCard.pending");
        auto* values = new QVBoxLayout;
        values->setSpacing(topValueSpacing);
        // Each row a little shorter than the one above, as top values are.
        for (std::size_t index = 0; index < placeholderRows; ++index)
            values->addWidget(new PlaceholderRow(valueWidth - 18 * static_cast<int>(index), this));
        column->addLayout(values);
        column->addStretch(1);
        return;
    }

    if (const auto summary = SheetProfileText::numericSummary(profile, language))
        column->addWidget(numericSummary(*summary, this));

    // Without top values no layout is added, so no gap appears for it either; heightFor() has the
    // same condition and the same limit.
    if (!profile.topValues.empty()) {
        auto* values = new QVBoxLayout;
        values->setSpacing(topValueSpacing);
        const std::size_t shown = std::min(profile.topValues.size(), topValueLimit);
        for (std::size_t index = 0; index < shown; ++index) {
            const auto& top = profile.topValues[index];
            auto* row = new QWidget(this);
            row->setObjectName("profileCard.topValue");
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            // Equal to the gap in PlaceholderRow, so bars start at the same place as in the first
            // placeholder row.
            line->setSpacing(6);
            auto* value = new SheetElidedLabel(topValueFont(), ZuvaGlassTokens::textSecondary, row);
            value->setText(toQString(top.value));
            // Value and count have fixed widths, so the bars of all rows get the same room and
            // their lengths can be compared.
            value->setFixedWidth(valueWidth);
            line->addWidget(value);
            line->addWidget(new RatioBar(top.ratio, row), 1);
            // Hides the `count` lambda above: this number is written as plain digits and not
            // through zuvaGroupedCount().
            auto* count =
                label(QString::asprintf("%lld", static_cast<long long>(top.count)), topValueFont(), Qt::white, row);
            count->setFixedWidth(countWidth);
            count->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            line->addWidget(count);
            values->addWidget(row);
        }
        column->addLayout(values);
    }
    // In a card made taller than its content, the spare height goes below the last part.
    column->addStretch(1);
}

// `width` is the whole card's, padding included; it matters only for the summary, the one part
// that wraps.
int SheetProfileCard::heightFor(const SheetColumnProfile& profile, ZuvaLanguage language, int width, bool pending) {
    int height = 2 * cardPadding;
    height += std::max(lineHeight(nameFont()), 18);
    height += partSpacing + lineHeight(counterLabelFont()) + 2 + lineHeight(counterValueFont());
    if (pending) {
        const int rows = static_cast<int>(placeholderRows);
        // n rows have n - 1 gaps: 3 rows of 14 take 42 + 8 = 50, plus the gap above them.
        return height + partSpacing + rows * lineHeight(topValueFont()) + (rows - 1) * topValueSpacing;
    }
    // No summary adds neither height nor gap. The padding comes off both sides, so a card of 280
    // leaves 252, and the width never falls below 1.
    if (const auto summary = SheetProfileText::numericSummary(profile, language))
        height += partSpacing + numericSummaryHeight(*summary, std::max(1, width - 2 * cardPadding));
    const int values = static_cast<int>(std::min(profile.topValues.size(), topValueLimit));
    // The condition matters: for 0 values the sum would still add the part's gap and subtract one
    // row gap.
    if (values > 0) height += partSpacing + values * lineHeight(topValueFont()) + (values - 1) * topValueSpacing;
    return height;
}

}  // namespace zuva
