#pragma once
// An account whose state is set by code: the gallery draws the credits views from fixed states with it, and the
// view tests script what the account shows and answers. Every call is recorded by name ("refresh",
// "saveAppBudget", …); the results of the three calls that answer arrive queued on the GUI thread.
#include <string>
#include <vector>

#include "kit-ui/settings/ZuvaCreditsAccount.h"

namespace zuva {

class ZuvaScriptedCreditsAccount : public ZuvaCreditsAccount {
    Q_OBJECT

public:
    struct BudgetChange {
        std::optional<double> dailyLimitCredits;
        std::optional<double> monthlyLimitCredits;
        bool operator==(const BudgetChange&) const = default;
    };

    explicit ZuvaScriptedCreditsAccount(ZuvaCreditsAccountState state = {}, QObject* parent = nullptr);

    // Replaces the state and announces it.
    void setState(ZuvaCreditsAccountState state);
    ZuvaCreditsAccountState state() const override { return state_; }

    // What saveAppBudget, deleteAppBudget and saveManualToken answer.
    bool acceptsChanges = true;

    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<BudgetChange>& budgetChanges() const { return budgetChanges_; }
    const std::vector<std::string>& savedTokens() const { return savedTokens_; }
    std::vector<ZuvaLanguage> openedPages;

    void refresh() override;
    void refreshIfStale(double maxAgeSeconds, QObject* context = nullptr, Finished finished = {}) override;
    void saveAppBudget(std::optional<double> dailyLimitCredits, std::optional<double> monthlyLimitCredits,
                       QObject* context, Done done) override;
    void deleteAppBudget(QObject* context, Done done) override;
    void saveManualToken(std::string text, QObject* context, Done done) override;
    void signOut() override;
    void startOneClickSignIn() override;
    void startDeviceSignIn() override;
    void cancelPendingSignIn() override;
    void openTopUpPage(ZuvaLanguage language) override;
    void openBudgetsPage(ZuvaLanguage language) override;

private:
    void answer(QObject* context, Done done);

    ZuvaCreditsAccountState state_;
    std::vector<std::string> calls_;
    std::vector<BudgetChange> budgetChanges_;
    std::vector<std::string> savedTokens_;
};

}  // namespace zuva
