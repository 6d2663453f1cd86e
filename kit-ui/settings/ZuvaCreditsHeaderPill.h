#pragma once
// The studio header's view of the shared credits account: a capsule with the health dot, the balance ("42.5 cr")
// or "Credits" when no account is connected, and a warning triangle when the account needs attention; its tooltip
// sums it up. A click toggles the wallet (ZuvaCreditsWalletPopover) as a frameless popup of the wallet's rounded
// shape under the pill, in the pill's language; a click elsewhere closes it. Asks the account to refresh when its data
// is older than five minutes each time it is shown. Fixed at its ideal width. Parts: creditsPill, creditsPillDot,
// creditsPillLabel, creditsPillWarning; the popup's content is walletPopover.
#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <optional>

#include "kit-ui/settings/ZuvaCreditsAccount.h"

class QLabel;

namespace zuva {

class ZuvaCreditsWalletPopover;
class ZuvaDot;
class ZuvaLanguageAwareUIState;
class ZuvaSymbolView;

class ZuvaCreditsHeaderPill : public QAbstractButton {
    Q_OBJECT

public:
    ZuvaCreditsHeaderPill(ZuvaCreditsAccount& account, QColor accentColor,
                          std::optional<ZuvaLanguage> languageOverride = std::nullopt, QWidget* parent = nullptr);
    ~ZuvaCreditsHeaderPill() override;

    ZuvaLanguage language() const;
    // None: the current language.
    void setLanguageOverride(std::optional<ZuvaLanguage> language);
    QColor borderColor() const;
    bool isPopoverPresented() const { return popoverPresented_; }
    // The wallet, while the popup exists.
    ZuvaCreditsWalletPopover* popover() const;
    void togglePopover();

    // The pill's texts and colours for an account state, in `language`.
    static QString labelText(const ZuvaCreditsAccountState& state, ZuvaLanguage language);
    static QString tooltipText(const ZuvaCreditsAccountState& state, ZuvaLanguage language);
    static bool showsWarning(const ZuvaCreditsAccountState& state);
    static QColor borderColor(ZuvaCreditsHealthStatus status);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void openPopover();

    ZuvaCreditsAccount& account_;
    QColor accentColor_;
    std::optional<ZuvaLanguage> languageOverride_;
    ZuvaLanguageAwareUIState* languageState_;
    ZuvaDot* dot_;
    QLabel* label_;
    ZuvaSymbolView* warning_;
    QColor border_;
    bool popoverPresented_ = false;
    QPointer<QWidget> popup_;
    ZuvaCreditsWalletPopover* popover_ = nullptr;
};

}  // namespace zuva
