#pragma once
// The AI settings card: how the assistant is reached (credits gateway, own key, local server). The owner hands
// it the configuration as a getter and a whole-value setter; every choice writes one whole ZuvaAIConfig back.
// The card stores no key: Save hands the trimmed key and the host of the endpoint it was entered for to the
// owner, which reports whether it was stored.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit-ui/settings/ZuvaUnifiedModelRowItem.h"
#include "kit/ai/ZuvaAIConfig.h"
#include "kit/platform/ZuvaObserverList.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace zuva {

class ZuvaAIModelCatalogStore;
class ZuvaAIModelListModel;

struct ZuvaAIUnifiedSettingsUIState {
    std::string searchQuery;
    ZuvaAIModelFilterCategory selectedCategory = ZuvaAIModelFilterCategory::all;
    std::string apiKeyInput;
    std::optional<std::string> apiKeyFeedback;
    bool apiKeyFeedbackFailed = false;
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
        // Stores the key for `host`; false when it could not be stored.
        std::function<bool(const std::string& key, const std::string& host)> save;
        std::function<void()> clear;  // absent: no Clear button
    };

    ZuvaAIUnifiedSettingsCard(Binding config, KeyCallbacks keys, QColor accentColor,
                              std::optional<ZuvaLanguage> language, ZuvaAIModelCatalogStore& catalogStore,
                              std::string gatewayURL, QWidget* parent = nullptr);
    ~ZuvaAIUnifiedSettingsCard() override;

    ZuvaAIUnifiedSettingsUIState& uiState() { return uiState_; }
    const std::vector<ZuvaUnifiedModelRowItem>& rows() const { return rows_; }
    bool isRowSelected(const ZuvaUnifiedModelRowItem& row) const;
    void applyModelSelection(const ZuvaUnifiedModelRowItem& row);
    void selectProvider(ZuvaAIProvider provider);
    // Rebuilds the rows and every section from the configuration, the store and the UI state.
    void refresh();
    // Run once, the first time the card is shown; the catalog refresh (not forced, with local discovery) when
    // not set.
    void setOnShown(std::function<void()> onShown);
    ZuvaLanguage uiLanguage() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString t(std::string_view en, std::string_view tr) const;
    void clearSections();
    QWidget* disclosure(const QString& title, const QString& objectName, bool& expanded, QWidget* content);
    QWidget* quickPicksSection();
    QWidget* modelsSection();
    QWidget* ownKeySection();
    QWidget* advancedSection();
    void saveKey();
    void refilter();

    Binding config_;
    KeyCallbacks keys_;
    QColor accent_;
    std::optional<ZuvaLanguage> languageOverride_;
    ZuvaAIModelCatalogStore& catalogStore_;
    std::string gatewayURL_;
    ZuvaAIUnifiedSettingsUIState uiState_;
    std::vector<ZuvaUnifiedModelRowItem> rows_;
    ZuvaSubscription storeSubscription_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool refreshQueued_ = false;
    std::function<void()> onShown_;
    QVBoxLayout* sections_ = nullptr;
    ZuvaAIModelListModel* listModel_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QPushButton* searchClear_ = nullptr;
    bool startedRefresh_ = false;
};

}  // namespace zuva
