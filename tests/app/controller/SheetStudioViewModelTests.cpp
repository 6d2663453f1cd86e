#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "ControllerTestSupport.h"
#include "core/model/SheetHeapPolicy.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"
#include "support/ResidentMemory.h"

#include <QLocale>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace zuva {
namespace {

using test::loadSheet;

class SheetStudioViewModelTests : public ::testing::Test {
protected:
    // Four sheets, a.csv to d.csv; the first two are stored as the recent list beside `users` as the settings,
    // then a link loop takes the defaults file's place (it fails for root too) until unloop().
    std::vector<std::filesystem::path> storeThenLoop(const ZuvaTableSettings& users) {
        std::vector<std::filesystem::path> files;
        for (const char* name : {"a.csv", "b.csv", "c.csv", "d.csv"}) {
            files.push_back(sheets / name);
            test::writeFile(files.back(), "a\n1\n");
        }
        EXPECT_TRUE(users.save());
        ZuvaUserDefaults::standard().setStringList(SheetStudioViewModel::recentFilesKey,
                                                   {files[0].string(), files[1].string()});
        std::filesystem::rename(defaultsFile, defaultsFile.string() + ".real");
        std::filesystem::create_symlink(defaultsFile.filename(), defaultsFile);
        return files;
    }
    void unloop() {
        std::filesystem::remove(defaultsFile);
        std::filesystem::rename(defaultsFile.string() + ".real", defaultsFile);
    }

    test::ScopedHome home;
    std::shared_ptr<test::FakeAssistant> assistant = std::make_shared<test::FakeAssistant>();
    test::TemporaryFolder sheets;
    const std::filesystem::path defaultsFile = ZuvaUserDefaults::standard().filePath();
};

// Views act through perform(): the controller hands them no way around it to the assistant (and the keyring), to
// the unsaved-edits question, to an open editor's text, or to the choices picked from a menu.
template <typename Controller>
concept AsksTheAssistantDirectly = requires(const Controller& model) {
    model.aiService();
};
template <typename Controller>
concept SettlesEditsDirectly = requires(Controller& model) {
    model.afterUnsavedEditsSettled(nullptr);
};
template <typename Controller>
concept CommitsEditsDirectly = requires(Controller& model) {
    model.commitOpenEdits();
};
template <typename Controller>
concept ChoosesTheExportDirectly = requires(Controller& model) {
    model.setExportFormat(SheetExportFormat::json);
};
template <typename Controller>
concept PicksACleaningColumnDirectly = requires(Controller& model) {
    model.setRegexColumn(SheetColumnId());
};
template <typename Controller>
concept PicksADedupeColumnDirectly = requires(Controller& model) {
    model.setDedupeColumn(SheetColumnId());
};
template <typename Controller>
concept PicksAFilterColumnDirectly = requires(Controller& model) {
    model.setNewFilterColumn(SheetColumnId());
};
template <typename Controller>
concept PicksAFilterOperatorDirectly = requires(Controller& model) {
    model.setNewFilterOp(SheetFilterOperator());
};
// Views read the log; they get no way to clear it.
template <typename Controller>
concept ClearsTheLog = requires(Controller& model) {
    model.logger().clear();
};
static_assert(!ClearsTheLog<SheetStudioViewModel>);
static_assert(!AsksTheAssistantDirectly<SheetStudioViewModel> && !SettlesEditsDirectly<SheetStudioViewModel> &&
              !CommitsEditsDirectly<SheetStudioViewModel> && !ChoosesTheExportDirectly<SheetStudioViewModel> &&
              !PicksACleaningColumnDirectly<SheetStudioViewModel> &&
              !PicksADedupeColumnDirectly<SheetStudioViewModel> && !PicksAFilterColumnDirectly<SheetStudioViewModel> &&
              !PicksAFilterOperatorDirectly<SheetStudioViewModel>);

TEST_F(SheetStudioViewModelTests, InitialState) {
    SheetStudioViewModel model(assistant);
    EXPECT_EQ(test::assistantOf(model), assistant.get());
    EXPECT_EQ(model.language(), ZuvaLanguages::current());
    EXPECT_EQ(model.settings(), ZuvaTableSettings{});
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::grid);
    EXPECT_EQ(model.shown().revision, 0);
    EXPECT_EQ(model.shown().metadata.title, "ZuvaTable");
    EXPECT_FALSE(model.shown().metadata.sourceURL);
    EXPECT_EQ(model.shown().metadata.format, SheetFormatKind::csv);
    EXPECT_EQ(model.shown().metadata.encoding, SheetEncodingKind::utf8);
    EXPECT_EQ(model.shown().metadata.delimiter, SheetDelimiterKind::comma);
    EXPECT_FALSE(model.shown().metadata.isDirty);
    EXPECT_TRUE(model.shown().columns.empty());
    EXPECT_EQ(model.shown().totalRowCount, 0u);
    EXPECT_EQ(model.shown().visibleRowCount, 0u);
    EXPECT_FALSE(model.shown().sortSpec);
    EXPECT_EQ(model.searchText(), "");
    EXPECT_EQ(model.session().selectedColumn, model.store().columnId(0));
    EXPECT_FALSE(model.session().selectedRow.shownAt());
    EXPECT_FALSE(model.openInFlight().isLoading());
    EXPECT_TRUE(model.shown().filterRules.empty());
    EXPECT_EQ(model.session().newFilterColumn, model.store().columnId(0));
    EXPECT_EQ(model.session().newFilterOp, SheetFilterOperator::contains);
    EXPECT_EQ(model.session().newFilterValue, "");
    EXPECT_TRUE(model.session().columnProfiles.empty());
    EXPECT_FALSE(model.session().isProfiling);
    EXPECT_EQ(model.regexPattern(), "");
    EXPECT_EQ(model.regexReplacement(), "");
    EXPECT_FALSE(model.session().regexColumn);
    EXPECT_FALSE(model.session().dedupeColumn);
    EXPECT_EQ(model.query().text, "SELECT *\nFROM sheet\nLIMIT 200;");
    EXPECT_FALSE(model.query().result);
    EXPECT_FALSE(model.session().isRunningSQL);
    EXPECT_FALSE(model.query().errorText);
    EXPECT_EQ(model.aiPromptText(), "");
    EXPECT_EQ(model.session().aiInsightText, "");
    EXPECT_FALSE(model.session().isRunningAI);
    EXPECT_EQ(model.session().pivotChoice, SheetPivotChoice{});
    EXPECT_FALSE(model.session().pivotResult);
    EXPECT_EQ(model.session().quickStats.text(), "");
    EXPECT_TRUE(model.recentFiles().files().empty());
    EXPECT_FALSE(model.showSettingsSheet());
    EXPECT_FALSE(model.exportChoices().showSheet);
    EXPECT_EQ(model.exportChoices().format, SheetExportFormat::csvSemicolon);
    EXPECT_EQ(model.exportChoices().encoding, SheetEncodingKind::utf8);
    EXPECT_FALSE(model.toast().message());
    EXPECT_FALSE(model.toast().isError());
    EXPECT_FALSE(model.onHideDockIconChanged);
    EXPECT_FALSE(model.onOpenStudioRequested);
}

