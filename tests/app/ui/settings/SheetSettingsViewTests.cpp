#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QThread>
#include <QThreadPool>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <tuple>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/settings/SheetSettingsView.h"
#include "core/studio/ZuvaSibylSheetService.h"
#include "kit-ui/settings/ZuvaAIUnifiedSettingsCard.h"
#include "kit-ui/settings/ZuvaScriptedAIModelCatalog.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit-ui/toolkit/ZuvaGlassCheckBox.h"
#include "kit-ui/toolkit/ZuvaMenuChipButton.h"
#include "kit/ai/catalog/ZuvaAIModelRegistry.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "kit/system/ZuvaLaunchAtLogin.h"
#include "support/PrivateKeyring.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using test::part;
using Service = ZuvaSibylSheetService;

constexpr const char* noKeyringProbe = "ZUVA_TEST_NO_KEYRING_PROBE";

// A click on the box itself: a check box row is wider than the part that takes clicks.
void clickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// The keyring is the test session's own; the items are the app's, so every test starts and ends without keys.
void removeAllKeys() {
    for (ZuvaAIProvider provider : allCases<ZuvaAIProvider>()) Service::deleteAPIKey(provider);
}

class SheetSettingsViewTests : public ::testing::Test {
protected:
    test::StudioFixture fixture;
    // The account and the catalog the card shows; they answer from the test, nothing reaches a network.
    ZuvaScriptedCreditsAccount account;
    ZuvaScriptedAIModelCatalog catalog{ZuvaAIModelRegistry::loadBundledFallback()};
    int closed = 0;
    std::vector<bool> dockChanges;
    std::unique_ptr<SheetSettingsView> view;

    void SetUp() override {
        if (std::getenv(noKeyringProbe) == nullptr) removeAllKeys();
        fixture.model.onHideDockIconChanged = [this](bool hide) { dockChanges.push_back(hide); };
        fixture.model.perform(studioCommand::showSettingsSheet(true));
    }
    void TearDown() override {
        view.reset();
        if (std::getenv(noKeyringProbe) == nullptr) removeAllKeys();
    }
    // The sheet as the host makes it at each opening.
    void open() {
        view = std::make_unique<SheetSettingsView>(
            fixture.model, [this] { ++closed; }, account, catalog);
        view->resize(SheetSettingsView::idealSize);
        view->show();
        ASSERT_TRUE(test::processEventsUntil([this] { return !view->isAskingForSavedKey(); }));
    }
    void useProvider(ZuvaAIProvider provider, std::string endpoint, std::string model = "gpt-4o-mini") {
        ZuvaTableSettings settings = fixture.model.settings();
        settings.aiProvider = provider;
        settings.aiEndpointURL = std::move(endpoint);
        settings.aiModel = std::move(model);
        fixture.model.updateSettings(settings);
    }
    ZuvaAIUnifiedSettingsCard& card() const { return *view->aiCard(); }
    void showOwnKeySection() {
        card().uiState().showOwnKeySection = true;
        card().refresh();
    }
    // Clicks a part of the card; the card acts once the click's event is done, and a key saved or removed once the
    // keyring answered.
    void clickInCard(const char* name) {
        auto* button = part<QAbstractButton>(card(), name);
        ASSERT_NE(button, nullptr) << name;
        test::click(button);
        QCoreApplication::processEvents();
        ASSERT_TRUE(test::processEventsUntil([this] { return !view->isStoringAPIKey(); })) << name;
        // Then the keyring is asked again whether a key is stored.
        ASSERT_TRUE(test::processEventsUntil([this] { return !view->isAskingForSavedKey(); })) << name;
    }
    void typeKey(const QString& key) {
        auto* field = part<QLineEdit>(card(), "apiKeyField");
        ASSERT_NE(field, nullptr);
        field->setText(key);
    }
    std::string toast() const { return fixture.model.toast().message().value_or(""); }
};

