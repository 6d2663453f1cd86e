// The AI settings card offscreen, by object name, over a scripted account and a scripted catalog holding the
// default catalog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTest>

#include "CreditsTestSupport.h"
#include "SettingsTestSupport.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaAIModelList.h"
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/settings/ZuvaScriptedAIModelCatalog.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// Holds everything the card reads and writes, so a test can act on the card and then look at plain
// fields. The callbacks capture the fixture and the card also uses its account and catalog; the
// cards are locals of the test bodies and so are gone before these members. Tests that set uiState
// directly must call refresh afterwards for the widgets to follow.
class CardTest : public ::testing::Test {
protected:
    // The defaults give an English card with a clear callback and no connect callback. Passing no
    // language makes the card follow the application's language instead of a fixed one.
    std::unique_ptr<ZuvaAIUnifiedSettingsCard> makeCard(std::optional<ZuvaLanguage> language = ZuvaLanguage::en,
                                                        bool withClear = true, bool withConnect = false) {
        ZuvaAIUnifiedSettingsCard::KeyCallbacks keys;
        // Read anew at each call, so a test can change savedHost and see the effect after refresh
        // without building a new card.
        keys.savedKeyHost = [this] { return savedHost; };
        // The attempt is recorded before its outcome is known, so refused saves count too. The
        // host is stored before done runs, because the card may ask for the saved host while
        // handling the result. done is called at once, so a test can check the feedback right
        // after the click.
        keys.save = [this](const std::string& key, const std::string& host, const std::function<void(bool)>& done) {
            saves.push_back(key + "@" + host);
            if (keyringWorks) savedHost = host;
            done(keyringWorks);
        };
        // Without this the callback stays an empty function, which is how the card learns that
        // clearing is not offered.
        if (withClear) {
            keys.clear = [this](const std::function<void(bool)>& done) {
                ++clears;
                if (keyringWorks) savedHost.clear();
                done(keyringWorks);
            };
        }
        std::function<void()> connectSibling;
        // Left empty unless asked for; the card then has no connect button at all.
        if (withConnect) connectSibling = [this] { ++connects; };
        return std::make_unique<ZuvaAIUnifiedSettingsCard>(
            ZuvaAIUnifiedSettingsCard::Binding{[this] { return config; },
                                               [this](const ZuvaAIConfig& next) {
                                                   config = next;
                                                   ++writes;
                                               }},
            std::move(keys), connectSibling, QColor(0xA98BFF), language, account, catalog, "http://127.0.0.1:7");
    }

    // Looks up a child by object name and gives null when it is missing or of another type. Tests
    // use that null to check that a section was not built.
    template <typename T = QWidget>
    static T* find(ZuvaAIUnifiedSettingsCard& card, const char* name) {
        return card.findChild<T*>(QString::fromLatin1(name));
    }
    // A missing label gives a readable marker such as "<no aiActivePill>", so a failed comparison
    // names the widget and does not crash.
    static std::string text(ZuvaAIUnifiedSettingsCard& card, const char* name) {
        auto* label = find<QLabel>(card, name);
        return label ? toUTF8(label->text()) : std::string("<no ") + name + ">";
    }
    // Asks whether the widget would be visible if the card were, so it works on a card that was
    // never shown. A missing widget counts as not shown.
    static bool shows(ZuvaAIUnifiedSettingsCard& card, const char* name) {
        QWidget* widget = find(card, name);
        return widget && widget->isVisibleTo(&card);
    }

    // Members are built in this order and destroyed in reverse, so the scoped home exists before
    // the account and the catalog and outlives them.
    test::ScopedHome home;
    ZuvaScriptedCreditsAccount account{test::signedOut()};
    ZuvaScriptedAIModelCatalog catalog{ZuvaAIModelRegistry::loadBundledFallback()};
    ZuvaAIConfig config{ZuvaAIProvider::openAI, "http://127.0.0.1:5/v1/chat/completions", "gpt-4o-mini"};
    std::string savedHost;
    bool keyringWorks = true;
    std::vector<std::string> saves;
    int clears = 0;
    int writes = 0;
    int connects = 0;
};