TEST_F(SheetStudioViewModelTests, SettingsAreLoadedAtCreationAndSavedOnEveryEdit) {
    ZuvaTableSettings stored;
    stored.startInMenuBarOnly = true;
    stored.save();
    SheetStudioViewModel model(assistant);
    EXPECT_EQ(model.settings(), stored);

    std::vector<bool> dockChanges;
    model.onHideDockIconChanged = [&](bool hide) { dockChanges.push_back(hide); };
    ZuvaTableSettings edited = stored;
    edited.sanitizeCSVFormulasOnExport = false;
    model.updateSettings(edited);
    edited.hideDockIcon = true;
    model.updateSettings(edited);
    test::waitUntilSettingsWrittenOf(model);
    EXPECT_EQ(ZuvaTableSettings::load(), edited);
    EXPECT_EQ(dockChanges, std::vector<bool>{true});
}

TEST_F(SheetStudioViewModelTests, RecentFiles) {
    test::TemporaryFolder folder;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i <= 9; ++i) {
        files.push_back(folder / ("f" + std::to_string(i) + ".csv"));
        test::writeFile(files.back(), "a\n1\n");
    }
    const auto stored = [] {
        return ZuvaUserDefaults::standard()
            .stringList(SheetStudioViewModel::recentFilesKey)
            .value_or(std::vector<std::string>{});
    };
    const auto strings = [](const std::vector<std::filesystem::path>& paths) {
        std::vector<std::string> out;
        for (const auto& path : paths) out.push_back(path.string());
        return out;
    };
    {
        SheetStudioViewModel model(assistant);
        QFuture<void> stored8;
        for (const auto& file : files) stored8 = test::recordRecentFileOf(model, file);
        // Newest first, eight kept; the stored list, once written, equals the shown one.
        const std::vector<std::filesystem::path> expected(files.rbegin(), files.rbegin() + 8);
        EXPECT_EQ(model.recentFiles().files(), expected);
        ASSERT_TRUE(test::finish(stored8));
        EXPECT_EQ(stored(), strings(expected));

        // already listed: moves to the front, no duplicate
        ASSERT_TRUE(test::finish(test::recordRecentFileOf(model, files[4])));
        EXPECT_EQ(model.recentFiles().files().front(), files[4]);
        EXPECT_EQ(model.recentFiles().files().size(), 8u);
        EXPECT_EQ(std::count(model.recentFiles().files().begin(), model.recentFiles().files().end(), files[4]), 1);
        EXPECT_EQ(stored(), strings(model.recentFiles().files()));

        // The same file through a symbolic link is another entry.
        const auto link = folder / "link.csv";
        std::filesystem::create_symlink(files[8], link);
        ASSERT_TRUE(test::finish(test::recordRecentFileOf(model, link)));
        EXPECT_EQ(model.recentFiles().files()[0], link);
        EXPECT_EQ(model.recentFiles().files()[1], files[4]);

        // A name that is not UTF-8 keeps its bytes: stored (in a form the UTF-8 file can hold) with the others.
        const auto latin5 = folder / "\xDDzmir.csv";
        test::writeFile(latin5, "a\n1\n");
        ASSERT_TRUE(test::finish(test::recordRecentFileOf(model, latin5)));
        EXPECT_EQ(model.recentFiles().files()[0], latin5);
        std::vector<std::filesystem::path> kept(model.recentFiles().files().begin() + 1,
                                                model.recentFiles().files().end());
        const std::vector<std::string> all = stored();
        ASSERT_EQ(all.size(), model.recentFiles().files().size());
        EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.end()), strings(kept));
        EXPECT_EQ(SheetStudioViewModel(assistant).recentFiles().files(), model.recentFiles().files());
        std::filesystem::remove(latin5);
    }
    // A deleted file is hidden at the next start but stays stored until the next recording.
    const std::vector<std::string> before = stored();
    std::filesystem::remove(files[4]);
    SheetStudioViewModel model(assistant);
    EXPECT_EQ(model.recentFiles().files().size(), 6u);
    EXPECT_EQ(std::count(model.recentFiles().files().begin(), model.recentFiles().files().end(), files[4]), 0);
    EXPECT_EQ(stored(), before);
    ASSERT_TRUE(test::finish(test::recordRecentFileOf(model, files[0])));
    EXPECT_EQ(stored(), strings(model.recentFiles().files()));
    EXPECT_EQ(stored().size(), 7u);
}

