#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaURL.h"

namespace zuva {
namespace {

using test::loadSheet;
using Rows = std::vector<std::vector<std::string>>;

class SheetStudioCommandsTests : public ::testing::Test {
protected:
    void SetUp() override {
        model.setLanguage(ZuvaLanguage::en);
        test::setToastDurationOf(model, std::chrono::minutes(1));
        model.onOpenStudioRequested = [this] { ++studioRequests; };
    }
    static ZuvaSuiteCommandEnvelope envelope(ZuvaSuiteCommandKind kind, std::optional<std::string> payload) {
        return ZuvaSuiteCommandEnvelope{ZuvaIdentifiers::uuidString(),
                                        ZuvaClock::now(),
                                        ZuvaSuiteApp::zuvaAlmanac,
                                        ZuvaSuiteApp::zuvaTable,
                                        kind,
                                        std::nullopt,
                                        std::nullopt,
                                        std::move(payload)};
    }
    void settle() {
        test::spinUntil([this] { return !model.openInFlight().isLoading() && !model.session().isRunningSQL; });
    }

    test::ScopedHome home;
    test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", (home.path() / "runtime").string()};
    test::TemporaryFolder folder;
    SheetStudioViewModel model{std::make_shared<test::FakeAssistant>(), std::make_shared<test::RecordingPlatform>()};
    int studioRequests = 0;
};

TEST_F(SheetStudioCommandsTests, Links) {
    model.handleURLCommand(SheetURLCommand::newBlank());
    EXPECT_EQ(studioRequests, 1);
    EXPECT_EQ(model.shown().columns.size(), 6u);  // made before returning
    EXPECT_EQ(model.toast().message(), "Created new blank sheet (6 cols × 20 rows).");

    const auto file = folder / "cities.csv";
    test::writeFile(file, "city,amount\nIzmir,10\n");
    model.handleURLCommand(SheetURLCommand::openFile(file.string()));
    EXPECT_EQ(studioRequests, 2);
    EXPECT_TRUE(model.openInFlight().isLoading());  // started, not awaited
    settle();
    EXPECT_EQ(model.shown().metadata.title, "cities.csv");

    model.handleURLCommand(SheetURLCommand::runSQL(" SELECT city FROM sheet "));
    EXPECT_EQ(studioRequests, 3);
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::sql);
    EXPECT_EQ(model.query().text, " SELECT city FROM sheet ");
    EXPECT_TRUE(model.session().isRunningSQL);
    settle();
    ASSERT_TRUE(model.query().result);
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{"Izmir"}}));
}

// Each link starts its open; the newest wins, whichever read ends first.
TEST_F(SheetStudioCommandsTests, SeveralLinksStartSeveralOpensAndTheNewestWins) {
    const auto first = folder / "a.csv", second = folder / "b.csv";
    test::writeFile(first, "x\n1\n");
    test::writeFile(second, "y\n2\n3\n");
    model.handleURLCommand(SheetURLCommand::openFile(first.string()));
    model.handleURLCommand(SheetURLCommand::openFile(second.string()));
    ASSERT_TRUE(
        test::spinUntil([&] { return model.shown().metadata.title == "b.csv" && !model.openInFlight().isLoading(); }));
    settle();
    EXPECT_EQ(model.shown().metadata.title, "b.csv");
    EXPECT_EQ(model.recentFiles().files(), std::vector<std::filesystem::path>{second});
    EXPECT_EQ(studioRequests, 2);
}

TEST_F(SheetStudioCommandsTests, ALinkQueryWhileAQueryRunsStaysUnrun) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    model.setSQLText("SELECT 'first' AS q");
    const QFuture<void> running = model.perform({SheetStudioCommandKind::runQuery});
    model.handleURLCommand(SheetURLCommand::runSQL("SELECT 'second' AS q"));
    EXPECT_EQ(model.query().text, "SELECT 'second' AS q");
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::sql);
    ASSERT_TRUE(test::finish(running));
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{"first"}}));
    EXPECT_FALSE(model.session().isRunningSQL);
}