TEST_F(SheetSettingsViewTests, EachToggleIsStoredAtOnceAndOnlyTheTaskbarOneIsAnnounced) {
    open();
    struct Case {
        const char* name;
        bool ZuvaTableSettings::*field;
        bool announced;
    };
    const std::vector<Case> cases = {
        {"settingsView.csvGuard", &ZuvaTableSettings::sanitizeCSVFormulasOnExport, false},
        {"settingsView.trayOnly", &ZuvaTableSettings::startInMenuBarOnly, false},
        {"settingsView.hideTaskbarIcon", &ZuvaTableSettings::hideDockIcon, true},
    };
    for (const Case& c : cases) {
        // Drawn in the kit's glass look, as every check box on the glass sheets.
        auto* box = part<ZuvaGlassCheckBox>(*view, c.name);
        ASSERT_NE(box, nullptr) << c.name;
        const bool before = fixture.model.settings().*c.field;
        EXPECT_EQ(box->isChecked(), before) << c.name;
        for (const bool expected : {!before, before}) {
            dockChanges.clear();
            clickBox(box);
            EXPECT_EQ(fixture.model.settings().*c.field, expected) << c.name;
            test::waitUntilSettingsWrittenOf(fixture.model);
            EXPECT_EQ(ZuvaTableSettings::load().*c.field, expected) << c.name;
            EXPECT_EQ(dockChanges, c.announced ? std::vector<bool>{expected} : std::vector<bool>{}) << c.name;
        }
    }
}