// The recent list is written off the GUI thread; the controller does not go before its last write is on disk,
// so no write lands later (at quit, or in the next test's home). The write waits for the defaults file's lock,
// held here until the controller is being destroyed.
TEST_F(SheetStudioViewModelTests, TheRecentListIsStoredBeforeTheControllerGoes) {
    test::TemporaryFolder folder;
    const auto file = folder / "a.csv";
    test::writeFile(file, "a\n1\n");
    const std::filesystem::path defaults = ZuvaUserDefaults::standard().filePath();
    std::filesystem::create_directories(defaults.parent_path());
    const auto lockPath = defaults.parent_path() / ("." + defaults.filename().string() + ".lock");
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::promise<void> going;
    std::thread releaser([&lock, going = going.get_future()] {
        going.wait();
        ::close(lock);
    });
    {
        SheetStudioViewModel model(assistant);
        (void)test::recordRecentFileOf(model, file);
        EXPECT_EQ(ZuvaUserDefaults::standard().stringList(SheetStudioViewModel::recentFilesKey), std::nullopt);
        going.set_value();
    }
    EXPECT_EQ(ZuvaUserDefaults::standard().stringList(SheetStudioViewModel::recentFilesKey),
              std::vector<std::string>{file.string()});
    releaser.join();
}

// A settings change is the controller's at once and is written off the GUI thread: while another descriptor
// holds the defaults file's lock (as another process would), the change returns, the controller reads it, its write
// waits for the lock and the file keeps the old value; the write lands once the lock goes, before the controller is
// gone. The lock is let go at the latest after a bound that only a change waiting for it reaches.
TEST_F(SheetStudioViewModelTests, ASettingsChangeDoesNotWaitForTheDefaultsFileLock) {
    ZuvaTableSettings stored;
    ASSERT_TRUE(stored.save());
    const auto lockPath = defaultsFile.parent_path() / ("." + defaultsFile.filename().string() + ".lock");
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::promise<void> going;
    std::atomic<bool> letGoByTheBound = false;
    std::thread releaser([&lock, &letGoByTheBound, going = going.get_future()] {
        letGoByTheBound = going.wait_for(std::chrono::seconds(30)) == std::future_status::timeout;
        ::close(lock);
    });
    ZuvaTableSettings changed = stored;
    changed.lastExportFolder = sheets.path();
    changed.aiModel = "changed";
    {
        SheetStudioViewModel model(assistant);
        model.updateSettings(changed);
        EXPECT_FALSE(letGoByTheBound) << "the change waited for the lock";
        const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool writeWaits = false;
        while (!letGoByTheBound && !(writeWaits = test::someoneWaitsForTheLockOf(lockPath)) &&
               std::chrono::steady_clock::now() < hang)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(writeWaits);
        EXPECT_EQ(model.settings(), changed);
        EXPECT_EQ(ZuvaTableSettings::load(), stored);
        going.set_value();
    }
    EXPECT_EQ(ZuvaTableSettings::load(), changed);
    releaser.join();
}

