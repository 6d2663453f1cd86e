#pragma once
// The AI settings card: how the assistant is reached (credits gateway, own key, local server). Five sections,
// top to bottom: the credits account, quick picks, the searchable model list, the provider tiles with the own key,
// and the advanced settings. The owner hands it the configuration as a getter and a whole-value setter; every
// choice writes one whole ZuvaAIConfig back. The card stores no key: Save hands the trimmed key and the host of
// the endpoint it was entered for to the owner, which reports whether it was stored.
//
// Each time it is put on screen the card asks the credits account to refresh when its data is older than five
// minutes and, once that is over, the catalog store to refresh (not forced, with local discovery); both run off
// the GUI thread. It follows the store, the account and the app language at once. GUI thread only.
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit-ui/settings/ZuvaLanguageAwareUIState.h"
#include "kit-ui/settings/ZuvaUnifiedModelRowItem.h"
#include "kit/ai/ZuvaAIConfig.h"

class QLabel;
class QLineEdit;
class QListView;
class QVBoxLayout;

namespace zuva {

class ZuvaAIDisclosureCard;
class ZuvaAIModelCatalog;
class ZuvaAIModelListModel;
class ZuvaCreditsAccount;
class ZuvaFilterChipButton;

// The card's transient state; it lives as long as the card. A change of the app language re-renders the card.
class ZuvaAIUnifiedSettingsUIState : public ZuvaLanguageAwareUIState {
    Q_OBJECT

public:
    using ZuvaLanguageAwareUIState::ZuvaLanguageAwareUIState;

    std::string searchQuery;
    ZuvaAIModelFilterCategory selectedCategory = ZuvaAIModelFilterCategory::all;
    std::string apiKeyInput;
    std::optional<std::string> apiKeyFeedback;
    bool apiKeyFeedbackFailed = false;  // the feedback reports a failed save
    bool showBudgetEditor = false;
    bool showAllModels = false;
    bool showOwnKeySection = false;
    bool showAdvancedSettings = false;
};

class ZuvaAIUnifiedSettingsCard : public QWidget {
    Q_OBJECT

public:
    struct Binding {
        std::function<ZuvaAIConfig()> get;
        std::function<void(const ZuvaAIConfig&)> set;
    };
    struct KeyCallbacks {
        // The host the saved key belongs to; empty when no key is saved.
        std::function<std::string()> savedKeyHost;
        // Stores the key for `host`, then calls `done` with whether it was stored: at once, or later on the GUI
        // thread (a keyring may take seconds to answer).
        std::function<void(const std::string& key, const std::string& host, std::function<void(bool stored)> done)>
            save;
        // Removes the saved key, then calls `done` with whether the keyring removed it, as `save` does. Absent: no
        // Clear button.
        std::function<void(std::function<void(bool removed)> done)> clear;
        // Whether a save or removal is on its way, whoever asked for it: Save and Clear wait for it. Absent: never.
        std::function<bool()> isStoring;
    };

    // `onConnectZuvaSibyl` hands over to the local AI sibling app (absent: no Connect button). `language` fixes the
    // card's language (absent: the app's, followed when it changes). `gatewayURL` is the credits gateway's base
    // address (ZuvaCreditsAccountManager::resolvedGatewayURL()). The studio passes ZuvaCreditsAccountStoreAdapter
    // and ZuvaAIModelCatalogStoreAdapter over the shared stores; both outlive the card.
    ZuvaAIUnifiedSettingsCard(Binding config, KeyCallbacks keys, std::function<void()> onConnectZuvaSibyl,
                              QColor accentColor, std::optional<ZuvaLanguage> language,
                              ZuvaCreditsAccount& creditsAccount, ZuvaAIModelCatalog& catalog, std::string gatewayURL,
                              QWidget* parent = nullptr);
    ~ZuvaAIUnifiedSettingsCard() override;

    ZuvaAIUnifiedSettingsUIState& uiState() { return *uiState_; }
    const std::vector<ZuvaUnifiedModelRowItem>& rows() const { return rows_; }
    bool isRowSelected(const ZuvaUnifiedModelRowItem& row) const;
    void applyModelSelection(const ZuvaUnifiedModelRowItem& row);
    void selectProvider(ZuvaAIProvider provider);
    // Renders every section anew from the configuration, the store, the account and the UI state (call it after
    // changing the configuration or the UI state from outside).
    void refresh();
    // On by default; the gallery turns the start-up refreshes off.
    void setRefreshesOnShow(bool refreshes) { refreshesOnShow_ = refreshes; }
    ZuvaLanguage uiLanguage() const;
    // The machine's memory in GiB that the RAM chips are measured against (read from the system at creation; the
    // gallery fixes it). Takes effect at the next refresh().
    void setHostRamGiB(double gib) { hostRamGiB_ = gib; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum Section { quickPicks = 1, ownKey = 2, advanced = 4 };

    QString t(std::string_view en, std::string_view tr) const;
    void startRefreshes();
    // The configuration changed: every section but `except` follows it.
    void configurationChanged(int except = 0);
    void renderSections(int sections);
    void replaceSection(QWidget*& slot, QWidget* next);
    QWidget* makeQuickPicks();
    QWidget* makeModelsSection();
    void updateModelsSection();
    QWidget* makeOwnKeySection();
    QWidget* makeKeyEntry(const ZuvaAIConfig& config);
    QWidget* makeAdvancedSection();
    void saveKey();
    void clearKey();
    bool isStoringKey() const;
    // The keyring's answer to a save (`saving`) or a removal.
    void showKeyStored(bool saving, bool succeeded);
    void refilter();

    Binding config_;
    KeyCallbacks keys_;
    std::function<void()> onConnectZuvaSibyl_;
    QColor accent_;
    std::optional<ZuvaLanguage> languageOverride_;
    ZuvaCreditsAccount& credits_;
    ZuvaAIModelCatalog& catalog_;
    std::string gatewayURL_;
    ZuvaAIUnifiedSettingsUIState* uiState_;
    // Read once: the rows are rebuilt on every change, and the machine's memory does not change meanwhile.
    double hostRamGiB_;
    std::vector<ZuvaUnifiedModelRowItem> rows_;
    bool refreshesOnShow_ = true;
    int showing_ = 0;  // counts the times the card was put on screen; a hidden card starts no catalog refresh
    std::optional<ZuvaLanguage> builtLanguage_;

    QVBoxLayout* sections_ = nullptr;
    QWidget* creditsSection_ = nullptr;
    QWidget* quickPicks_ = nullptr;
    QWidget* modelsSlot_ = nullptr;
    ZuvaAIDisclosureCard* models_ = nullptr;  // the card in modelsSlot_
    QWidget* ownKey_ = nullptr;
    QWidget* advanced_ = nullptr;
    QLineEdit* search_ = nullptr;
    QWidget* searchClear_ = nullptr;
    std::vector<std::pair<ZuvaAIModelFilterCategory, ZuvaFilterChipButton*>> chips_;
    ZuvaAIModelListModel* listModel_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* emptyText_ = nullptr;
};

}  // namespace zuva
