/*
 * Lays out the values from ZuvaAppBudgetSummary as a column of labels, bars and warning boxes. The
 * constructor does all the work in order: title row, then either two spend rows or the no-budget
 * line, then the warnings. The helper methods return rows without a parent, and adding them to the
 * column hands them to this block. Nothing from the arguments is stored, so new values need a new
 * block.
 */
#include "kit-ui/settings/ZuvaAppBudgetSummaryBlock.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaCompactProgressBar.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;
using ZuvaAppBudgetSummary::Badge;
using ZuvaAppBudgetSummary::Tone;

}  // namespace

// The one mapping from tone to colour, shared by the bars and the badge. Success is returned after
// the switch, which also gives a value outside the enum a colour.
QColor ZuvaAppBudgetSummaryBlock::color(Tone tone) {
    switch (tone) {
        case Tone::danger: return T::danger;
        case Tone::warning: return T::warning;
        case Tone::success: break;
    }
    return T::success;
}

// The warnings do not depend on the budget: they are listed below the no-budget line too.
ZuvaAppBudgetSummaryBlock::ZuvaAppBudgetSummaryBlock(const std::string& appName,
                                                     const std::optional<ZuvaAppBudgetStatus>& budget,
                                                     const std::vector<ZuvaBudgetWarning>& warnings,
                                                     ZuvaLanguage language, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("budgetSummary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(makeTitleRow(appName, budget, language));
    if (budget) {
        layout->addWidget(
            makeSpendRow(ZuvaAppBudgetSummary::todayRow(*budget, language), QStringLiteral("budgetToday")));
        layout->addWidget(
            makeSpendRow(ZuvaAppBudgetSummary::monthRow(*budget, language), QStringLiteral("budgetMonth")));
    } else {
        QLabel* none = zuvaPlainLabel(toQString(ZuvaAppBudgetSummary::noBudgetText(appName, language)), 11,
                                      QFont::Normal, T::textMuted);
        none->setObjectName(QStringLiteral("budgetNoBudget"));
        none->setWordWrap(true);
        layout->addWidget(none);
    }
    // The inner list is added only when it has rows, so an empty one cannot add spacing at the
    // bottom.
    if (!warnings.empty()) {
        auto* list = new QVBoxLayout;
        list->setSpacing(5);
        for (const auto& warning : warnings) list->addWidget(makeWarningRow(warning));
        layout->addLayout(list);
    }
}

// The returned row has no parent; the caller must put it in a layout, or it would stay a separate
// window that nobody owns.
QWidget* ZuvaAppBudgetSummaryBlock::makeTitleRow(const std::string& appName,
                                                 const std::optional<ZuvaAppBudgetStatus>& budget,
                                                 ZuvaLanguage language) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new ZuvaSymbolView("gauge.with.dots.needle.33percent", T::textSecondary, 12));
    QLabel* title = zuvaPlainLabel(toQString(ZuvaAppBudgetSummary::title(appName, language)), 11.5, QFont::DemiBold,
                                   T::textPrimary);
    title->setObjectName(QStringLiteral("budgetTitle"));
    // The stretch gives the title the spare width, which pushes the badge to the trailing edge.
    layout->addWidget(title, 1);
    const Badge badge = ZuvaAppBudgetSummary::badge(budget);
    // With no badge the capsule is not created at all, so a lookup by its object name finds
    // nothing.
    if (badge != Badge::none) {
        // The tint comes from the badge, not from a row's tone, so the capsule can be red while a
        // row below is still green.
        const QColor tint = color(badge == Badge::capReached ? Tone::danger : Tone::warning);
        auto* capsule = new ZuvaFilledFrame(zuvaWithOpacity(tint, 0.16), QColor(), ZuvaFilledFrame::capsuleRadius);
        capsule->setObjectName(QStringLiteral("budgetBadgeCapsule"));
        auto* inner = new QHBoxLayout(capsule);
        inner->setContentsMargins(6, 2, 6, 2);
        QLabel* text =
            zuvaPlainLabel(toQString(ZuvaAppBudgetSummary::badgeText(badge, language)), 10, QFont::DemiBold, tint);
        text->setObjectName(QStringLiteral("budgetBadge"));
        inner->addWidget(text);
        layout->addWidget(capsule);
    }
    return row;
}

// The name is a prefix for the parts: "budgetToday" yields budgetTodayValue and, only with a cap,
// budgetTodayBar.
QWidget* ZuvaAppBudgetSummaryBlock::makeSpendRow(const ZuvaAppBudgetSummary::SpendRow& spend, const QString& name) {
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(zuvaPlainLabel(toQString(spend.label), 11, QFont::Normal, T::textSecondary));
    // Keeps the label at the leading edge and the amount at the trailing one.
    line->addStretch();
    QLabel* value = zuvaPlainLabel(toQString(spend.valueText), 11, spend.hasCap ? QFont::Medium : QFont::Normal,
                                   spend.hasCap ? T::textPrimary : T::textSecondary);
    value->setObjectName(name + QStringLiteral("Value"));
    line->addWidget(value);
    layout->addLayout(line);
    if (spend.hasCap) {
        // The ratio is passed on unclamped, since the bar limits it when painting. At 1.5 the text
        // says 150% while the bar is simply full.
        auto* bar = new ZuvaCompactProgressBar(spend.ratio, color(spend.tone));
        bar->setObjectName(name + QStringLiteral("Bar"));
        layout->addWidget(bar);
    }
    return row;
}

// The critical flag picks both the tint and the icon shape, so severity does not rest on colour
// alone. The one tint serves the fill, the border and the icon.
QWidget* ZuvaAppBudgetSummaryBlock::makeWarningRow(const ZuvaBudgetWarning& warning) {
    const bool critical = warning.isCritical();
    const QColor tint = critical ? T::danger : T::warning;
    auto* row = new ZuvaFilledFrame(zuvaWithOpacity(tint, 0.14), zuvaWithOpacity(tint, 0.32), 8);
    row->setObjectName(QStringLiteral("budgetWarning"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    auto* icon =
        new ZuvaSymbolView(critical ? "exclamationmark.octagon.fill" : "exclamationmark.triangle.fill", tint, 11);
    icon->setObjectName(QStringLiteral("budgetWarningIcon"));
    // Top alignment keeps the icon beside the first line when the message wraps.
    layout->addWidget(icon, 0, Qt::AlignTop);
    // The gateway's own words, untranslated, and never read as markup.
    QLabel* message = zuvaPlainLabel(toQString(warning.message), 11, QFont::Normal, T::textPrimary);
    message->setObjectName(QStringLiteral("budgetWarningMessage"));
    message->setWordWrap(true);
    // The stretch gives the wrapping label the width left over by the icon.
    layout->addWidget(message, 1);
    return row;
}

}  // namespace zuva