// Settings and recent files that are there but could not be read at start (here: a link loop at the file's
// path, which fails for root too) are not written over with the defaults. A change made meanwhile holds in the
// studio and is told; once the file reads again, the changes go onto what the user had.
TEST_F(SheetStudioViewModelTests, SettingsThatCouldNotBeReadAreNotWrittenOver) {
    ZuvaTableSettings users;
    users.hideDockIcon = true;
    users.aiModel = "mine";
    const auto files = storeThenLoop(users);

    SheetStudioViewModel model(assistant);
    model.setLanguage(ZuvaLanguage::en);
    test::setToastDurationOf(model, std::chrono::minutes(1));
    EXPECT_EQ(model.settings(), ZuvaTableSettings{});
    ZuvaTableSettings changed = model.settings();
    changed.startInMenuBarOnly = true;
    EXPECT_NO_THROW(model.updateSettings(changed));
    EXPECT_EQ(model.settings(), changed);
    ASSERT_TRUE(model.toast().message());
    EXPECT_TRUE(model.toast().isError());
    EXPECT_NE(model.toast().message()->find("Settings could not be saved"), std::string::npos);
    ASSERT_TRUE(test::finish(test::recordRecentFileOf(model, files[2])));
    EXPECT_TRUE(std::filesystem::is_symlink(defaultsFile)) << "written over";

    unloop();
    changed.sanitizeCSVFormulasOnExport = false;
    model.updateSettings(changed);
    ZuvaTableSettings expected = users;
    expected.startInMenuBarOnly = true;
    expected.sanitizeCSVFormulasOnExport = false;
    EXPECT_EQ(model.settings(), expected);
    test::waitUntilSettingsWrittenOf(model);
    EXPECT_EQ(ZuvaTableSettings::load(), expected);
    ASSERT_TRUE(test::finish(test::recordRecentFileOf(model, files[3])));
    EXPECT_EQ(ZuvaUserDefaults::standard().stringList(SheetStudioViewModel::recentFilesKey),
              (std::vector<std::string>{files[3].string(), files[2].string(), files[0].string(), files[1].string()}));
}

