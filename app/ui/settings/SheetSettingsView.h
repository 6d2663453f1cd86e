#pragma once
// The studio's settings sheet, on the deep-cyan ground: the header (emblem, "ZuvaTable Settings", the primary
// "Done" that runs onClose), then, scrolled, four toggles (formula guard, start in the tray only, hide the
// taskbar icon, launch at login), the AI settings card and the language. Every change is stored at once; there
// is no apply or cancel step. It follows the controller's language at once, the card included. GUI thread only.
//
// The keyring is asked whether a key is stored for the current provider when the sheet opens, after a save or
// a removal and when the provider changes, through the controller, off the GUI thread: a keyring that cannot be
// reached may take seconds to answer. The answer shows when it lands; until then the card shows no key.
//
// Parts: settingsView.title, .done, .csvGuard, .trayOnly, .hideTaskbarIcon, .launchAtLogin, .language, and
// the card's own aiCard.
#include <QPointer>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kit-ui/toolkit/ZuvaGroundBackground.h"

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zuva {

class SheetStudioViewModel;
class ZuvaAIModelCatalog;
class ZuvaAIUnifiedSettingsCard;
class ZuvaCreditsAccount;
class ZuvaLanguagePicker;
class ZuvaPrimaryButton;
struct ZuvaTableSettings;

// What the sheet itself holds while it is open; made afresh at each opening.
struct SheetSettingsUIState {
    // Whether the login entry is in place, as the system reports it.
    bool launchAtLogin = false;
    // Grows by one with each save or removal of an API key.
    std::int64_t keychainRevision = 0;
};

class SheetSettingsView : public ZuvaGroundBackground {
    Q_OBJECT

public:
    static constexpr QSize minimumSize{620, 580};
    static constexpr QSize idealSize{660, 680};

    // The card shows `creditsAccount` and `catalog` (in the studio: adapters over the shared stores); both
    // outlive the sheet.
    SheetSettingsView(SheetStudioViewModel& viewModel, std::function<void()> onClose,
                      ZuvaCreditsAccount& creditsAccount, ZuvaAIModelCatalog& catalog, QWidget* parent = nullptr);

    const SheetSettingsUIState& uiState() const { return uiState_; }
    // Whether a key is stored for the settings' provider, as the keyring last answered.
    bool hasSavedAPIKey() const { return !savedKeyHost_.empty(); }
    // While the sheet waits for the keyring's answer whether a key is stored.
    bool isAskingForSavedKey() const { return askingForSavedKey_; }
    ZuvaAIUnifiedSettingsCard* aiCard() const { return card_; }

    // The card's key actions, through the controller, which reaches the keyring off the GUI thread: saves `key`
    // for the settings' provider with the host of the configured endpoint, or removes the key (none). The outcome
    // comes later: the controller's toast (the keyring's text as an error when it failed, nothing else changed),
    // then `done` tells the card. While another save or removal is on its way, the controller refuses this one with
    // a toast and `done` is told at once that nothing was stored.
    void storeAPIKey(std::optional<std::string> key, std::function<void(bool succeeded)> done);
    // While a save or removal is on its way, this sheet's or one asked for before it opened.
    bool isStoringAPIKey() const;
    // Points the assistant at the local AI gateway app; nothing is sent to it.
    void connectZuvaSibyl();
    // Asks the system for the login entry, then shows what the system reports (a refusal springs back).
    void setLaunchAtLogin(bool enabled);

    QSize sizeHint() const override { return idealSize; }

private:
    // A settings edit: the controller stores the settings and tells of a changed taskbar setting.
    void edit(const std::function<void(ZuvaTableSettings&)>& change);
    void askForSavedKey();
    void showSavedKey(const std::string& host);
    void showKeyStored(bool succeeded);
    void buildCard();
    void relabel();
    void followSettings();

    SheetStudioViewModel& viewModel_;
    std::function<void()> onClose_;
    ZuvaCreditsAccount& creditsAccount_;
    ZuvaAIModelCatalog& catalog_;
    SheetSettingsUIState uiState_;
    std::string savedKeyHost_;  // empty: no key stored
    bool askingForSavedKey_ = false;
    // While this sheet's save or removal is on its way: the card's callback, and the card that asked (the card is
    // made again when the language changes).
    std::function<void(bool)> keyStored_;
    QPointer<ZuvaAIUnifiedSettingsCard> keyStoredCard_;

    QLabel* title_;
    ZuvaPrimaryButton* done_;
    QCheckBox* csvGuard_;
    QCheckBox* trayOnly_;
    QCheckBox* hideTaskbarIcon_;
    QCheckBox* launchAtLogin_;
    QScrollArea* scroll_;
    QVBoxLayout* content_;
    ZuvaAIUnifiedSettingsCard* card_ = nullptr;
    QLabel* languageLabel_;
    ZuvaLanguagePicker* language_;
};

}  // namespace zuva