// A model row keeps room only for the summary it has: none, one line when it fits, two when it does not.
TEST(ModelRowHeight, FollowsTheSummary) {
    ZuvaUnifiedModelRowItem row;
    row.displayName = "Gemini 2.5 Flash";
    const int none = ZuvaAIModelRowDelegate::rowHeight(row, 600);
    row.summaryText = "Fast model.";
    const int one = ZuvaAIModelRowDelegate::rowHeight(row, 600);
    // Three unbroken runs of 40 letters, 122 characters with the spaces, so the text can wrap at
    // two places. It needs two lines at width 600 and fits on one at 4000.
    row.summaryText = std::string(40, 'x') + " " + std::string(40, 'y') + " " + std::string(40, 'z');
    const int two = ZuvaAIModelRowDelegate::rowHeight(row, 600);
    EXPECT_LT(none, one);
    EXPECT_LT(one, two);
    EXPECT_EQ(ZuvaAIModelRowDelegate::summaryLineCount(row, 600), 2);
    EXPECT_EQ(ZuvaAIModelRowDelegate::summaryLineCount(row, 4000), 1);
    EXPECT_EQ(ZuvaAIModelRowDelegate::rowHeight(row, 4000), one) << "a summary that fits is one line";
}

TEST_F(CardTest, RowClickWritesTheConfigurationAndMarksTheRow) {
    auto card = makeCard();
    // Showing the card would otherwise start the credits and catalog refreshes, which could change
    // the list while the test is clicking in it.
    card->setRefreshesOnShow(false);
    card->uiState().showAllModels = true;
    card->refresh();
    // Tall enough that the first row lies inside the visible part of the card.
    card->resize(700, 1600);
    card->show();
    auto* list = find<QListView>(*card, "modelList");
    // The list has no usable row rectangle until its layout has run, so events are processed until
    // the first row has one; clicking earlier would miss it.
    ASSERT_TRUE(test::processEventsUntil([&] { return list->visualRect(list->model()->index(0, 0)).isValid(); }));
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the list
    // itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    // The first row is the managed router, so the click moves the configuration from openAI to
    // credits, with the chat path appended to the card's gateway address.
    EXPECT_EQ(config, (ZuvaAIConfig{ZuvaAIProvider::velquorixCredits, "http://127.0.0.1:7/v1/ai/chat/completions",
                                    "velquorix-compass"}));
    EXPECT_EQ(text(*card, "aiActivePill"), "Active: Velquorix Compass (Budget-Aware Dispatcher)");
    EXPECT_TRUE(find<QAbstractButton>(*card, "quickPick.auto") != nullptr);
    EXPECT_EQ(find<QListView>(*card, "modelList"), list);  // the list stays; only its marks change
    EXPECT_NE(ZuvaOverlayScrollBars::of(*list), nullptr) << "the thin overlay bars of the dark views";
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "no classic bar beside the rows";
}

TEST_F(CardTest, SearchAndChipsFilterTheListAndTheTitleCountsAllRows) {
    auto card = makeCard();
    card->uiState().showAllModels = true;
    card->refresh();
    // Taken before any filtering; the same title is expected later, when the search matches
    // nothing.
    const std::string title = "Browse & search all models (" + std::to_string(card->rows().size()) + " models)";
    auto* search = find<QLineEdit>(*card, "modelSearchField");
    // Two spaces count as text for the clear button but not for the filter, which trims them, so
    // the row count stays complete.
    QTest::keyClicks(search, "  ");
    EXPECT_TRUE(shows(*card, "modelSearchClear"));  // the untrimmed text
    EXPECT_EQ(find<QListView>(*card, "modelList")->model()->rowCount(), static_cast<int>(card->rows().size()));
    search->setText("no-model-is-called-this");
    EXPECT_FALSE(shows(*card, "modelList"));
    EXPECT_TRUE(shows(*card, "modelEmptyText"));
    EXPECT_EQ(toUTF8(find<ZuvaDisclosureButton>(*card, "modelsDisclosure")->textLabel()->text()), title);
    // Qt reads an ampersand in a button's text as a keyboard mark. The title is therefore read
    // from the separate text label, and the button must have no shortcut.
    EXPECT_EQ(find<QAbstractButton>(*card, "modelsDisclosure")->shortcut(), QKeySequence());  // "&" is no mark
    find<QAbstractButton>(*card, "modelSearchClear")->click();
    EXPECT_FALSE(shows(*card, "modelSearchClear"));
    // The search was cleared just before, so the three managed rows left come from the chip alone.
    // Choosing it also unchecks the "all" chip.
    find<QAbstractButton>(*card, "modelChip.velquorix")->click();
    EXPECT_EQ(find<QListView>(*card, "modelList")->model()->rowCount(), 3);
    EXPECT_TRUE(find<QAbstractButton>(*card, "modelChip.velquorix")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>(*card, "modelChip.all")->isChecked());
    EXPECT_EQ(card->uiState().selectedCategory, ZuvaAIModelFilterCategory::velquorix);
}