// A write that fails (the file became a link loop) is told once in English or Turkish; the studio goes on.
TEST_F(SheetStudioViewModelTests, AFailedSettingsWriteIsToldOnceInTheStudiosLanguage) {
    SheetStudioViewModel model(assistant);
    model.setLanguage(ZuvaLanguage::tr);
    test::setToastDurationOf(model, std::chrono::minutes(1));
    const std::filesystem::path file = ZuvaUserDefaults::standard().filePath();
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(file.filename(), file);
    int toasts = 0;
    QObject::connect(&model, &SheetStudioViewModel::toastChanged, [&] { ++toasts; });
    ZuvaTableSettings changed = model.settings();
    for (bool hide : {true, false, true}) {
        changed.hideDockIcon = hide;
        EXPECT_NO_THROW(model.updateSettings(changed));
    }
    ASSERT_TRUE(test::spinUntil([&] { return toasts > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts, 1);
    ASSERT_TRUE(model.toast().message());
    EXPECT_EQ(*model.toast().message(), "Ayarlar kaydedilemedi. Değişiklikleriniz uygulamadan çıkana dek geçerli.");
    EXPECT_TRUE(model.settings().hideDockIcon);
    std::filesystem::remove(file);
    changed.aiModel = "next";
    model.updateSettings(changed);
    test::waitUntilSettingsWrittenOf(model);
    EXPECT_EQ(ZuvaTableSettings::load(), changed);
}

// While the stored settings cannot be read, a field changed and set back is still a change of this run: once
// they read, it goes onto them as set. The failure is told once, however many edits and opens meet it, and the
// recent list shown takes the stored entries once they were read and kept.
TEST_F(SheetStudioViewModelTests, ChangesMadeWhileTheSettingsCouldNotBeReadGoOntoThemAsMade) {
    ZuvaTableSettings users;
    users.aiProvider = ZuvaAIProvider::openAI;
    users.sanitizeCSVFormulasOnExport = false;
    users.aiModel = "mine";
    const auto files = storeThenLoop(users);

    SheetStudioViewModel model(assistant);
    test::setToastDurationOf(model, std::chrono::minutes(1));
    int toasts = 0;
    QObject::connect(&model, &SheetStudioViewModel::toastChanged, [&] { toasts += model.toast().message() ? 1 : 0; });
    ZuvaTableSettings changed = model.settings();
    for (const bool remote : {true, false}) {
        changed.aiProvider = remote ? ZuvaAIProvider::openAI : ZuvaAIProvider::ollamaLocal;
        changed.sanitizeCSVFormulasOnExport = !remote;
        model.updateSettings(changed);
    }
    ASSERT_TRUE(test::finish(test::recordRecentFileOf(model, files[2])));
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts, 1);
    EXPECT_EQ(model.recentFiles().files(), (std::vector<std::filesystem::path>{files[2]}));

    unloop();
    changed.hideDockIcon = true;
    model.updateSettings(changed);
    ZuvaTableSettings expected = users;
    expected.aiProvider = ZuvaAIProvider::ollamaLocal;
    expected.sanitizeCSVFormulasOnExport = true;
    expected.hideDockIcon = true;
    EXPECT_EQ(model.settings(), expected);
    test::waitUntilSettingsWrittenOf(model);
    EXPECT_EQ(ZuvaTableSettings::load(), expected);

    ASSERT_TRUE(test::finish(test::recordRecentFileOf(model, files[3])));
    const std::vector<std::filesystem::path> whole{files[3], files[2], files[0], files[1]};
    EXPECT_TRUE(test::spinUntil([&] { return model.recentFiles().files() == whole; }));
    ASSERT_TRUE(test::finish(test::recordRecentFileOf(model, files[0])));
    EXPECT_EQ(model.recentFiles().files(),
              (std::vector<std::filesystem::path>{files[0], files[3], files[2], files[1]}));
    EXPECT_EQ(ZuvaUserDefaults::standard().stringList(SheetStudioViewModel::recentFilesKey),
              (std::vector<std::string>{files[0].string(), files[3].string(), files[2].string(), files[1].string()}));
    EXPECT_EQ(toasts, 1);
}

TEST_F(SheetStudioViewModelTests, MalformedRecentFilesReadAsNone) {
    ZuvaUserDefaults::standard().setString(SheetStudioViewModel::recentFilesKey, "/etc/hostname");
    SheetStudioViewModel model(assistant);
    EXPECT_TRUE(model.recentFiles().files().empty());
}

TEST_F(SheetStudioViewModelTests, RefreshSettlesChoicesWhoseColumnIsGone) {
    SheetStudioViewModel model(assistant);
    loadSheet(model,
              test::columnsOf({{"name", SheetColumnType::text},
                               {"city", SheetColumnType::text},
                               {"amount", SheetColumnType::integer},
                               {"price", SheetColumnType::decimal}}),
              test::rowsOf({{"a", "x", "1", "2.5"}, {"b", "y", "2", "3.5"}}));
    EXPECT_EQ(model.shown().revision, 1);
    model.setSelectedColumn(model.store().columnId(3));
    model.perform(studioCommand::chooseFilterColumn(model.store().columnId(3)));
    model.perform(studioCommand::choosePivot(
        {model.store().columnId(3), model.store().columnId(3), SheetAggregateKind::sum, 20}));
    model.setSelectedRowIndex(1);

    // Two new columns: the choices of price go back to the first column; the value column falls back to the first
    // numeric one.
    test::storeOf(model).replaceDataset(
        test::columnsOf({{"amount", SheetColumnType::integer}, {"city", SheetColumnType::text}}),
        test::rowsOf({{"1", "x"}}), true);
    test::SignalCounter documents(&model, &SheetStudioViewModel::documentChanged);
    test::syncFromStore(model);
    EXPECT_EQ(documents.count(), 1);
    EXPECT_EQ(model.shown().revision, 2);
    EXPECT_EQ(model.session().selectedColumn, model.store().columnId(0));
    EXPECT_EQ(model.session().newFilterColumn, model.store().columnId(0));
    EXPECT_EQ(model.session().pivotChoice.groupBy, model.store().columnId(0));
    EXPECT_EQ(model.session().pivotChoice.value, model.store().columnId(0));
    EXPECT_EQ(model.session().selectedRow.shownAt(), std::nullopt);  // the row picked is gone with the rows replaced
    EXPECT_EQ(model.shown().columns.size(), 2u);
    EXPECT_TRUE(model.shown().metadata.isDirty);

    test::storeOf(model).replaceDataset(test::columnsOf({{"t", SheetColumnType::text}, {"u", SheetColumnType::text}}),
                                        test::rowsOf({{"1", "x"}}), true);
    test::syncFromStore(model);
    EXPECT_EQ(model.session().pivotChoice.groupBy, model.store().columnId(0));
    EXPECT_EQ(model.session().pivotChoice.value, model.store().columnId(0));  // no numeric column
    model.perform(studioCommand::choosePivot(
        {model.store().columnId(1), model.store().columnId(0), SheetAggregateKind::sum, 20}));
    model.perform(
        studioCommand::choosePivot({SheetColumnId::fresh(), model.store().columnId(1), SheetAggregateKind::sum, 20}));
    EXPECT_EQ(model.session().pivotChoice.groupBy, model.store().columnId(1)) << "a column the sheet lacks is refused";
    EXPECT_EQ(model.session().pivotChoice.value, model.store().columnId(0));

    // A column the sheet does not have is no choice; with no columns there is none and the statistics are empty.
    const SheetColumnId u = model.store().columnId(1);
    model.setSelectedColumn(u);
    for (const SheetColumnId other : {SheetColumnId(), SheetColumnId::fresh()}) {
        model.setSelectedColumn(other);
        model.perform(studioCommand::chooseFilterColumn(other));
        EXPECT_EQ(model.session().selectedColumn, u);
        EXPECT_EQ(model.session().newFilterColumn, model.store().columnId(0));
    }
    model.perform(studioCommand::chooseFilterColumn(u));
    test::storeOf(model).clear();
    test::syncFromStore(model);
    EXPECT_FALSE(model.session().selectedColumn);
    EXPECT_FALSE(model.session().newFilterColumn);
    EXPECT_FALSE(model.session().pivotChoice.groupBy);
    EXPECT_FALSE(model.session().pivotChoice.value);
    EXPECT_EQ(model.session().quickStats.text(), "");
    EXPECT_EQ(model.shown().revision, 4);
}

TEST_F(SheetStudioViewModelTests, ANewerToastGetsItsOwnFullTime) {
    SheetStudioViewModel model(assistant);
    constexpr int duration = 400;
    test::setToastDurationOf(model, std::chrono::milliseconds(duration));
    (void)model.perform({.kind = SheetStudioCommandKind::tellError, .text = "first"});
    EXPECT_EQ(model.toast().message(), "first");
    EXPECT_TRUE(model.toast().isError());
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    test::spinUntil([&] { return sinceFirst.elapsed() >= duration * 3 / 4; });

    (void)model.perform({.kind = SheetStudioCommandKind::tell, .text = "second"});
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    EXPECT_EQ(model.toast().message(), "second");
    EXPECT_FALSE(model.toast().isError());
    // The first toast's dismissal never runs: the second stays past the first one's end.
    test::spinUntil([&] { return sinceFirst.elapsed() >= duration + duration / 4; });
    EXPECT_EQ(model.toast().message(), "second");
    ASSERT_TRUE(test::spinUntil([&] { return !model.toast().message(); }));
    // A coarse timer may fire up to 5% early; the first toast's end would have come a quarter earlier still.
    EXPECT_GE(sinceSecond.elapsed(), duration * 9 / 10);
    EXPECT_FALSE(model.toast().isError());
}

TEST_F(SheetStudioViewModelTests, QuickStatistics) {
    test::ScopedLocale locale{{"tr_TR.UTF-8", "de_DE.UTF-8"}};
    SheetStudioViewModel model(assistant);
    loadSheet(model, test::columnsOf({{"Region", SheetColumnType::text}, {"amount", SheetColumnType::decimal}}),
              test::rowsOf({{"north", "1.5"},
                            {"", "2"},
                            {"south", ""},
                            {" ", "x"},
                            {"east", "1000.25"},
                            {"west", "-3"},
                            {"mid", "7"}}));
    // Figures are grouped and pointed as the views' locale (the chosen language's) writes them, whatever the C
    // library's locale; the language's own digits are not used, so the figures read like the cells beside them.
    const QLocale saved;
    const struct {
        ZuvaLanguage language;
        const char* locale;
        int column;
        std::string search;
        const char* expected;
    } cases[] = {
        {ZuvaLanguage::en, "en_US", 0, "", "Region · Non-empty: 5 / 7"},
        {ZuvaLanguage::tr, "tr_TR", 0, "", "Region · Dolu: 5 / 7"},
        // The count after "Count" is the non-empty count, not the row count.
        {ZuvaLanguage::en, "en_US", 1, "",
         "amount · Count: 6 · Sum: 1,007.75 · Avg: 201.55 · Min: -3.00 · Max: 1,000.25"},
        {ZuvaLanguage::tr, "tr_TR", 1, "",
         "amount · Adet: 6 · Toplam: 1.007,75 · Ort: 201,55 · Min: -3,00 · Maks: 1.000,25"},
        {ZuvaLanguage::de, "de_DE", 1, "",
         "amount · Anzahl: 6 · Summe: 1.007,75 · Mittel: 201,55 · Min.: -3,00 · Max.: 1.000,25"},
        {ZuvaLanguage::ar, "ar_EG", 1, "", nullptr},
        {ZuvaLanguage::en, "en_US", 1, "nothing matches", "amount · Non-empty: 0 / 0"},
        {ZuvaLanguage::en, "en_US", 9, "",
         "amount · Count: 6 · Sum: 1,007.75 · Avg: 201.55 · Min: -3.00 · Max: 1,000.25"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        model.setLanguage(c.language);
        test::storeOf(model).setSearchQuery(c.search);
        model.setSelectedColumn(model.store().columnId(c.column));
        test::syncFromStore(model);
        if (c.expected) {
            EXPECT_EQ(model.session().quickStats.text(), c.expected) << c.column << " " << c.search;
            continue;
        }
        // Arabic: Latin digits with the Latin forms of its separators, in the language's own words.
        const std::string text = model.session().quickStats.text();
        for (const char* figure : {": 6 ", ": 1,007.75 ", ": 201.55 ", ": -3.00 ", ": 1,000.25"})
            EXPECT_NE(text.find(figure), std::string::npos) << figure << " in " << text;
        EXPECT_EQ(text.find("Sum"), std::string::npos) << text;
    }
    QLocale::setDefault(saved);
}

TEST_F(SheetStudioViewModelTests, LiveTileFollowsTheVisibleRowsAndGoesWithTheDocument) {
    const auto tiles = [] {
        std::vector<ZuvaLiveActivityTile> ours;
        for (auto& tile : ZuvaSuiteTelemetryBus::shared().readLiveTiles(ZuvaClock::now(), 600))
            if (tile.app == ZuvaSuiteApp::zuvaTable) ours.push_back(tile);
        return ours;
    };
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));         // groups thousands with "."
    ZuvaSuiteTelemetryBus::shared().clearLiveTile(ZuvaSuiteApp::zuvaTable);  // another test's, in one process
    SheetStudioViewModel model(assistant);
    EXPECT_TRUE(tiles().empty());  // creating the controller publishes nothing

    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 1234; ++i) rows.push_back({i % 2 ? "odd" : "even", std::to_string(i)});
    LoadedSheetPayload payload;
    payload.columns = test::columnsOf({{"kind", SheetColumnType::text}, {"n", SheetColumnType::integer}});
    payload.rows = test::rowsOf(rows);
    payload.metadata.title = "Satışlar.xlsx";
    payload.metadata.format = SheetFormatKind::xlsx;
    test::storeOf(model).load(std::move(payload));
    test::syncFromStore(model);
    // The tile is written off the GUI thread.
    ASSERT_TRUE(test::spinUntil([&] { return tiles().size() == 1; }));
    auto published = tiles();
    EXPECT_EQ(published[0].titleEN, "Satışlar.xlsx");
    EXPECT_EQ(published[0].titleTR, "Satışlar.xlsx");
    EXPECT_EQ(published[0].primaryMetric, "1.234 rows");
    EXPECT_EQ(published[0].secondaryMetric, "2 cols · XLSX");
    EXPECT_EQ(published[0].tone, ZuvaLiveActivityTile::Tone::active);
    EXPECT_EQ(published[0].priority, 45);
    EXPECT_EQ(published[0].senderPID, ::getpid());
    EXPECT_FALSE(published[0].progress);
    EXPECT_EQ(published[0].symbolName, symbolName(ZuvaSuiteApp::zuvaTable));

    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::equals));
    model.setNewFilterValue("odd");
    model.perform({SheetStudioCommandKind::addFilterRule});
    // The visible rows, not all.
    EXPECT_TRUE(test::spinUntil([&] {
        published = tiles();
        return published.size() == 1 && published[0].primaryMetric == "617 rows";
    }));

    test::storeOf(model).clear();
    test::syncFromStore(model);
    EXPECT_TRUE(test::spinUntil([&] { return tiles().empty(); }));
    QLocale::setDefault(QLocale::c());
}