TEST_F(SheetSettingsViewTests, TheLoginToggleShowsWhatTheSystemDid) {
    open();
    auto* box = part<QCheckBox>(*view, "settingsView.launchAtLogin");
    EXPECT_FALSE(box->isChecked());
    clickBox(box);
    EXPECT_TRUE(ZuvaLaunchAtLogin::isEnabled());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(view->uiState().launchAtLogin);
    clickBox(box);
    EXPECT_FALSE(ZuvaLaunchAtLogin::isEnabled());
    EXPECT_FALSE(box->isChecked());

    // A file where the entry's folder belongs: the system refuses, and the toggle springs back.
    const auto entryFolder = ZuvaFolders::configHome() / "autostart";
    std::filesystem::remove_all(entryFolder);
    test::writeFile(entryFolder, "not a folder");
    clickBox(box);
    EXPECT_FALSE(ZuvaLaunchAtLogin::isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(view->uiState().launchAtLogin);
    EXPECT_FALSE(fixture.model.toast().message().has_value());
}

TEST_F(SheetSettingsViewTests, ALoginEntryInPlaceShowsAtTheOpening) {
    ASSERT_TRUE(ZuvaLaunchAtLogin::setEnabled(true));
    open();
    EXPECT_TRUE(view->uiState().launchAtLogin);
    EXPECT_TRUE(part<QCheckBox>(*view, "settingsView.launchAtLogin")->isChecked());
    ZuvaLaunchAtLogin::setEnabled(false);
}

TEST_F(SheetSettingsViewTests, SavingAndClearingAKeyToastsAndTellsTheCard) {
    useProvider(ZuvaAIProvider::openAI, "https://llm.example.test/v1/chat/completions");
    open();
    showOwnKeySection();
    EXPECT_FALSE(view->hasSavedAPIKey());
    EXPECT_EQ(part(card(), "apiKeyClear"), nullptr);

    typeKey("  sk-sheet-test  ");
    clickInCard("apiKeySave");
    EXPECT_EQ(toast(), "Saved API key securely in the system keyring");
    EXPECT_FALSE(fixture.model.toast().isError());
    EXPECT_EQ(view->uiState().keychainRevision, 1);
    EXPECT_TRUE(view->hasSavedAPIKey());
    EXPECT_EQ(Service::loadAPIKey(ZuvaAIProvider::openAI), "sk-sheet-test");
    // Stored with the host of the configured endpoint, where the assistant will send it.
    EXPECT_EQ(Service::savedAPIKeyHost(ZuvaAIProvider::openAI), "llm.example.test");
    ASSERT_NE(part(card(), "apiKeyClear"), nullptr);

    clickInCard("apiKeyClear");
    EXPECT_EQ(toast(), "Removed API key from the system keyring");
    EXPECT_FALSE(fixture.model.toast().isError());
    EXPECT_EQ(view->uiState().keychainRevision, 2);
    EXPECT_FALSE(view->hasSavedAPIKey());
    EXPECT_EQ(Service::loadAPIKey(ZuvaAIProvider::openAI), std::nullopt);
    EXPECT_EQ(part(card(), "apiKeyClear"), nullptr);
}

// With every settings write failing (a file where the settings folder goes), clearing a saved key still clears
// it, and a new key is not saved at all: the keyring holds no key without its host on record.
TEST_F(SheetSettingsViewTests, WithSettingsWritesFailingAKeyIsClearedAndNoneIsSavedHalfway) {
    useProvider(ZuvaAIProvider::openAI, "https://llm.example.test/v1/chat/completions");
    open();
    showOwnKeySection();
    typeKey("sk-sheet-test");
    clickInCard("apiKeySave");
    ASSERT_TRUE(view->hasSavedAPIKey());
    const auto folder = ZuvaUserDefaults::standard().filePath().parent_path();
    std::filesystem::remove_all(folder);
    test::writeFile(folder, "");

    clickInCard("apiKeyClear");
    // The card told, then perhaps the settings' own toast about the record that stays.
    EXPECT_EQ(view->uiState().keychainRevision, 2);
    EXPECT_FALSE(view->hasSavedAPIKey());
    EXPECT_EQ(Service::loadAPIKey(ZuvaAIProvider::openAI), std::nullopt);

    showOwnKeySection();
    typeKey("sk-second");
    clickInCard("apiKeySave");
    EXPECT_TRUE(fixture.model.toast().isError());
    EXPECT_NE(toast().find("not saved"), std::string::npos) << toast();
    EXPECT_FALSE(view->hasSavedAPIKey());
    EXPECT_TRUE(card().uiState().apiKeyFeedbackFailed);
    EXPECT_EQ(Service::loadAPIKey(ZuvaAIProvider::openAI), std::nullopt);
}

// The probe half runs in a child whose session bus leads nowhere, so it sees no keyring at all.
TEST_F(SheetSettingsViewTests, AFailedSaveShowsTheKeyringsTextAndChangesNothingElse) {
    if (std::getenv(noKeyringProbe) != nullptr) {
        useProvider(ZuvaAIProvider::openAI, "https://api.openai.com/v1/chat/completions");
        open();
        showOwnKeySection();
        typeKey("sk-lost");
        clickInCard("apiKeySave");
        EXPECT_TRUE(fixture.model.toast().isError());
        EXPECT_NE(toast().find("system keyring"), std::string::npos) << toast();
        EXPECT_EQ(view->uiState().keychainRevision, 0);
        EXPECT_FALSE(view->hasSavedAPIKey());
        EXPECT_EQ(Service::savedAPIKeyHost(ZuvaAIProvider::openAI), std::nullopt);
        // The card was told: its own failure line, and the typed key kept.
        EXPECT_TRUE(card().uiState().apiKeyFeedbackFailed);
        EXPECT_EQ(card().uiState().apiKeyInput, "sk-lost");
        EXPECT_EQ(fixture.model.settings().aiProvider, ZuvaAIProvider::openAI);
        return;
    }
    test::TemporaryFolder folder;
    const auto child = ZuvaProcessRunner::run(
        "/proc/self/exe",
        {"--gtest_filter=SheetSettingsViewTests.AFailedSaveShowsTheKeyringsTextAndChangesNothingElse"}, std::nullopt,
        std::map<std::string, std::string>{{noKeyringProbe, "1"},
                                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string()}});
    EXPECT_EQ(child.exitCode, 0) << child.stdout;
    EXPECT_NE(child.stdout.find("[  PASSED  ] 1 test"), std::string::npos) << child.stdout;
    EXPECT_EQ(Service::loadAPIKey(ZuvaAIProvider::openAI), std::nullopt);
}

