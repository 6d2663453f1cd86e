#pragma once
// The app's two credit caps, daily and monthly, edited as text and saved through the account. A header row folds
// the panel; opening it fills the fields from the account's current budget (only then, so a refresh elsewhere never
// overwrites typing). Save checks both fields first; the message line shows the validation message, else the
// notice of the last save or removal. Clear shows only while a cap is above 0; while a change runs both buttons are
// disabled and Save shows a spinner. A result that arrives after the block is gone changes nothing.
// Parts: budgetEditorToggle, budgetDailyField, budgetMonthlyField, budgetMessage, budgetSave, budgetClear.
#include <QWidget>
#include <optional>
#include <string>

#include "kit-ui/settings/ZuvaCreditsAccount.h"

class QLabel;
class QLineEdit;

namespace zuva {

class ZuvaButtonSpinner;
class ZuvaDisclosureButton;
class ZuvaGlassButton;
class ZuvaPrimaryButton;

// The editor's own state; kept while the block lives.
struct ZuvaBudgetEditorUIState {
    bool isExpanded = false;
    std::string dailyLimitText;
    std::string monthlyLimitText;
    std::optional<std::string> validationError;
    std::optional<std::string> savedNotice;

    // The fields from a budget (empty for none or no cap), the validation message cleared.
    void hydrate(const std::optional<ZuvaAppBudgetStatus>& budget);
};

class ZuvaAppBudgetEditorBlock : public QWidget {
    Q_OBJECT

public:
    ZuvaAppBudgetEditorBlock(ZuvaCreditsAccount& account, ZuvaLanguage language, QWidget* parent = nullptr);

    const ZuvaBudgetEditorUIState& uiState() const { return state_; }
    void toggle();
    void saveCaps();
    void clearCaps();

private:
    QString t(std::string_view en, std::string_view tr) const;
    void render();

    ZuvaCreditsAccount& account_;
    ZuvaLanguage language_;
    ZuvaBudgetEditorUIState state_;
    ZuvaDisclosureButton* toggle_;
    QWidget* panel_;
    QLineEdit* daily_;
    QLineEdit* monthly_;
    QLabel* message_;
    ZuvaPrimaryButton* save_;
    ZuvaButtonSpinner* saveSpinner_;
    ZuvaGlassButton* clear_;
};

}  // namespace zuva