TEST_F(SheetStudioViewModelTests, ViewEditsAnnounceTheirGroupOnlyOnChange) {
    SheetStudioViewModel model(assistant);
    test::SignalCounter sql(&model, &SheetStudioViewModel::sqlChanged);
    test::SignalCounter flags(&model, &SheetStudioViewModel::sheetFlagsChanged);
    test::SignalCounter workspace(&model, &SheetStudioViewModel::workspaceModeChanged);
    model.setSQLText("SELECT 2");
    model.setSQLText("SELECT 2");
    model.perform(studioCommand::showExportSheet(true));
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::pivot));
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::pivot));
    EXPECT_EQ(sql.count(), 1);
    EXPECT_EQ(flags.count(), 1);
    EXPECT_EQ(workspace.count(), 1);
    EXPECT_EQ(model.query().text, "SELECT 2");
}

// Frees `megabytes` of blocks on a thread inside its heap, below one it keeps (returned): they stay resident until a
// trim.
std::unique_ptr<char[]> freedInsideAHeap(long megabytes) {
    std::unique_ptr<char[]> held;
    std::thread([&] {
        std::vector<std::unique_ptr<char[]>> blocks(megabytes * 1024);
        for (auto& block : blocks) std::memset((block = std::make_unique<char[]>(1024)).get(), 1, 1024);
        held = std::make_unique<char[]>(1024);
    }).join();
    return held;
}

