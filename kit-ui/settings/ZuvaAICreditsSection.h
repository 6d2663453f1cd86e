#pragma once
// The first section of the AI settings card: the credits account. A header with the health dot, the title and
// Refresh (signed in) or "Not connected"; signed in with a profile, the balance with Top Up, Spending and Sign Out,
// this app's spending summary when there are warnings or a budget, and the spending-limit row that shows the cap
// editor; otherwise an introduction and the sign-in block; last, the account's error as plain text. Follows the
// account at once; its inner blocks keep their own state while the section lives.
// Parts: aiCreditsDot, aiCreditsRefresh, aiCreditsNotConnected, aiCreditsIntro, aiCreditsBalance, aiCreditsDollars,
// aiCreditsEmail, aiCreditsTopUp, aiCreditsSpending, aiCreditsSignOut, aiBudgetToggle, aiCreditsError (its text
// aiCreditsErrorText).
#include <QColor>
#include <QPointer>

#include "kit-ui/settings/ZuvaCreditsAccount.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"

class QLabel;

namespace zuva {

class ZuvaButtonSpinner;
class ZuvaDisclosureButton;
class ZuvaDot;
class ZuvaErrorRow;
class ZuvaGlassButton;

class ZuvaAICreditsSection : public ZuvaGlassCard {
    Q_OBJECT

public:
    // `showBudgetEditor` is the card's flag; it outlives the section.
    ZuvaAICreditsSection(ZuvaCreditsAccount& account, QColor accentColor, ZuvaLanguage language, bool& showBudgetEditor,
                         QWidget* parent = nullptr);

private:
    enum class Branch { none, signedIn, signedOut };

    QString t(std::string_view en, std::string_view tr) const;
    QWidget* makeHeader();
    QWidget* makeSignedIn();
    QWidget* makeSignedOut();
    void render();

    ZuvaCreditsAccount& account_;
    QColor accentColor_;
    ZuvaLanguage language_;
    bool& showBudgetEditor_;
    Branch branch_ = Branch::none;
    ZuvaDot* dot_ = nullptr;
    ZuvaGlassButton* refresh_ = nullptr;
    ZuvaButtonSpinner* refreshSpinner_ = nullptr;
    QWidget* notConnected_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* balance_ = nullptr;
    QLabel* dollars_ = nullptr;
    QLabel* email_ = nullptr;
    QWidget* summarySlot_ = nullptr;
    QPointer<QWidget> summary_;
    ZuvaDisclosureButton* budgetToggle_ = nullptr;
    QWidget* editor_ = nullptr;
    ZuvaErrorRow* error_ = nullptr;
};

}  // namespace zuva