// A Clear the keyring refuses (its collection locked) is told as an error, and the key stays shown with its
// host. The probe half runs on a keyring of its own.
TEST_F(SheetSettingsViewTests, AClearTheKeyringRefusesIsToldAndTheKeyStays) {
    constexpr const char* lockedProbe = "ZUVA_TEST_LOCKED_KEYRING_PROBE";
    if (std::getenv(lockedProbe) != nullptr) {
        useProvider(ZuvaAIProvider::openAI, "https://llm.example.test/v1/chat/completions");
        open();
        showOwnKeySection();
        typeKey("sk-kept");
        clickInCard("apiKeySave");
        ASSERT_TRUE(view->hasSavedAPIKey());
        ASSERT_TRUE(test::lockPrivateKeyring());

        clickInCard("apiKeyClear");
        EXPECT_TRUE(fixture.model.toast().isError());
        EXPECT_NE(toast().find("not removed"), std::string::npos) << toast();
        EXPECT_EQ(view->uiState().keychainRevision, 1);
        EXPECT_TRUE(view->hasSavedAPIKey());
        EXPECT_NE(part(card(), "apiKeyClear"), nullptr);
        EXPECT_TRUE(card().uiState().apiKeyFeedbackFailed);
        EXPECT_EQ(Service::savedAPIKeyHost(ZuvaAIProvider::openAI), "llm.example.test");
        return;
    }
    const auto child =
        test::runWithPrivateKeyring("SheetSettingsViewTests.AClearTheKeyringRefusesIsToldAndTheKeyStays", lockedProbe);
    EXPECT_EQ(child.exitCode, 0) << child.stdout << child.stderr;
    EXPECT_NE(child.stdout.find("[  PASSED  ] 1 test"), std::string::npos) << child.stdout << child.stderr;
}

// The keyring's saves and removals, as a keyring that takes its time: the sheet hands them to the controller, which
// reaches the keyring off the GUI thread and tells the outcome later, a refusal included.
class SlowKeyring final : public test::KeyringOnlyAssistant {
public:
    std::optional<std::string> removalFailure;
    std::vector<QThread*> threads;

    std::optional<std::string> saveAPIKey(std::string_view, ZuvaAIProvider, std::string_view) override {
        return answer(std::nullopt);
    }
    std::optional<std::string> deleteAPIKey(ZuvaAIProvider) override { return answer(removalFailure); }
    void release() { released_.set_value(); }

    // Whether a key is stored, by provider: the host in `hosts`, none for a provider not there. Off the GUI thread,
    // a question about `heldProvider` waits for releaseLookUps().
    std::map<ZuvaAIProvider, std::string> hosts;
    std::optional<ZuvaAIProvider> heldProvider;
    std::vector<QThread*> lookUpThreads;

    std::optional<std::string> apiKeyHost(ZuvaAIProvider provider) override {
        {
            const std::lock_guard lock(mutex_);
            lookUpThreads.push_back(QThread::currentThread());
        }
        if (provider == heldProvider && QThread::currentThread() != QCoreApplication::instance()->thread())
            lookUpsAnswerable_.wait();
        const auto found = hosts.find(provider);
        if (found == hosts.end()) return std::nullopt;
        return found->second;
    }
    void releaseLookUps() { lookUpsReleased_.set_value(); }

private:
    std::optional<std::string> answer(std::optional<std::string> failure) {
        {
            const std::lock_guard lock(mutex_);
            threads.push_back(QThread::currentThread());
        }
        answerable_.wait();
        return failure;
    }
    std::mutex mutex_;
    std::promise<void> released_;
    std::shared_future<void> answerable_ = released_.get_future().share();
    std::promise<void> lookUpsReleased_;
    std::shared_future<void> lookUpsAnswerable_ = lookUpsReleased_.get_future().share();
};

// The sheet of a studio whose keyring is `keyring`, with the own key section open, for openAI at llm.example.test.
struct KeyringSheet {
    explicit KeyringSheet(std::shared_ptr<SlowKeyring> keyring) : fixture(std::move(keyring)) {
        ZuvaTableSettings settings = fixture.model.settings();
        settings.aiProvider = ZuvaAIProvider::openAI;
        settings.aiEndpointURL = "https://llm.example.test/v1/chat/completions";
        fixture.model.updateSettings(settings);
        view = std::make_unique<SheetSettingsView>(
            fixture.model, [] {}, account, catalog);
        card().uiState().showOwnKeySection = true;
        card().refresh();
    }
    ZuvaAIUnifiedSettingsCard& card() const { return *view->aiCard(); }

