#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogStore.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

// A card over a real catalog store (the default catalog, no refresh run) and a configuration kept here.
class CardTest : public ::testing::Test {
protected:
    CardTest() : registry(home.path() / "catalog"), store(registry, "http://127.0.0.1:9", "http://127.0.0.1:9/v1") {}

    std::unique_ptr<ZuvaAIUnifiedSettingsCard> makeCard(ZuvaLanguage language = ZuvaLanguage::en) {
        ZuvaAIUnifiedSettingsCard::KeyCallbacks keys;
        keys.savedKeyHost = [this] { return savedHost; };
        keys.save = [this](const std::string& key, const std::string& host) {
            saves.push_back(key + "@" + host);
            if (keyringWorks) savedHost = host;
            return keyringWorks;
        };
        keys.clear = [this] {
            savedHost.clear();
            ++clears;
        };
        return std::make_unique<ZuvaAIUnifiedSettingsCard>(
            ZuvaAIUnifiedSettingsCard::Binding{[this] { return config; },
                                               [this](const ZuvaAIConfig& next) {
                                                   config = next;
                                                   ++writes;
                                               }},
            std::move(keys), nullptr, QColor(0xA98BFF), language, account, store, "http://127.0.0.1:7");
    }

    template <typename T>
    T* find(ZuvaAIUnifiedSettingsCard& card, const char* name) {
        QApplication::processEvents();  // sections are rebuilt on the next turn
        return card.findChild<T*>(name);
    }

    test::ScopedHome home;
    ZuvaAIModelRegistry registry;
    ZuvaAIModelCatalogStore store;
    ZuvaScriptedCreditsAccount account;
    ZuvaAIConfig config{ZuvaAIProvider::openAI, "http://127.0.0.1:5/v1/chat/completions", "gpt-4o-mini"};
    std::string savedHost;
    bool keyringWorks = true;
    std::vector<std::string> saves;
    int clears = 0;
    int writes = 0;
};

TEST_F(CardTest, RowClickWritesTheConfiguration) {
    auto card = makeCard();
    card->uiState().showAllModels = true;
    card->refresh();
    auto* list = find<QListView>(*card, "modelList");
    ASSERT_NE(list, nullptr);
    card->setRefreshesOnShow(false);  // no catalog refresh here
    card->resize(700, 1200);
    card->show();
    QApplication::processEvents();
    const QModelIndex first = list->model()->index(0, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    QApplication::processEvents();
    EXPECT_EQ(config.model, "velquorix-compass");
    EXPECT_EQ(config.provider, ZuvaAIProvider::velquorixCredits);
    EXPECT_EQ(config.endpointURL, "http://127.0.0.1:7/v1/ai/chat/completions");
    EXPECT_EQ(toUTF8(find<QLabel>(*card, "aiActivePill")->text()),
              "Active: Velquorix Compass (Budget-Aware Dispatcher)");
}

TEST_F(CardTest, SearchAndChipsFilterTheList) {
    auto card = makeCard();
    card->uiState().showAllModels = true;
    card->refresh();
    auto* search = find<QLineEdit>(*card, "modelSearchField");
    QTest::keyClicks(search, "  ");
    EXPECT_FALSE(find<QAbstractButton>(*card, "modelSearchClear")->isHidden());  // untrimmed text
    EXPECT_EQ(find<QListView>(*card, "modelList")->model()->rowCount(), static_cast<int>(card->rows().size()));
    search->setText("no-model-is-called-this");
    EXPECT_TRUE(find<QListView>(*card, "modelList")->isHidden());
    EXPECT_FALSE(find<QLabel>(*card, "modelEmptyText")->isHidden());
    find<QAbstractButton>(*card, "modelSearchClear")->click();
    find<QAbstractButton>(*card, "modelChip.velquorix")->click();
    auto* list = find<QListView>(*card, "modelList");
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_TRUE(find<QAbstractButton>(*card, "modelChip.velquorix")->isChecked());
}

TEST_F(CardTest, StatusLineInBothLanguages) {
    for (auto [language, words] : {std::pair{ZuvaLanguage::en, "models"}, std::pair{ZuvaLanguage::tr, "model"}}) {
        auto card = makeCard(language);
        card->uiState().showAdvancedSettings = true;
        card->refresh();
        const std::string line = toUTF8(find<QLabel>(*card, "catalogStatusLine")->text());
        EXPECT_EQ(line, store.document().catalogVersion + " · " + std::to_string(card->rows().size()) + " " + words +
                            (language == ZuvaLanguage::en ? " · 0 local installed" : " · 0 yerel yüklü"));
    }
}

TEST_F(CardTest, KeySaveAndClearWorkingAndFailing) {
    for (bool works : {false, true}) {
        keyringWorks = works;
        savedHost.clear();
        auto card = makeCard();
        card->uiState().showOwnKeySection = true;
        card->refresh();
        find<QLineEdit>(*card, "apiKeyField")->setText(" sk-test \n");
        find<QAbstractButton>(*card, "apiKeySave")->click();
        const std::string feedback = toUTF8(find<QLabel>(*card, "apiKeyFeedback")->text());
        EXPECT_EQ(saves.back(), "sk-test@127.0.0.1");
        EXPECT_EQ(feedback, works ? "API key saved." : "API key could not be saved.");
        EXPECT_EQ(find<QLineEdit>(*card, "apiKeyField")->text().isEmpty(), works);  // a failed save keeps the key
        EXPECT_EQ(find<QAbstractButton>(*card, "apiKeyClear") != nullptr, works);
    }
    auto card = makeCard();
    card->uiState().showOwnKeySection = true;
    card->refresh();
    find<QAbstractButton>(*card, "apiKeyClear")->click();
    QApplication::processEvents();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(toUTF8(find<QLabel>(*card, "apiKeyFeedback")->text()), "API key removed.");
    EXPECT_EQ(find<QAbstractButton>(*card, "apiKeyClear"), nullptr);
}

TEST_F(CardTest, KeyOfAnotherHostIsNotOffered) {
    savedHost = "api.elsewhere.test";
    auto card = makeCard();
    card->uiState().showOwnKeySection = true;
    card->refresh();
    EXPECT_EQ(find<QLineEdit>(*card, "apiKeyField")->placeholderText(), "sk-…");
    bool warned = false;
    for (auto* label : card->findChildren<QLabel*>()) {
        warned |= label->text().contains("belongs to api.elsewhere.test");
    }
    EXPECT_TRUE(warned);
}

TEST_F(CardTest, ProviderTileAndEndpointFieldWriteWholeConfigurations) {
    auto card = makeCard();
    card->uiState().showOwnKeySection = true;
    card->uiState().showAdvancedSettings = true;
    card->refresh();
    find<QAbstractButton>(*card, "providerTile.ollamaLocal")->click();
    QApplication::processEvents();
    EXPECT_EQ(config,
              (ZuvaAIConfig{ZuvaAIProvider::ollamaLocal, defaultEndpoint(ZuvaAIProvider::ollamaLocal), "llama3.2"}));
    EXPECT_EQ(card->uiState().selectedCategory, ZuvaAIModelFilterCategory::local);

    auto* endpoint = find<QLineEdit>(*card, "endpointField");
    endpoint->selectAll();
    QTest::keyClick(endpoint, Qt::Key_Backspace);
    EXPECT_EQ(config.endpointURL, "");
    EXPECT_EQ(config.model, "llama3.2");
    QTest::keyClicks(find<QLineEdit>(*card, "modelIdField"), " x");
    EXPECT_EQ(config.model, "llama3.2 x");  // untrimmed
}

}  // namespace
}  // namespace zuva