TEST_F(CardTest, StatusLineInBothLanguages) {
    catalog.setDocument(ZuvaAIModelRegistry::fallbackDocument(ZuvaClock::WallTime{}));
    // The version is read from the document in use, so the expected line does not depend on a
    // fixed version text.
    const std::string version = catalog.document().catalogVersion;
    for (auto [language, expected] : {std::pair{ZuvaLanguage::en, " · 3 models · 0 local installed"},
                                      std::pair{ZuvaLanguage::tr, " · 3 model · 0 yerel yüklü"}}) {
        auto card = makeCard(language);
        card->uiState().showAdvancedSettings = true;
        card->refresh();
        EXPECT_EQ(text(*card, "catalogStatusLine"), version + expected);
    }
}

TEST_F(CardTest, KeySaveAndClearWorkingAndFailing) {
    // The refused save runs first. The working pass then leaves savedHost filled, and the clear
    // loop below relies on that to find a Clear button.
    for (bool works : {false, true}) {
        keyringWorks = works;
        savedHost.clear();
        auto card = makeCard();
        card->uiState().showOwnKeySection = true;
        card->refresh();
        // An empty key field keeps Save disabled; the text set next must enable it, or the click
        // would do nothing.
        EXPECT_FALSE(find<QAbstractButton>(*card, "apiKeySave")->isEnabled());
        find<QLineEdit>(*card, "apiKeyField")->setText(" sk-test \n");
        find<QAbstractButton>(*card, "apiKeySave")->click();
        // The key is trimmed before it is handed over, so " sk-test \n" arrives as "sk-test",
        // together with the host of the configured endpoint.
        EXPECT_EQ(saves.back(), "sk-test@127.0.0.1");
        EXPECT_EQ(text(*card, "apiKeyFeedback"), works ? "API key saved." : "API key could not be saved.");
        EXPECT_EQ(test::labelColor(*card, "apiKeyFeedback"),
                  works ? ZuvaGlassTokens::success : ZuvaGlassTokens::danger);
        EXPECT_EQ(find<QLineEdit>(*card, "apiKeyField")->text().isEmpty(), works);  // a failed save keeps the key
        EXPECT_EQ(find(*card, "apiKeyClear") != nullptr, works);
        EXPECT_EQ(find(*card, "apiKeySavedLabel") != nullptr, works);
    }
    // A clear the keyring refuses says so and leaves the key shown, with its Clear button.
    for (bool works : {false, true}) {
        // Again the refusal comes first: it leaves savedHost alone, so the second pass still has a
        // key to remove. The other way round, the second card would have no Clear button to click.
        keyringWorks = works;
        auto card = makeCard();
        card->uiState().showOwnKeySection = true;
        card->refresh();
        find<QAbstractButton>(*card, "apiKeyClear")->click();
        EXPECT_EQ(text(*card, "apiKeyFeedback"), works ? "API key removed." : "API key could not be removed.");
        EXPECT_EQ(test::labelColor(*card, "apiKeyFeedback"),
                  works ? ZuvaGlassTokens::success : ZuvaGlassTokens::danger);
        EXPECT_EQ(find(*card, "apiKeyClear") == nullptr, works);
    }
    // Both attempts reached the callback, the refused one included.
    EXPECT_EQ(clears, 2);
}