TEST_F(SheetStudioCommandsTests, ALinkQueryCannotWriteAFile) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    const auto target = folder / "copy.db";
    const auto command = SheetURLCommand::parse("zuvatable://sql?query=VACUUM%20INTO%20'" +
                                                ZuvaURL::percentEncodeQueryComponent(target.string()) + "'");
    ASSERT_TRUE(command);
    model.handleURLCommand(*command);
    settle();
    ASSERT_TRUE(model.query().errorText);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(SheetStudioCommandsTests, SuiteCommands) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    const SheetDocumentMetadata before = model.shown().metadata;

    // Kinds for other apps: no window, no change.
    for (const auto kind : {ZuvaSuiteCommandKind::mnemoThawAll, ZuvaSuiteCommandKind::mnemoSmartOffload})
        model.handleSuiteCommand(envelope(kind, "SELECT 1"));
    EXPECT_EQ(model.query().text, SheetStudioViewModel::defaultSQLText);
    EXPECT_EQ(studioRequests, 0);

    model.handleSuiteCommand(envelope(ZuvaSuiteCommandKind::tableOpenDemo, "/tmp/x.csv"));
    EXPECT_EQ(studioRequests, 1);
    EXPECT_EQ(model.shown().metadata, before);  // only brought forward

    for (const std::optional<std::string>& empty : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        model.handleSuiteCommand(envelope(ZuvaSuiteCommandKind::tableRunSQL, empty));
        model.handleSuiteCommand(envelope(ZuvaSuiteCommandKind::tableOpenFile, empty));
    }
    EXPECT_EQ(studioRequests, 5);
    EXPECT_EQ(model.query().text, SheetStudioViewModel::defaultSQLText);
    EXPECT_FALSE(model.session().isRunningSQL);
    EXPECT_FALSE(model.openInFlight().isLoading());

    model.handleSuiteCommand(envelope(ZuvaSuiteCommandKind::tableRunSQL, "  SELECT city FROM sheet\n"));
    EXPECT_EQ(model.query().text, "  SELECT city FROM sheet\n");  // as sent
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::sql);
    settle();
    EXPECT_EQ(model.query().result->rows.toVectors(), (Rows{{"Izmir"}}));

    // A missing file ends as a failed open: error toast and an "io" log entry.
    const auto missing = folder / "missing.csv";
    model.handleSuiteCommand(envelope(ZuvaSuiteCommandKind::tableOpenFile, missing.string()));
    EXPECT_EQ(studioRequests, 7);
    settle();
    EXPECT_TRUE(model.toast().isError());
    const auto entries = model.logger().recentEntries(1, ZuvaLogLevel::debug);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "io");
    EXPECT_EQ(entries[0].message.rfind("Failed opening missing.csv: ", 0), 0u);
    EXPECT_EQ(model.shown().metadata, before);
}

// A second export while one is written is refused in words, before any save panel opens.
TEST_F(SheetStudioCommandsTests, AnExportWhileAnotherIsWrittenIsRefusedWithAToast) {
    auto platform = std::make_shared<test::RecordingPlatform>();
    SheetStudioViewModel exporting{std::make_shared<test::FakeAssistant>(), platform};
    exporting.setLanguage(ZuvaLanguage::en);
    test::setToastDurationOf(exporting, std::chrono::minutes(1));
    loadSheet(exporting, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    platform->saveLocation = folder / "saved.csv";
    QFuture<void> handOver;
    {
        test::HeldPool held;
        ASSERT_TRUE(held.drained());
        handOver = exporting.perform(studioCommand::exportView(true));
        ASSERT_TRUE(exporting.session().isExporting);
        for (const bool toAlmanac : {false, true}) {
            const QFuture<void> refused = exporting.perform(studioCommand::exportView(toAlmanac));
            EXPECT_TRUE(refused.isFinished());
            EXPECT_TRUE(exporting.toast().isError());
            EXPECT_EQ(exporting.toast().message(), "Another export is still being written; try again once it is done.");
        }
        EXPECT_TRUE(platform->proposedPaths.empty());
    }
    ASSERT_TRUE(test::finish(handOver));
    EXPECT_FALSE(exporting.session().isExporting);
    ASSERT_TRUE(test::finish(exporting.perform(studioCommand::exportView())));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "saved.csv"));
}

// A save or removal of the AI key that never reaches a worker (the way back is closed, as at quit) leaves nothing
// marked as on its way: a later Save or Clear is not refused for the rest of the run.
TEST_F(SheetStudioCommandsTests, AKeySaveThatNeverStartsLeavesNoneOnItsWay) {
    test::resultGateOf(model)->close();
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "clear");
        const QFuture<void> stored = saving ? model.perform(studioCommand::saveAPIKey("sk-never"))
                                            : model.perform({SheetStudioCommandKind::clearAPIKey});
        EXPECT_TRUE(stored.isFinished());
        EXPECT_FALSE(model.studioWork().isStoringAPIKey);
        EXPECT_FALSE(model.toast().isError()) << "nothing refused";
    }
}

