#pragma once
// This app's spending against its caps (ZuvaAppBudgetSummary's values): a title with the badge, the Today and
// This Month rows with their bars, or the no-budget line, then the account's warnings. Read-only; made afresh when
// its values or language change. Parts: budgetTitle, budgetBadge, budgetTodayValue, budgetTodayBar,
// budgetMonthValue, budgetMonthBar, budgetNoBudget, budgetWarning (one per warning).
#include <QColor>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "kit-ui/settings/ZuvaAppBudgetSummary.h"

namespace zuva {

class ZuvaAppBudgetSummaryBlock : public QWidget {
    Q_OBJECT

public:
    ZuvaAppBudgetSummaryBlock(const std::string& appName, const std::optional<ZuvaAppBudgetStatus>& budget,
                              const std::vector<ZuvaBudgetWarning>& warnings, ZuvaLanguage language,
                              QWidget* parent = nullptr);

    static QColor color(ZuvaAppBudgetSummary::Tone tone);

private:
    QWidget* makeTitleRow(const std::string& appName, const std::optional<ZuvaAppBudgetStatus>& budget,
                          ZuvaLanguage language);
    QWidget* makeSpendRow(const ZuvaAppBudgetSummary::SpendRow& row, const QString& name);
    QWidget* makeWarningRow(const ZuvaBudgetWarning& warning);
};

}  // namespace zuva