// Blocks a thread freed inside its heap, below one it still holds, stay resident until a trim: after a larger
// sheet was closed, the next one's work allocates in that free space, and each action left what it freed there
// resident. Once a piece of work has ended and the user has paused, that memory goes back, whatever the work.
TEST_F(SheetStudioViewModelTests, WhatWorkFreedInsideAHeapGoesBackOnceTheUserPauses) {
    if (!SheetHeapPolicy::active) GTEST_SKIP() << "the policy tunes glibc's allocator, which is not in use";
    SheetStudioViewModel model(assistant);
    loadSheet(model, test::columnsOf({{"city", SheetColumnType::text}, {"n", SheetColumnType::integer}}),
              test::rowsOf({{"Izmir", "3"}, {"Ankara", "1"}, {"Bursa", "2"}}));
    const struct {
        const char* work;
        std::function<QFuture<void>()> start;
    } cases[] = {
        {"a sort", [&] { return test::runnerOf(model).toggleSort(model.store().columnId(0)); }},
        {"profiles", [&] { return model.perform({SheetStudioCommandKind::profileColumns}); }},
    };
    constexpr long freedMB = 48;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.work);
        QThreadPool::globalInstance()->waitForDone();
        SheetHeapPolicy::giveBackFreedMemory();
        const auto residentMB = [] { return test::residentKB() / 1024; };
        const long before = residentMB();
        const auto held = freedInsideAHeap(freedMB);
        ASSERT_GE(residentMB() - before, freedMB / 2) << "the freed blocks are resident";
        ASSERT_TRUE(test::finish(c.start()));
        // The memory goes back once the user has paused.
        QElapsedTimer waited;
        waited.start();
        while (residentMB() - before > 8 && waited.elapsed() < 10'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThreadPool::globalInstance()->waitForDone(50);
        }
        EXPECT_LE(residentMB() - before, 8);
    }
}