// A keyring that answers at once, for the studio's own settings.
class InstantKeyring final : public test::KeyringOnlyAssistant {
public:
    std::optional<std::string> saveAPIKey(std::string_view, ZuvaAIProvider, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> deleteAPIKey(ZuvaAIProvider) override { return std::nullopt; }
    std::optional<std::string> apiKeyHost(ZuvaAIProvider) override { return "llm.example.test"; }
};

// The keyring, which may wait for the user to unlock it, is asked on threads of its own: a save, a removal or a
// look-up of the AI key is answered while every worker of the sheet's work is busy.
TEST_F(SheetStudioCommandsTests, TheKeyringIsAnsweredWhileTheSheetsWorkersAreBusy) {
    SheetStudioViewModel studio{std::make_shared<InstantKeyring>(), std::make_shared<test::RecordingPlatform>()};
    std::string host;
    QObject::connect(&studio, &SheetStudioViewModel::apiKeyHostFound, &studio,
                     [&host](const std::string& found) { host = found; });
    test::HeldPool held;
    ASSERT_TRUE(held.drained());
    const std::vector<std::pair<const char*, std::function<QFuture<void>()>>> asks{
        {"save", [&] { return studio.perform(studioCommand::saveAPIKey("sk-busy")); }},
        {"clear", [&] { return studio.perform({SheetStudioCommandKind::clearAPIKey}); }},
        {"look up", [&] { return studio.perform({SheetStudioCommandKind::findSavedAPIKey}); }},
    };
    for (const auto& [name, ask] : asks) {
        const QFuture<void> asked = ask();
        EXPECT_TRUE(test::spinUntil([&asked] { return asked.isFinished(); }, 20000)) << name;
        EXPECT_FALSE(studio.studioWork().isStoringAPIKey) << name;
    }
    EXPECT_EQ(host, "llm.example.test");
    EXPECT_FALSE(held.blockerFinished());
}

// A keyring whose saves (and, when asked, look-ups) wait at its unlock prompt until the test lets them through; a
// look-up tells the host of the key stored last.
class UnlockPromptKeyring final : public test::KeyringOnlyAssistant {
public:
    explicit UnlockPromptKeyring(bool holdsLookUps = false) : holdsLookUps_(holdsLookUps) {}
    std::optional<std::string> saveAPIKey(std::string_view key, ZuvaAIProvider, std::string_view) override {
        waitForUnlock();
        const std::lock_guard lock(mutex_);
        stored_ = std::string(key);
        return std::nullopt;
    }
    std::optional<std::string> deleteAPIKey(ZuvaAIProvider) override { return std::nullopt; }
    std::optional<std::string> apiKeyHost(ZuvaAIProvider) override {
        if (holdsLookUps_) waitForUnlock();
        const std::lock_guard lock(mutex_);
        return "host of " + stored_;
    }
    bool isHeld() const { return held_; }
    bool isUnlocked() const { return unlocked_; }
    void unlock() {
        if (!unlocked_.exchange(true)) unlock_.set_value();
    }
    // Unlocks after `limit` unless unlocked before.
    void unlockAfter(std::chrono::seconds limit) {
        if (unlockedFuture_.wait_for(limit) == std::future_status::timeout) unlock();
    }

private:
    void waitForUnlock() {
        held_ = true;
        unlockedFuture_.wait();
    }

