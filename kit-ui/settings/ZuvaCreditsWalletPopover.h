#pragma once
// The wallet of the shared credits account, shown under the header pill: the health dot, the title and a refresh
// button; signed in (with a profile), the balance card, this app's spending summary, the cap editor, the account
// actions and the sign-in block folded under "Switch Account"; otherwise a short explanation, the sign-in block and
// the two page buttons; last, the account's error, as plain text. 352 px wide, a dark glass panel with rounded corners
// and a hairline border. Asks the account to refresh when its data is older than five minutes each time it is shown.
// The language is the override, else the app's, followed when it changes. Parts: walletPopover, walletHeaderRefresh,
// walletBalance, walletDollars, walletEmail, walletHeld, walletTopUp, walletPortal, walletRefresh, walletSignOut,
// walletExplanation, walletErrorRow (its text walletErrorText).
#include <QColor>
#include <QWidget>
#include <optional>
#include <utility>

#include "kit-ui/settings/ZuvaCreditsAccount.h"

class QAbstractButton;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zuva {

class ZuvaButtonSpinner;
class ZuvaDot;
class ZuvaErrorRow;
class ZuvaLanguageAwareUIState;

class ZuvaCreditsWalletPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int walletWidth = 352;
    static constexpr qreal cornerRadius = 12;
    static constexpr double staleSeconds = 300;

    ZuvaCreditsWalletPopover(ZuvaCreditsAccount& account, QColor accentColor,
                             std::optional<ZuvaLanguage> languageOverride = std::nullopt, QWidget* parent = nullptr);

    ZuvaLanguage language() const;
    void setLanguageOverride(std::optional<ZuvaLanguage> language);
    // The health dot's colour, the same mapping as the pill's.
    static QColor healthColor(ZuvaCreditsHealthStatus status);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Branch { none, signedIn, signedOut };

    QString t(std::string_view en, std::string_view tr) const;
    void rebuild();
    void refreshState();
    QWidget* makeHeader();
    QWidget* makeSignedIn();
    std::pair<QAbstractButton*, QAbstractButton*> makePageButtons(bool primaryTopUp);
    QWidget* makeSignedOut();
    QWidget* makeBalanceCard();
    void updateBalanceCard(const ZuvaCreditAccountProfile& profile);

    ZuvaCreditsAccount& account_;
    QColor accentColor_;
    std::optional<ZuvaLanguage> languageOverride_;
    ZuvaLanguageAwareUIState* languageState_;
    QVBoxLayout* layout_;
    Branch branch_ = Branch::none;
    QWidget* content_ = nullptr;
    ZuvaDot* dot_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* headerRefresh_ = nullptr;
    ZuvaButtonSpinner* headerSpinner_ = nullptr;
    QLabel* balance_ = nullptr;
    QLabel* dollars_ = nullptr;
    QLabel* email_ = nullptr;
    QLabel* heldDot_ = nullptr;  // between the e-mail and the held amount, in the row's reading order
    QLabel* held_ = nullptr;
    QWidget* summarySlot_ = nullptr;
    QWidget* summary_ = nullptr;
    QWidget* rowRefresh_ = nullptr;
    ZuvaErrorRow* errorRow_ = nullptr;
};

}  // namespace zuva