// With the model at rest, frees 48 MB inside a heap, sorts by the first column and returns how many megabytes of
// them are still resident once the sort's work has ended.
long freedMBResidentAfterASort(SheetStudioViewModel& model) {
    constexpr long freedMB = 48;
    const auto residentMB = [] { return test::residentKB() / 1024; };
    EXPECT_TRUE(test::spinUntil([&] { return !model.isWorking(); }));
    QThreadPool::globalInstance()->waitForDone();
    SheetHeapPolicy::giveBackFreedMemory();
    const long before = residentMB();
    const auto held = freedInsideAHeap(freedMB);
    EXPECT_GE(residentMB() - before, freedMB / 2) << "the freed blocks are resident";
    EXPECT_TRUE(test::finish(test::runnerOf(model).toggleSort(model.store().columnId(0))));
    EXPECT_TRUE(test::spinUntil([&] { return !model.isWorking(); }));
    // Whichever worker gives it back has ended.
    QThreadPool::globalInstance()->waitForDone();
    return residentMB() - before;
}

// A step that drops rows leaves a smaller sheet but no larger one's free space: the trim still waits for the pause,
// so the next click does not wait for it.
TEST_F(SheetStudioViewModelTests, AStepThatShrinksTheSheetLeavesTheTrimToThePause) {
    if (!SheetHeapPolicy::active) GTEST_SKIP() << "the policy tunes glibc's allocator, which is not in use";
    SheetStudioViewModel model(assistant);
    std::vector<std::vector<std::string>> rows{{"", ""}};
    for (int row = 0; row < 500; ++row) rows.push_back({"City " + std::to_string(row), std::to_string(row)});
    loadSheet(model, test::columnsOf({{"city", SheetColumnType::text}, {"n", SheetColumnType::integer}}),
              test::rowsOf(rows));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::dropEmptyRows})));
    ASSERT_EQ(model.store().totalRowCount(), 500u);
    EXPECT_GE(freedMBResidentAfterASort(model), 24) << "given back as the work ended";
}

// A user who closes a large sheet and opens a smaller one clicks on in the free space the large one left: what each
// action frees there goes back as soon as it ends, before the next click, not once the user pauses.
TEST_F(SheetStudioViewModelTests, AfterALargerSheetWhatWorkFreedGoesBackAsTheWorkEnds) {
    if (!SheetHeapPolicy::active) GTEST_SKIP() << "the policy tunes glibc's allocator, which is not in use";
    const auto columns = test::columnsOf({{"city", SheetColumnType::text}, {"n", SheetColumnType::integer}});
    SheetStudioViewModel model(assistant);
    std::vector<std::vector<std::string>> larger;
    for (int row = 0; row < 500; ++row) larger.push_back({"City " + std::to_string(row), std::to_string(row)});
    loadSheet(model, columns, test::rowsOf(larger), "larger.csv");
    loadSheet(model, columns, test::rowsOf({{"Izmir", "3"}, {"Ankara", "1"}, {"Bursa", "2"}}));
    EXPECT_LE(freedMBResidentAfterASort(model), 8);
}

}  // namespace
}  // namespace zuva
