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
        model.setToastDuration(std::chrono::minutes(1));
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
    exporting.setToastDuration(std::chrono::minutes(1));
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