TEST_F(CardTest, ClearNeedsASavedKeyAndACallback) {
    struct Case {
        const char* host;
        bool withClear;
        bool shown;
    };
    // The three cases are a saved key with a callback, a saved key without one, and a callback
    // without a saved key. The button needs both conditions.
    for (const Case& c : {Case{"127.0.0.1", true, true}, Case{"127.0.0.1", false, false}, Case{"", true, false}}) {
        savedHost = c.host;
        auto card = makeCard(ZuvaLanguage::en, c.withClear);
        card->uiState().showOwnKeySection = true;
        card->refresh();
        EXPECT_EQ(find(*card, "apiKeyClear") != nullptr, c.shown) << c.host << c.withClear;
    }
}

TEST_F(CardTest, AKeyOfAnotherHostIsNotOffered) {
    savedHost = "api.elsewhere.test";
    auto card = makeCard();
    card->uiState().showOwnKeySection = true;
    card->refresh();
    EXPECT_EQ(find<QLineEdit>(*card, "apiKeyField")->placeholderText(), QStringLiteral("sk-…"));
    EXPECT_EQ(text(*card, "apiKeyOtherHost"),
              "The saved key belongs to api.elsewhere.test. Enter a key for 127.0.0.1.");
    EXPECT_EQ(find(*card, "apiKeySavedLabel"), nullptr);
    // Once the hosts agree, refresh alone is enough to switch the same card to the saved-key
    // placeholder.
    savedHost = "127.0.0.1";
    card->refresh();
    EXPECT_EQ(toUTF8(find<QLineEdit>(*card, "apiKeyField")->placeholderText()),
              "Saved in the system keyring — enter a new key to replace…");
}

TEST_F(CardTest, ProviderTilesWriteDefaultsAndPickTheirChip) {
    struct Case {
        const char* tile;
        bool discovered;
        ZuvaAIConfig written;
        ZuvaAIModelFilterCategory category;
    };
    // Expected values take the endpoint from the shared defaults but spell out the model, so a
    // changed default model fails here.
    const auto defaults = [](ZuvaAIProvider provider, const char* model) {
        return ZuvaAIConfig{provider, defaultEndpoint(provider), model};
    };
    const Case cases[]{
        {"providerTile.ollamaLocal", false, defaults(ZuvaAIProvider::ollamaLocal, "llama3.2"),
         ZuvaAIModelFilterCategory::local},
        {"providerTile.ollamaLocal", true, defaults(ZuvaAIProvider::ollamaLocal, "llama3.2"),
         ZuvaAIModelFilterCategory::installed},
        {"providerTile.openAI", false, defaults(ZuvaAIProvider::openAI, "gpt-4o-mini"),
         ZuvaAIModelFilterCategory::cloud},
        {"providerTile.velquorixCredits", false, defaults(ZuvaAIProvider::velquorixCredits, "velquorix-compass"),
         ZuvaAIModelFilterCategory::velquorix},
    };
    for (const Case& c : cases) {
        // A discovered model makes the Ollama tile open the installed category; with none it opens
        // local. The list is set before the card is built.
        catalog.setDiscoveredLocalModels(c.discovered ? std::vector{test::discovered("ollama", "mistral")}
                                                      : std::vector<ZuvaAIDiscoveredLocalModel>{});
        // The own-key provider is already chosen, with an edited endpoint and a feedback line.
        config = {ZuvaAIProvider::openAI, "http://edited.test/x", "edited"};
        auto card = makeCard();
        card->uiState().showOwnKeySection = true;
        card->uiState().apiKeyFeedback = "API key saved.";
        card->uiState().apiKeyInput = "half-typed";
        card->refresh();
        // In the openAI case the tile is the provider already chosen, and the click still replaces
        // the edited endpoint and model with the defaults.
        find<QAbstractButton>(*card, c.tile)->click();
        EXPECT_EQ(config, c.written) << c.tile;
        EXPECT_EQ(card->uiState().selectedCategory, c.category) << c.tile;
        // The feedback line belongs to the earlier key action and goes away, while a half-typed
        // key survives the change of provider.
        EXPECT_FALSE(card->uiState().apiKeyFeedback.has_value());
        EXPECT_EQ(card->uiState().apiKeyInput, "half-typed");
        EXPECT_TRUE(find<QAbstractButton>(*card, c.tile)->isChecked());
        // The key field exists for the own-key provider and is not built for Ollama or credits.
        EXPECT_EQ(find(*card, "apiKeyField") != nullptr, c.written.provider == ZuvaAIProvider::openAI);
    }
}