    const bool holdsLookUps_;
    std::mutex mutex_;
    std::string stored_ = "sk-old";
    std::atomic<bool> held_ = false;
    std::atomic<bool> unlocked_ = false;
    std::promise<void> unlock_;
    std::shared_future<void> unlockedFuture_ = unlock_.get_future().share();
};

// The keyring is asked in the order the studio asked it: a look-up asked after a save, while the save waits at
// the unlock prompt, reads the key that save stored.
TEST_F(SheetStudioCommandsTests, AKeyringLookUpAskedAfterASaveReadsWhatTheSaveStored) {
    const auto keyring = std::make_shared<UnlockPromptKeyring>();
    SheetStudioViewModel studio{keyring, std::make_shared<test::RecordingPlatform>()};
    std::vector<std::string> hosts;
    QObject::connect(&studio, &SheetStudioViewModel::apiKeyHostFound, &studio,
                     [&hosts](const std::string& found) { hosts.push_back(found); });
    const QFuture<void> saved = studio.perform(studioCommand::saveAPIKey("sk-new"));
    ASSERT_TRUE(test::spinUntil([&] { return keyring->isHeld(); }));
    const QFuture<void> found = studio.perform({SheetStudioCommandKind::findSavedAPIKey});
    // Room for a look-up that overtakes the save to be answered before the unlock.
    (void)test::spinUntil([&] { return found.isFinished(); }, 1000);
    keyring->unlock();
    ASSERT_TRUE(test::finish(saved));
    ASSERT_TRUE(test::finish(found));
    EXPECT_EQ(hosts, std::vector<std::string>{"host of sk-new"});
}

// A request to the assistant reads the key from the keyring on its own worker: while a save waits at the unlock
// prompt it would overtake it and send the old key, to the host already recorded for the new one. It is refused.
TEST_F(SheetStudioCommandsTests, AnAssistantRequestWhileTheKeyIsSavedIsRefused) {
    const auto keyring = std::make_shared<UnlockPromptKeyring>();
    SheetStudioViewModel studio{keyring, std::make_shared<test::RecordingPlatform>()};
    studio.setLanguage(ZuvaLanguage::en);
    loadSheet(studio, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    studio.setAIPromptText("cities");
    const QFuture<void> saved = studio.perform(studioCommand::saveAPIKey("sk-new"));
    ASSERT_TRUE(test::spinUntil([&] { return keyring->isHeld(); }));
    for (const auto kind : {SheetStudioCommandKind::askAIToWriteSQL, SheetStudioCommandKind::askAIForInsights}) {
        const QFuture<void> asked = studio.perform({kind});
        EXPECT_TRUE(asked.isFinished());
        EXPECT_FALSE(studio.session().isRunningAI);
        EXPECT_EQ(studio.toast().message(), "The API key is still being saved or removed; try again once it is done.");
        ASSERT_TRUE(test::finish(asked));
    }
    keyring->unlock();
    ASSERT_TRUE(test::finish(saved));
}

// Quit leaves a keyring call held at the unlock prompt behind: the controller goes without waiting for it.
TEST_F(SheetStudioCommandsTests, QuitDoesNotWaitForAKeyringCallHeldAtTheUnlockPrompt) {
    const auto keyring = std::make_shared<UnlockPromptKeyring>();
    auto studio = std::make_unique<SheetStudioViewModel>(keyring, std::make_shared<test::RecordingPlatform>());
    (void)studio->perform(studioCommand::saveAPIKey("sk-held"));
    ASSERT_TRUE(test::spinUntil([&] { return keyring->isHeld(); }));
    // Lets a controller that waits go on at last, so the test fails rather than hangs.
    std::thread unlocking([keyring] { keyring->unlockAfter(std::chrono::seconds(10)); });
    studio->cancelWorkAtQuit();
    studio.reset();
    EXPECT_FALSE(keyring->isUnlocked()) << "the controller waited for the unlock prompt";
    keyring->unlock();
    unlocking.join();
}

// A save left undone at quit is logged: one asked while a look-up waits at the unlock prompt is dropped, nothing
// written; one waiting there itself is cut off with the process, and may not be in the keyring.
TEST_F(SheetStudioCommandsTests, ASaveLeftUndoneAtQuitIsLogged) {
    const struct {
        bool behindALookUp;
        std::string logged;
    } cases[] = {
        {true, "The API key was not saved: the studio quit while an earlier keyring call waited. "
               "Nothing was written to the keyring."},
        {false, "The API key may not have been saved: the studio quit before the keyring answered. "
                "Save it again after the next start."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        const std::size_t before = model.logger().recentEntries(100, ZuvaLogLevel::error).size();
        const auto keyring = std::make_shared<UnlockPromptKeyring>(c.behindALookUp);
        auto studio = std::make_unique<SheetStudioViewModel>(keyring, std::make_shared<test::RecordingPlatform>());
        if (c.behindALookUp) {
            (void)studio->perform({SheetStudioCommandKind::findSavedAPIKey});
            ASSERT_TRUE(test::spinUntil([&] { return keyring->isHeld(); }));
        }
        (void)studio->perform(studioCommand::saveAPIKey("sk-undone"));
        ASSERT_TRUE(test::spinUntil([&] { return keyring->isHeld(); }));
        studio->cancelWorkAtQuit();
        studio.reset();
        keyring->unlock();
        const auto entries = model.logger().recentEntries(100, ZuvaLogLevel::error);
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_EQ(entries[0].category, "keyring");
        EXPECT_EQ(entries[0].message, c.logged);
    }
}

// An open cell editor that cannot hand on its text fails the command it came with, which says so; nothing leaves
// perform(), where a button's slot would end the studio and the edits with it.
TEST_F(SheetStudioCommandsTests, AnEditorThatCannotHandOnItsTextFailsTheCommandAndSaysSo) {
    model.onCommitOpenEdits = [] { throw std::runtime_error("the editor went away"); };
    EXPECT_NO_THROW(model.perform({.kind = SheetStudioCommandKind::tell, .text = "told"}));
    EXPECT_EQ(model.toast().message(), "The work stopped with an error: the editor went away");
    EXPECT_TRUE(model.toast().isError());
}

}  // namespace
}  // namespace zuva