    test::StudioFixture fixture;
    ZuvaScriptedCreditsAccount account;
    ZuvaScriptedAIModelCatalog catalog{ZuvaAIModelRegistry::loadBundledFallback()};
    std::unique_ptr<SheetSettingsView> view;
};

// Whether a key is stored is asked off the GUI thread, at the opening and at a change of provider, and shown once
// the keyring answered; an answer about a provider left meanwhile is dropped. The keyring answers in the order
// asked: the question about ollamaLocal waits behind the one about openAI.
TEST(SheetSettingsViewKeyring, WhetherAKeyIsStoredIsAskedOffTheGUIThreadAndAStaleAnswerIsDropped) {
    const auto keyring = std::make_shared<SlowKeyring>();
    keyring->hosts[ZuvaAIProvider::openAI] = "llm.example.test";
    keyring->heldProvider = ZuvaAIProvider::openAI;
    KeyringSheet sheet(keyring);
    SheetSettingsView& view = *sheet.view;
    EXPECT_TRUE(view.isAskingForSavedKey());
    EXPECT_FALSE(view.hasSavedAPIKey()) << "nothing is known before the keyring answers";

    sheet.card().selectProvider(ZuvaAIProvider::ollamaLocal);
    EXPECT_TRUE(view.isAskingForSavedKey());
    keyring->releaseLookUps();
    ASSERT_TRUE(test::processEventsUntil([&] { return !view.isAskingForSavedKey(); }));
    ASSERT_TRUE(test::keyringCallsOf(sheet.fixture.model).waitUntilDone(std::chrono::minutes(1)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.hasSavedAPIKey()) << "the answer about openAI came after ollamaLocal was chosen";
    EXPECT_EQ(part(sheet.card(), "apiKeyClear"), nullptr);

    sheet.card().selectProvider(ZuvaAIProvider::openAI);
    ASSERT_TRUE(test::processEventsUntil([&] { return !view.isAskingForSavedKey(); }));
    EXPECT_TRUE(view.hasSavedAPIKey());
    EXPECT_NE(part(sheet.card(), "apiKeyClear"), nullptr);
    ASSERT_EQ(keyring->lookUpThreads.size(), 3u);
    for (QThread* thread : keyring->lookUpThreads) EXPECT_NE(thread, sheet.fixture.model.thread());
}

// One save or removal of the key at a time: while one is on its way, the card's Save and Clear wait, and another
// asked for is refused with a toast and told at once that nothing was stored. The one on its way tells its own card.
TEST(SheetSettingsViewKeyring, OneSaveOrRemovalOfTheKeyAtATime) {
    const auto keyring = std::make_shared<SlowKeyring>();
    keyring->hosts[ZuvaAIProvider::openAI] = "llm.example.test";
    KeyringSheet sheet(keyring);
    SheetSettingsView& view = *sheet.view;
    ASSERT_TRUE(test::processEventsUntil([&] { return !view.isAskingForSavedKey(); }));
    sheet.card().uiState().apiKeyInput = "sk-new";
    sheet.card().refresh();

    test::click(part<QAbstractButton>(sheet.card(), "apiKeySave"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.isStoringAPIKey());
    for (const char* name : {"apiKeySave", "apiKeyClear"}) {
        auto* button = part<QAbstractButton>(sheet.card(), name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
    std::optional<bool> removed;
    view.storeAPIKey(std::nullopt, [&removed](bool done) { removed = done; });
    EXPECT_EQ(removed, false);
    EXPECT_EQ(sheet.fixture.model.toast().message(),
              "The API key is still being saved or removed; try again once it is done.");
    EXPECT_TRUE(sheet.fixture.model.toast().isError());

    keyring->release();
    ASSERT_TRUE(test::processEventsUntil([&] { return !view.isStoringAPIKey(); }));
    EXPECT_EQ(sheet.fixture.model.toast().message(), "Saved API key securely in the system keyring");
    EXPECT_EQ(sheet.card().uiState().apiKeyFeedback, "API key saved.");
    EXPECT_EQ(keyring->threads.size(), 1u) << "only the save reached the keyring";
    auto* clear = part<QAbstractButton>(sheet.card(), "apiKeyClear");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isEnabled());
}

TEST(SheetSettingsViewKeyring, SavesAndRemovalsReachTheKeyringOffTheGUIThread) {
    const auto keyring = std::make_shared<SlowKeyring>();
    test::StudioFixture fixture(keyring);
    ZuvaScriptedCreditsAccount account;
    ZuvaScriptedAIModelCatalog catalog{ZuvaAIModelRegistry::loadBundledFallback()};
    ZuvaTableSettings settings = fixture.model.settings();
    settings.aiProvider = ZuvaAIProvider::openAI;
    settings.aiEndpointURL = "https://llm.example.test/v1/chat/completions";
    fixture.model.updateSettings(settings);
    SheetSettingsView view(
        fixture.model, [] {}, account, catalog);
    view.aiCard()->uiState().showOwnKeySection = true;
    view.aiCard()->uiState().apiKeyInput = "sk-slow";
    view.aiCard()->refresh();
    keyring->removalFailure = "The key was not removed: the keyring is locked.";

    test::click(part<QAbstractButton>(*view.aiCard(), "apiKeySave"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isStoringAPIKey()) << "the GUI thread does not wait for the keyring";
    EXPECT_FALSE(fixture.model.toast().message());
    keyring->release();
    ASSERT_TRUE(test::processEventsUntil([&] { return !view.isStoringAPIKey(); }));
    EXPECT_EQ(fixture.model.toast().message(), "Saved API key securely in the system keyring");
    EXPECT_EQ(view.uiState().keychainRevision, 1);
    EXPECT_FALSE(view.aiCard()->uiState().apiKeyFeedbackFailed);

    view.storeAPIKey(std::nullopt, [](bool) {});
    ASSERT_TRUE(test::processEventsUntil([&] { return !view.isStoringAPIKey(); }));
    EXPECT_EQ(fixture.model.toast().message(), "The key was not removed: the keyring is locked.");
    EXPECT_TRUE(fixture.model.toast().isError());
    EXPECT_EQ(view.uiState().keychainRevision, 1);
    ASSERT_EQ(keyring->threads.size(), 2u);
    for (QThread* thread : keyring->threads) EXPECT_NE(thread, fixture.model.thread());
}

TEST_F(SheetSettingsViewTests, SwitchingTheProviderAsksTheKeyringAgain) {
    Service::saveAPIKey("sk-open", ZuvaAIProvider::openAI, "https://api.openai.com/v1/chat/completions");
    useProvider(ZuvaAIProvider::velquorixCredits, "");
    open();
    showOwnKeySection();
    EXPECT_FALSE(view->hasSavedAPIKey());
    clickInCard("providerTile.openAI");
    EXPECT_EQ(fixture.model.settings().aiProvider, ZuvaAIProvider::openAI);
    test::waitUntilSettingsWrittenOf(fixture.model);
    EXPECT_EQ(ZuvaTableSettings::load().aiProvider, ZuvaAIProvider::openAI);
    EXPECT_TRUE(view->hasSavedAPIKey());
    ASSERT_NE(part(card(), "apiKeyClear"), nullptr);
    clickInCard("providerTile.ollamaLocal");
    EXPECT_EQ(fixture.model.settings().aiProvider, ZuvaAIProvider::ollamaLocal);
    EXPECT_FALSE(view->hasSavedAPIKey());
    // A provider switch alone never touches the taskbar.
    EXPECT_TRUE(dockChanges.empty());
}

TEST_F(SheetSettingsViewTests, TheGatewayShortcutWorksFromEveryProvider) {
    struct Case {
        ZuvaAIProvider provider;
        const char* endpoint;
    };
    const std::vector<Case> cases = {
        {ZuvaAIProvider::velquorixCredits, "https://api.velquorix.com/v1/ai/chat/completions"},
        {ZuvaAIProvider::openAI, "https://api.openai.com/v1/chat/completions"},
        {ZuvaAIProvider::ollamaLocal, "http://127.0.0.1:11434/v1/chat/completions"},
    };
    for (const Case& c : cases) {
        useProvider(c.provider, c.endpoint, "some-model");
        open();
        showOwnKeySection();
        (void)fixture.model.perform({.kind = SheetStudioCommandKind::tell, .text = "before"});
        clickInCard("connectZuvaSibyl");
        test::waitUntilSettingsWrittenOf(fixture.model);
        for (const ZuvaTableSettings& settings : {fixture.model.settings(), ZuvaTableSettings::load()}) {
            EXPECT_EQ(settings.aiProvider, ZuvaAIProvider::ollamaLocal) << rawValue(c.provider);
            EXPECT_EQ(settings.aiEndpointURL, "http://127.0.0.1:11439/v1/chat/completions") << rawValue(c.provider);
            EXPECT_EQ(settings.aiModel, "qwen2.5-coder:7b") << rawValue(c.provider);
        }
        EXPECT_EQ(toast(), "Connected to ZuvaSibyl Gateway (127.0.0.1:11439)") << rawValue(c.provider);
        EXPECT_FALSE(fixture.model.toast().isError());
    }
}

TEST_F(SheetSettingsViewTests, TheCardReadsTheStoredConfigurationTrimmedAndWritesItAsTyped) {
    useProvider(ZuvaAIProvider::openAI, "  https://llm.example.test/v1/chat/completions \n", "   ");
    open();
    card().uiState().showAdvancedSettings = true;
    card().refresh();
    auto* endpoint = part<QLineEdit>(card(), "endpointField");
    ASSERT_NE(endpoint, nullptr);
    EXPECT_EQ(endpoint->text(), QStringLiteral("https://llm.example.test/v1/chat/completions"));
    EXPECT_EQ(part<QLineEdit>(card(), "modelIdField")->text(),
              QString::fromStdString(std::string(defaultModel(ZuvaAIProvider::openAI))));

    endpoint->end(false);
    QTest::keyClick(endpoint, Qt::Key_Space);
    test::waitUntilSettingsWrittenOf(fixture.model);
    for (const ZuvaTableSettings& settings : {fixture.model.settings(), ZuvaTableSettings::load()})
        EXPECT_EQ(settings.aiEndpointURL, "https://llm.example.test/v1/chat/completions ");
    EXPECT_TRUE(dockChanges.empty());
}

// Runs the events posted so far, and those they post in turn, round by round, until two rounds in a row leave
// the sheet's page, its scroll place and the focused field where they were: whatever was rebuilt is laid out.
void waitUntilLaidOut(QScrollArea& scroll) {
    const auto place = [&scroll] {
        const QWidget* focused = QApplication::focusWidget();
        const bool inPage = focused != nullptr && scroll.widget()->isAncestorOf(focused);
        return std::tuple(scroll.widget()->geometry(), scroll.verticalScrollBar()->maximum(),
                          scroll.verticalScrollBar()->value(),
                          inPage ? QRect(focused->mapTo(scroll.widget(), QPoint()), focused->size()) : QRect());
    };
    const QDeadlineTimer deadline(30000);  // against a layout that never settles, not a measured time
    for (int quietRounds = 0; quietRounds < 2;) {
        ASSERT_FALSE(deadline.hasExpired()) << "the sheet never settled";
        const auto before = place();
        bool reached = false;
        QMetaObject::invokeMethod(
            &scroll, [&reached] { reached = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(test::processEventsUntil([&reached] { return reached; }));
        quietRounds = place() == before ? quietRounds + 1 : 0;
    }
}

// Each keystroke in the advanced fields rebuilds the card's other sections; the sheet must not scroll away from
// the field (a next click would land on a quick pick and switch the provider). A language change rebuilds the
// whole card and keeps the place too.
TEST_F(SheetSettingsViewTests, RebuildingKeepsTheScrollPositionAndTheFocusedFieldInView) {
    useProvider(ZuvaAIProvider::openAI, "https://llm.example.test/v1/chat/completions");
    open();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    card().uiState().showAdvancedSettings = true;
    card().refresh();
    auto* scroll = part<QScrollArea>(*view, "settingsView.scroll");
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // The card's first refreshes (the credits, then the catalog) are over.
    ASSERT_TRUE(test::processEventsUntil([&] { return !catalog.refreshes().empty(); }));
    for (const char* name : {"endpointField", "modelIdField"}) {
        waitUntilLaidOut(*scroll);
        ASSERT_GT(bar->maximum(), 0);  // taller than the sheet
        auto* field = part<QLineEdit>(card(), name);
        ASSERT_NE(field, nullptr) << name;
        // The field in the middle of the sheet.
        bar->setValue(bar->value() + field->mapTo(scroll->viewport(), QPoint()).y() - scroll->viewport()->height() / 2);
        waitUntilLaidOut(*scroll);
        ASSERT_GT(bar->value(), 0) << name;  // the fields lie below the first screen
        const int scrolled = bar->value();
        field->setFocus();
        field->end(false);
        for (const char* typed : {"x", "y", "z"}) {
            QTest::keyClicks(field, typed);
            waitUntilLaidOut(*scroll);
            EXPECT_EQ(bar->value(), scrolled) << name << " after " << typed;
            field = part<QLineEdit>(card(), name);
            ASSERT_NE(field, nullptr);
            const QRect shown(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << name << " after " << typed;
            EXPECT_TRUE(field->hasFocus()) << name;
        }
    }
    EXPECT_EQ(fixture.model.settings().aiProvider, ZuvaAIProvider::openAI);
    EXPECT_EQ(fixture.model.settings().aiEndpointURL, "https://llm.example.test/v1/chat/completionsxyz");

    const int scrolled = bar->value();
    fixture.model.setLanguage(ZuvaLanguage::tr);
    ASSERT_TRUE(test::processEventsUntil([&] { return card().uiLanguage() == ZuvaLanguage::tr; }));
    waitUntilLaidOut(*scroll);
    EXPECT_EQ(bar->value(), scrolled);
    fixture.model.setLanguage(ZuvaLanguage::en);
}

TEST_F(SheetSettingsViewTests, DoneClosesTheSheet) {
    open();
    test::click(part<QAbstractButton>(*view, "settingsView.done"));
    EXPECT_EQ(closed, 1);
}

TEST_F(SheetSettingsViewTests, TheWholeSheetFollowsALanguageChangeAtOnce) {
    open();
    ASSERT_EQ(card().uiLanguage(), ZuvaLanguage::en);
    auto* chip = part<ZuvaMenuChipButton>(*view, "languagePicker.chip");
    ASSERT_NE(chip, nullptr);
    chip->menu()->findChild<QAction*>(QStringLiteral("language.tr"))->trigger();
    EXPECT_EQ(fixture.model.language(), ZuvaLanguage::tr);
    EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::tr);

    const std::vector<std::pair<const char*, QString>> texts = {
        {"settingsView.csvGuard", "Dışa aktarılan CSV hücrelerini Excel formül enjeksiyonuna karşı koru"},
        {"settingsView.trayOnly", "Yalnızca Sistem Tepsisinde başlat"},
        {"settingsView.hideTaskbarIcon", "Görev çubuğu ikonunu gizle"},
        {"settingsView.launchAtLogin", "Linux açılışında ZuvaTable'i başlat"},
        {"settingsView.done", "Tamam"},
    };
    for (const auto& [name, text] : texts) EXPECT_EQ(part<QAbstractButton>(*view, name)->text(), text) << name;
    EXPECT_EQ(part<QLabel>(*view, "settingsView.title")->text(), QStringLiteral("ZuvaTable Ayarları"));
    EXPECT_EQ(card().uiLanguage(), ZuvaLanguage::tr);
    EXPECT_EQ(view->findChildren<ZuvaAIUnifiedSettingsCard*>().size(), 1);

    fixture.model.setLanguage(ZuvaLanguage::en);
    EXPECT_EQ(part<QAbstractButton>(*view, "settingsView.trayOnly")->text(),
              QStringLiteral("Start in System Tray only"));
    EXPECT_EQ(card().uiLanguage(), ZuvaLanguage::en);
    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
}

}  // namespace
}  // namespace zuva