TEST_F(CardTest, EndpointAndModelFieldsWriteWholeConfigurationsAsTyped) {
    auto card = makeCard();
    card->uiState().showAdvancedSettings = true;
    card->refresh();
    auto* endpoint = find<QLineEdit>(*card, "endpointField");
    // Deleting the selected text in one key press writes an empty endpoint at once, and provider
    // and model are carried over unchanged.
    endpoint->selectAll();
    QTest::keyClick(endpoint, Qt::Key_Backspace);
    EXPECT_EQ(config, (ZuvaAIConfig{ZuvaAIProvider::openAI, "", "gpt-4o-mini"}));
    // The typed text is appended to the model, and the pill shows the unknown name as stored.
    QTest::keyClicks(find<QLineEdit>(*card, "modelIdField"), " x");
    EXPECT_EQ(config.model, "gpt-4o-mini x");  // untrimmed
    EXPECT_EQ(text(*card, "aiActivePill"), "Active: gpt-4o-mini x");
}

TEST_F(CardTest, UpdateButtonFollowsTheCatalogsSync) {
    auto card = makeCard();
    card->uiState().showAdvancedSettings = true;
    card->refresh();
    find<QAbstractButton>(*card, "catalogUpdate")->click();
    // The first flag is true for a click on the button; a refresh started by showing the card
    // passes false there.
    EXPECT_EQ(catalog.refreshes(), (std::vector<ZuvaScriptedAIModelCatalog::Refresh>{{true, true}}));
    // No refresh call follows: the card must hear of the sync state from the catalog itself and
    // disable the button while it runs.
    catalog.setSyncing(true);
    EXPECT_FALSE(find<QAbstractButton>(*card, "catalogUpdate")->isEnabled());
    catalog.setSyncing(false);
    EXPECT_TRUE(find<QAbstractButton>(*card, "catalogUpdate")->isEnabled());
}

TEST_F(CardTest, CreditsHintFollowsTheSignIn) {
    // The hint is tied to the credits provider, so the fixture's openAI configuration is replaced
    // before the card is built.
    config = ZuvaAIConfig::make(ZuvaAIProvider::velquorixCredits);
    auto card = makeCard();
    card->uiState().showOwnKeySection = true;
    card->refresh();
    EXPECT_EQ(text(*card, "aiCreditsHintText"), "Sign in to Velquorix above — no separate API key needed.");
    // The hint must change on the account's own notice, since the test does not refresh the card.
    account.setState(test::signedIn());
    EXPECT_EQ(text(*card, "aiCreditsHintText"), "Connected automatically with your Velquorix account.");
}

TEST_F(CardTest, ConnectButtonOnlyWithItsCallback) {
    for (bool withConnect : {false, true}) {
        auto card = makeCard(ZuvaLanguage::en, true, withConnect);
        card->uiState().showOwnKeySection = true;
        card->refresh();
        auto* button = find<QAbstractButton>(*card, "connectZuvaSibyl");
        // Stops the test if the button's presence is wrong. The counter is shared by both passes,
        // so one click in total leaves it at 1.
        ASSERT_EQ(button != nullptr, withConnect);
        if (button) button->click();
    }
    EXPECT_EQ(connects, 1);
}

TEST_F(CardTest, DisclosuresFoldTheirContent) {
    auto card = makeCard();
    // The advanced section starts folded, and here the clicks themselves update the view, without
    // a refresh call from the test.
    EXPECT_FALSE(shows(*card, "endpointField"));
    find<QAbstractButton>(*card, "advancedDisclosure")->click();
    EXPECT_TRUE(card->uiState().showAdvancedSettings);
    EXPECT_TRUE(shows(*card, "endpointField"));
    find<QAbstractButton>(*card, "advancedDisclosure")->click();
    EXPECT_FALSE(shows(*card, "endpointField"));
}

TEST_F(CardTest, FollowsTheAppLanguageAtOnce) {
    // The current language is shared by the whole process, so it is set before the card is built
    // and put back to English at the end for later tests.
    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
    auto card = makeCard(std::nullopt);
    // The text may follow a language change only after events have run, so both checks wait for it
    // instead of reading it once.
    ASSERT_TRUE(test::processEventsUntil([&] { return text(*card, "aiActivePill").starts_with("Active"); }));
    ZuvaLanguages::setCurrent(ZuvaLanguage::tr);
    EXPECT_TRUE(test::processEventsUntil([&] { return text(*card, "aiActivePill").starts_with("Aktif: "); }));
    EXPECT_EQ(toUTF8(find<QAbstractButton>(*card, "modelChip.all")->text()), "Tümü");
    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
}

// A host shorter than the card scrolls it: no section gives up height, every wrapped text has its lines.
TEST_F(CardTest, AShortHostScrollsTheCardInsteadOfSqueezingIt) {
    QScrollArea area;
    // The area stretches the card to its own width, but may not press it below the height the card
    // needs.
    area.setWidgetResizable(true);
    auto card = makeCard();
    card->setRefreshesOnShow(false);
    card->uiState().showAllModels = true;
    card->refresh();
    // setWidget makes the scroll area the owner. Releasing the pointer keeps the card from being
    // deleted twice, and raw stays valid as long as the area does.
    auto* raw = card.release();
    area.setWidget(raw);
    area.resize(700, 400);
    area.show();
    // A height above 400 shows that the card kept its own height and did not shrink to the 400
    // pixels of the area.
    ASSERT_TRUE(test::processEventsUntil([&] { return raw->isVisible() && raw->height() > 400; }));
    QApplication::processEvents();
    for (const char* name : {"quickPick.auto", "quickPick.fast", "quickPick.capable", "quickPick.local"}) {
        auto* tile = find(*raw, name);
        ASSERT_NE(tile, nullptr) << name;
        EXPECT_GE(tile->height(), 84) << name;
    }
    for (QLabel* label : raw->findChildren<QLabel*>()) {
        // Labels that are hidden, do not wrap or have a set maximum height are skipped; with such
        // a maximum a label may rightly be lower than its full text.
        if (!label->isVisible() || !label->wordWrap() || label->maximumHeight() < QWIDGETSIZE_MAX) continue;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << toUTF8(label->text());
    }
}

TEST_F(CardTest, ShowingRefreshesTheCreditsThenTheCatalog) {
    auto card = makeCard();
    card->show();
    // Showing asks the account straight away, while the catalog waits until the account's answer
    // has come through the event loop.
    EXPECT_EQ(account.calls(), std::vector<std::string>{"refreshIfStale"});
    EXPECT_TRUE(catalog.refreshes().empty());  // not before the credits are done
    ASSERT_TRUE(test::processEventsUntil([&] { return !catalog.refreshes().empty(); }));
    EXPECT_EQ(catalog.refreshes(), (std::vector<ZuvaScriptedAIModelCatalog::Refresh>{{false, true}}));

    // Hidden before the credits are done: no catalog refresh for that showing.
    card->hide();
    // Shown and hidden again without events in between, so the credits answer arrives when the
    // card is already hidden.
    card->show();
    card->hide();
    ASSERT_TRUE(test::processEventsUntil([&] { return account.calls().size() == 2; }));
    // One more round of events gives a late catalog refresh the chance to appear before the count
    // is checked. It must still be 1, from the first showing.
    QApplication::processEvents();
    EXPECT_EQ(catalog.refreshes().size(), 1u);
}

}  // namespace
}  // namespace zuva
