#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <random>
#include <sched.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "ControllerTestSupport.h"
#include "app/controller/SheetExportNaming.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaProcessRunner.h"

namespace zuva {
namespace {

using test::loadSheet;
using Rows = std::vector<std::vector<std::string>>;

class SheetStudioDocumentActionsTests : public ::testing::Test {
protected:
    void SetUp() override {
        model.setLanguage(ZuvaLanguage::en);
        test::setToastDurationOf(model, std::chrono::minutes(1));
    }
    std::filesystem::path write(const std::string& name, const std::string& contents) {
        const auto path = folder / name;
        test::writeFile(path, contents);
        return path;
    }
    void open(const std::filesystem::path& file) {
        ASSERT_TRUE(test::finish(model.perform(studioCommand::openFile(file))));
    }

    test::ScopedHome home;
    test::TemporaryFolder folder;
    test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", (home.path() / "runtime").string()};
    std::shared_ptr<test::FakeAssistant> assistant = std::make_shared<test::FakeAssistant>();
    std::shared_ptr<test::RecordingPlatform> platform = std::make_shared<test::RecordingPlatform>();
    SheetStudioViewModel model{assistant, platform};
};

TEST_F(SheetStudioDocumentActionsTests, OpeningDerivesTheDefaultAnalysis) {
    const std::string defaultQuery(SheetStudioViewModel::defaultSQLText);
    const SheetPivotSpec startSpec{0, 0, SheetAggregateKind::count, 20};
    const struct {
        const char* name;
        const char* contents;
        std::string query;
        SheetPivotSpec spec;
    } cases[] = {
        {"integer then text",
         "amount,city\n10,Izmir\n5,Ankara\n",
         "SELECT \"city\", COUNT(*) AS rows, ROUND(SUM(\"amount\"), 2) AS total\nFROM sheet\nGROUP BY \"city\"\n"
         "ORDER BY total DESC\nLIMIT 50;",
         {1, 0, SheetAggregateKind::sum, 20}},
        {"text then decimal after a date",
         "city,day,price\nIzmir,2024-01-02,1.5\nAnkara,2024-01-03,2.25\n",
         "SELECT \"city\", COUNT(*) AS rows, ROUND(SUM(\"price\"), 2) AS total\nFROM sheet\nGROUP BY \"city\"\n"
         "ORDER BY total DESC\nLIMIT 50;",
         {0, 2, SheetAggregateKind::sum, 20}},
        {"text only", "a,b\nx,y\nz,w\n", defaultQuery, startSpec},
        {"numbers only", "a,b\n1,2\n3,4.5\n", defaultQuery, startSpec},
        // A quote in a header stays inside its identifier.
        {"quote in a name",
         "total,\"na\"\"me\"\n3,x\n4,y\n",
         "SELECT \"na\"\"me\", COUNT(*) AS rows, ROUND(SUM(\"total\"), 2) AS total\nFROM sheet\nGROUP BY "
         "\"na\"\"me\"\nORDER BY total DESC\nLIMIT 50;",
         {1, 0, SheetAggregateKind::sum, 20}},
    };
    for (const auto& c : cases) {
        SheetStudioViewModel fresh{assistant, platform};
        ASSERT_TRUE(
            test::finish(fresh.perform(studioCommand::openFile(write(std::string(c.name) + ".csv", c.contents)))))
            << c.name;
        EXPECT_EQ(fresh.query().text, c.query) << c.name;
        EXPECT_EQ(fresh.session().pivotChoice.specOver(fresh.shown().columns), c.spec) << c.name;
        ASSERT_TRUE(fresh.session().pivotResult) << c.name;
        ASSERT_TRUE(test::finish(fresh.perform({SheetStudioCommandKind::runQuery})));
        EXPECT_FALSE(fresh.query().errorText) << c.name << ": " << fresh.query().errorText.value_or("");
    }
}

TEST_F(SheetStudioDocumentActionsTests, OpeningReplacesTheDocumentAndResetsTheViews) {
    loadSheet(model, test::textColumns({"old"}), test::rowsOf({{"x"}}));
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::clean));
    test::setSearchTextOf(model, "x");
    model.setSelectedColumn(model.store().columnId(0));
    model.setSelectedRowIndex(0);
    model.setRegexPattern("p");
    model.setAIPromptText("q");
    model.setSQLText("SELECT 1");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::runQuery})));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::profileColumns})));

    const auto file = write("sales.csv", "city,amount\nIzmir,10\nAnkara,5\nIzmir,7\n");
    const QFuture<void> opening = model.perform(studioCommand::openFile(file));
    EXPECT_TRUE(model.openInFlight().isLoading());
    ASSERT_TRUE(test::finish(opening));
    EXPECT_FALSE(model.openInFlight().isLoading());
    EXPECT_EQ(model.shown().metadata.title, "sales.csv");
    EXPECT_EQ(model.shown().metadata.sourceURL, file);
    EXPECT_EQ(model.shown().totalRowCount, 3u);
    EXPECT_EQ(model.recentFiles().files().front(), file);
    EXPECT_EQ(model.searchText(), "");
    EXPECT_FALSE(model.query().result);
    EXPECT_FALSE(model.query().errorText);
    EXPECT_TRUE(model.session().columnProfiles.empty());
    EXPECT_FALSE(model.session().selectedRow.shownAt());
    EXPECT_EQ(model.session().selectedColumn, model.store().columnId(0));
    ASSERT_TRUE(model.session().pivotResult);
    EXPECT_EQ(model.session().pivotResult->entries.front().groupKey, "Izmir");
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::clean);  // left as it was
    EXPECT_EQ(model.regexPattern(), "p");
    EXPECT_EQ(model.aiPromptText(), "q");
    ASSERT_TRUE(model.toast().message());
    EXPECT_EQ(model.toast().message()->rfind("Loaded 3 rows × 2 cols in ", 0), 0u) << *model.toast().message();
    EXPECT_EQ(model.toast().message()->substr(model.toast().message()->size() - 3), " ms");
    EXPECT_FALSE(model.toast().isError());
}

// Counts in the toasts are grouped by the user's locale, in Latin digits like the times beside them.
TEST_F(SheetStudioDocumentActionsTests, TheLoadToastGroupsItsRowCountByTheLocale) {
    std::string contents = "n\n";
    for (int row = 0; row < 1234; ++row) contents += std::to_string(row) + "\n";
    const auto file = write("counts.csv", contents);
    const QLocale saved;
    const struct {
        QLocale locale;
        const char* expected;
    } cases[] = {{QLocale(QLocale::English), "Loaded 1,234 rows × 1 cols in "},
                 {QLocale(QLocale::Turkish), "Loaded 1.234 rows × 1 cols in "},
                 {QLocale(QLocale::Arabic), "Loaded 1,234 rows × 1 cols in "}};
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        open(file);
        ASSERT_TRUE(model.toast().message());
        EXPECT_EQ(model.toast().message()->rfind(c.expected, 0), 0u) << *model.toast().message();
    }
    QLocale::setDefault(saved);
}

TEST_F(SheetStudioDocumentActionsTests, ALoadShowsHowFarTheReaderIsWhenItKnows) {
    std::string big = "id,name,amount\n";
    for (int row = 0; row < 400000; ++row) big += std::to_string(row) + ",name " + std::to_string(row) + ",3.5\n";
    const struct {
        const char* name;
        std::string contents;
        bool known;
    } cases[] = {
        {"big.csv", big, true},
        {"small.tsv", "a\tb\n1\t2\n", true},
        {"rows.jsonl", "{\"a\":1}\n{\"a\":2}\n", false},
    };
    for (const auto& item : cases) {
        std::vector<std::optional<double>> seen;
        const auto connection = QObject::connect(&model, &SheetStudioViewModel::loadProgressChanged, &model, [&] {
            seen.push_back(model.openInFlight().progress());
            EXPECT_TRUE(!model.openInFlight().progress() || model.openInFlight().isLoading()) << item.name;
        });
        open(write(item.name, item.contents));
        QObject::disconnect(connection);
        EXPECT_EQ(model.openInFlight().progress(), std::nullopt) << item.name << ": the load is over";
        if (!item.known) {
            EXPECT_TRUE(seen.empty()) << item.name;
            continue;
        }
        // Rising to the whole, then gone with the load.
        ASSERT_GE(seen.size(), 2u) << item.name;
        EXPECT_EQ(seen.back(), std::nullopt) << item.name;
        EXPECT_EQ(seen[seen.size() - 2], 1.0) << item.name;
        for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
            ASSERT_TRUE(seen[i]) << item.name << " " << i;
            EXPECT_GE(*seen[i], 0.0);
            if (i > 0) {
                EXPECT_GE(*seen[i], *seen[i - 1]) << item.name;
            }
        }
    }
}

TEST_F(SheetStudioDocumentActionsTests, AFailedOpenKeepsTheDocument) {
    loadSheet(model, test::textColumns({"kept"}), test::rowsOf({{"x"}}));
    model.setSQLText("SELECT kept FROM sheet");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::runQuery})));
    const auto result = model.query().result;

    const auto missing = folder / "gone.csv";
    open(missing);
    EXPECT_FALSE(model.openInFlight().isLoading());
    ASSERT_TRUE(model.toast().message());
    EXPECT_TRUE(model.toast().isError());
    EXPECT_EQ(model.shown().columns[0].name, "kept");
    EXPECT_EQ(model.query().text, "SELECT kept FROM sheet");
    EXPECT_EQ(model.query().result, result);
    EXPECT_TRUE(model.recentFiles().files().empty());
    const auto entries = model.logger().recentEntries(1, ZuvaLogLevel::debug);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, ZuvaLogLevel::error);
    EXPECT_EQ(entries[0].category, "io");
    EXPECT_EQ(entries[0].message, "Failed opening gone.csv: " + *model.toast().message());
}

// With one CPU the collator's tables would take it from the read and the first pivot: they are made once the open
// is over. They are made once per process, so the open runs in a process of its own pinned to one CPU.
TEST_F(SheetStudioDocumentActionsTests, WithOneCPUTheCollationWaitsUntilTheOpenIsOver) {
    constexpr const char* oneCPUProbe = "ZUVA_TEST_ONE_CPU_OPEN_PROBE";
    if (std::getenv(oneCPUProbe) != nullptr) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        ASSERT_EQ(ZuvaParallel::usableCPUCount(), 1U);
        const QFuture<void> opened =
            model.perform(studioCommand::openFile(write("one.csv", "city,amount\nIzmir,1\nAnkara,2\n")));
        bool startedDuringTheOpen = false;
        ASSERT_TRUE(test::spinUntil([&] {
            // What follows the open's end runs on this thread, so not between these two looks.
            const bool over = opened.isFinished();
            startedDuringTheOpen = startedDuringTheOpen || (!over && !test::collationPreparedOf(model).isCanceled());
            return over;
        }));
        EXPECT_FALSE(startedDuringTheOpen);
        EXPECT_TRUE(model.session().pivotResult);
        EXPECT_TRUE(test::spinUntil([&] {
            const QFuture<void>& prepared = test::collationPreparedOf(model);
            return !prepared.isCanceled() && prepared.isFinished();
        }));
        return;
    }
    const auto child = ZuvaProcessRunner::run(
        "/proc/self/exe",
        {"--gtest_filter=SheetStudioDocumentActionsTests.WithOneCPUTheCollationWaitsUntilTheOpenIsOver"}, std::nullopt,
        std::map<std::string, std::string>{{oneCPUProbe, "1"}});
    EXPECT_EQ(child.exitCode, 0) << child.stdout << child.stderr;
    EXPECT_NE(child.stdout.find("[  PASSED  ] 1 test"), std::string::npos) << child.stdout << child.stderr;
}

TEST_F(SheetStudioDocumentActionsTests, Reload) {
    model.perform({SheetStudioCommandKind::newBlankSheet});
    EXPECT_TRUE(
        model.perform(studioCommand::reloadWithDialect(std::nullopt, SheetDelimiterKind::semicolon)).isFinished());
    EXPECT_FALSE(model.openInFlight().isLoading());
    EXPECT_EQ(model.shown().metadata.title, "Untitled.csv");

    const auto file = write("mixed.csv", "a,b;c\n1,2;3\n4,5;6\n");
    open(file);
    ASSERT_EQ(model.shown().metadata.delimiter, SheetDelimiterKind::comma);
    const SheetEncodingKind encoding = model.shown().metadata.encoding;
    ASSERT_TRUE(
        test::finish(model.perform(studioCommand::reloadWithDialect(std::nullopt, SheetDelimiterKind::semicolon))));
    EXPECT_EQ(model.shown().metadata.delimiter, SheetDelimiterKind::semicolon);
    EXPECT_EQ(model.shown().metadata.encoding, encoding);
    ASSERT_EQ(model.shown().columns.size(), 2u);
    EXPECT_EQ(model.shown().columns[0].name, "a,b");
    EXPECT_EQ(model.shown().metadata.sourceURL, file);
}

TEST_F(SheetStudioDocumentActionsTests, NewBlankSheet) {
    loadSheet(model, test::textColumns({"x"}), test::rowsOf({{"1"}}));
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::sql));
    model.setSQLText("SELECT 9");
    model.setLanguage(ZuvaLanguage::tr);
    model.perform({SheetStudioCommandKind::newBlankSheet});
    EXPECT_EQ(model.shown().metadata.title, "AdsizTablo.csv");
    EXPECT_EQ(model.shown().columns.size(), 6u);
    EXPECT_EQ(model.shown().columns[5].name, "F");
    EXPECT_EQ(model.shown().totalRowCount, 20u);
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::grid);
    EXPECT_EQ(model.query().text, SheetStudioViewModel::defaultSQLText);
    EXPECT_FALSE(model.session().pivotResult);
    EXPECT_TRUE(model.recentFiles().files().empty());
    EXPECT_EQ(model.toast().message(), "Yeni boş tablo oluşturuldu (6 sütun × 20 satır).");
}

TEST_F(SheetStudioDocumentActionsTests, OpenDialog) {
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::openFilePanel})));  // cancelled
    EXPECT_EQ(platform->openDialogs, 1);
    EXPECT_TRUE(model.shown().columns.empty());
    platform->fileToOpen = write("picked.tsv", "a\tb\n1\t2\n");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::openFilePanel})));
    EXPECT_EQ(model.shown().metadata.title, "picked.tsv");
}

// The panel starts in the folder of the last file opened, whichever way it was opened; with no recent file it
// is left where it starts.
TEST_F(SheetStudioDocumentActionsTests, TheOpenPanelStartsInTheFolderOfTheLastFileOpened) {
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::openFilePanel})));
    const std::filesystem::path elsewhere = folder / "reports";
    std::filesystem::create_directories(elsewhere);
    test::writeFile(elsewhere / "q3.csv", "a,b\n1,2\n");
    open(elsewhere / "q3.csv");
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::openFilePanel})));
    open(write("top.csv", "a\n1\n"));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::openFilePanel})));
    const std::vector<std::optional<std::filesystem::path>> expected{std::nullopt, elsewhere, folder.path()};
    EXPECT_EQ(platform->openStartFolders, expected);
}

TEST_F(SheetStudioDocumentActionsTests, ClipboardRefusalsAndAPaste) {
    const char* markers[] = {"org.nspasteboard.ConcealedType", "org.nspasteboard.TransientType",
                             "org.nspasteboard.AutoGeneratedType", "com.agilebits.onepassword",
                             "x-kde-passwordManagerHint"};
    platform->text = "a\tb\n1\t2\n";
    for (const char* marker : markers) {
        platform->formats = {"text/plain", marker};
        model.perform({SheetStudioCommandKind::pasteTable});
        EXPECT_EQ(model.toast().message(), "Clipboard contains concealed/password data — skipped for safety.")
            << marker;
        EXPECT_TRUE(model.toast().isError());
    }
    EXPECT_EQ(platform->textReads, 0);  // refused before reading
    EXPECT_TRUE(model.shown().columns.empty());

    platform->formats = {"text/plain"};
    for (const std::optional<std::string>& text :
         {std::optional<std::string>{}, std::optional<std::string>{" \n\t\n"}}) {
        platform->text = text;
        model.perform({SheetStudioCommandKind::pasteTable});
        EXPECT_EQ(model.toast().message(), "Clipboard is empty. Copy CSV, TSV, or spreadsheet cells first.");
        EXPECT_TRUE(model.shown().columns.empty());
    }

    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::pivot));
    model.setSQLText("SELECT 1");
    model.setLanguage(ZuvaLanguage::tr);
    platform->text = "\nname\tcount\nIzmir\t3\nAnkara\t4\n  ";  // loaded untrimmed
    const QFuture<void> pasted = model.perform({SheetStudioCommandKind::pasteTable});
    EXPECT_TRUE(model.openInFlight().isLoading()) << "parsed on a worker";
    ASSERT_TRUE(test::finish(pasted));
    EXPECT_FALSE(model.openInFlight().isLoading());
    EXPECT_EQ(model.toast().message(), "Panodan 2 satır × 2 sütun yapıştırıldı.");
    EXPECT_FALSE(model.toast().isError());
    EXPECT_EQ(model.shown().metadata.title, "PanoTablosu.csv");
    EXPECT_EQ(model.shown().metadata.format, SheetFormatKind::tsv);
    EXPECT_TRUE(model.shown().metadata.isDirty);
    EXPECT_FALSE(model.shown().metadata.sourceURL);
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::grid);
    EXPECT_EQ(model.query().text, SheetStudioViewModel::defaultSQLText);
    EXPECT_TRUE(test::spinUntil([&] { return model.session().pivotResult.has_value(); }));  // computed on a worker
}

// Bytes that a file read refuses as binary data make no table when pasted either; the paste says so in its own
// words and the open sheet stays.
TEST_F(SheetStudioDocumentActionsTests, PastedBinaryDataIsRefusedAsAFileOfItIs) {
    std::mt19937 random(20261213);
    std::string noise;
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>(1 + random() % 255);
    // As a clipboard holds them: text, so bytes that are no UTF-8 have become U+FFFD.
    const std::pair<const char*, std::string> cases[] = {
        {"an image", ZuvaUnicode::repairedUTF8(std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\xAE", 20) + noise)},
        {"controls without NUL", ZuvaUnicode::repairedUTF8(noise)},
    };
    const std::pair<ZuvaLanguage, const char*> messages[] = {
        {ZuvaLanguage::en, "Clipboard is not a text table: it holds binary data."},
        {ZuvaLanguage::tr, "Panodaki veri bir metin tablosu değil: ikili veri içeriyor."},
    };
    loadSheet(model, test::textColumns({"kept"}), test::rowsOf({{"x"}}));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        model.setLanguage(ZuvaLanguage::en);
        ASSERT_TRUE(test::finish(model.perform(studioCommand::openFile(write("data.csv", bytes)))));
        EXPECT_EQ(model.toast().message(), "data.csv is not a text table: it holds binary data.");
        platform->text = bytes;
        for (const auto& [language, message] : messages) {
            model.setLanguage(language);
            ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::pasteTable})));
            EXPECT_EQ(model.toast().message(), message);
            EXPECT_TRUE(model.toast().isError());
            ASSERT_EQ(model.shown().columns.size(), 1u);
            EXPECT_EQ(model.shown().columns[0].name, "kept");
        }
    }
}

TEST_F(SheetStudioDocumentActionsTests, CloseKeepsTheQuery) {
    loadSheet(model, test::textColumns({"x"}), test::rowsOf({{"1"}}));
    const auto opened = model.toast().message();
    model.setSQLText("SELECT x FROM sheet");
    model.perform(studioCommand::showWorkspace(SheetWorkspaceMode::sql));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::runQuery})));
    model.perform({SheetStudioCommandKind::closeSheet});
    EXPECT_TRUE(model.shown().columns.empty());
    EXPECT_EQ(model.shown().metadata.title, "ZuvaTable");
    EXPECT_EQ(model.query().text, "SELECT x FROM sheet");
    EXPECT_FALSE(model.query().result);
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::grid);
    EXPECT_EQ(model.session().quickStats.text(), "");
    EXPECT_EQ(model.toast().message(), opened);
}

TEST_F(SheetStudioDocumentActionsTests, ExportThroughTheSaveDialog) {
    EXPECT_TRUE(model.perform(studioCommand::exportView()).isFinished());  // no document: nothing at all
    EXPECT_TRUE(platform->proposedPaths.empty());

    const struct {
        const char* title;
        SheetExportFormat format;
        const char* proposed;
    } cases[] = {
        {"sales.csv", SheetExportFormat::json, "sales.json"},
        {"", SheetExportFormat::csvComma, "ZuvaTable_Export.csv"},
        {"a.tar.gz", SheetExportFormat::markdown, "a.tar.md"},
        {"report.xlsx", SheetExportFormat::sqliteDB, "report.sqlite"},
    };
    for (const auto& c : cases) {
        loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"=cmd"}, {"Izmir"}}), c.title);
        model.perform(studioCommand::chooseExportFormat(c.format));
        ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));  // cancelled
        EXPECT_EQ(platform->proposedPaths.back().filename(), c.proposed);
    }

    // A failing write keeps the sheet open.
    model.perform(studioCommand::showExportSheet(true));
    model.perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
    platform->saveLocation = folder / "missing-folder" / "out.csv";
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));
    EXPECT_TRUE(model.toast().isError());
    EXPECT_TRUE(model.exportChoices().showSheet);
    EXPECT_TRUE(platform->revealed.empty());

    // The visible rows, with the sheet's choices and the formula setting.
    test::storeOf(model).setSearchQuery("cmd");
    test::syncFromStore(model);
    platform->saveLocation = folder / "out.csv";
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));
    EXPECT_FALSE(model.exportChoices().showSheet);
    EXPECT_EQ(model.toast().message(), "Exported to out.csv.");
    EXPECT_EQ(platform->revealed, std::vector<std::filesystem::path>{folder / "out.csv"});
    // Asking the file manager may wait on the session bus: never on the GUI thread.
    EXPECT_NE(platform->revealThread, std::this_thread::get_id());
    EXPECT_EQ(test::readFile(folder / "out.csv"), "city\n\"'=cmd\"");
}

// A file asked for while a sort is computed holds the rows of the request in the order wished: what is typed,
// edited or added while the sort is computed stays out of it.
TEST_F(SheetStudioDocumentActionsTests, AnExportAskedWhileASortIsComputedHoldsTheRowsOfTheRequest) {
    const struct {
        const char* after;
        std::function<void()> change;
    } cases[] = {
        {"a search typed", [&] { (void)model.perform(studioCommand::search("zm")); }},
        {"a cell edited", [&] { (void)model.perform(studioCommand::editCell(0, 1, "9")); }},
        {"a column added", [&] { (void)model.perform({SheetStudioCommandKind::addColumn}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        loadSheet(model, test::textColumns({"city", "n"}),
                  test::rowsOf({{"Izmir", "1"}, {"Ankara", "2"}, {"Bursa", "3"}}));
        model.perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
        platform->saveLocation = folder / "sorted.csv";
        QFuture<void> exported;
        {
            test::HeldProjections held;
            (void)model.perform(studioCommand::toggleSort(model.store().columnId(0)));
            exported = model.perform(studioCommand::exportView());
            c.change();
        }
        ASSERT_TRUE(test::finish(exported));
        EXPECT_EQ(test::readFile(folder / "sorted.csv"), "city,n\nAnkara,2\nBursa,3\nIzmir,1");
        EXPECT_EQ(model.toast().message(), "Exported to sorted.csv.");
    }
}

// A file manager still asked to show a saved file when the studio goes is waited for: its thread does not outlive
// the controller, nor hold the platform past it.
TEST_F(SheetStudioDocumentActionsTests, AFileStillBeingShownWhenTheStudioGoesIsWaitedFor) {
    auto slow = std::make_shared<test::RecordingPlatform>();
    slow->revealTakes = std::chrono::milliseconds(300);
    slow->saveLocation = folder / "shown.csv";
    auto studio = std::make_unique<SheetStudioViewModel>(std::make_shared<test::FakeAssistant>(), slow);
    loadSheet(*studio, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}), "cities.csv");
    studio->perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
    (void)studio->perform(studioCommand::exportView());
    test::spinUntil([&] { return std::filesystem::exists(folder / "shown.csv") && !studio->session().isExporting; });
    studio->cancelWorkAtQuit();
    studio.reset();
    EXPECT_EQ(slow->reveals, 1);
    EXPECT_EQ(slow.use_count(), 1);
}

// The save panel never proposes the document's own file, which one Return would replace by the export: it
// starts in the documents folder, then in the folder of the last save, and a name that meets the source there
// (by any path) gets " (export)".
TEST_F(SheetStudioDocumentActionsTests, TheSavePanelNeverProposesTheSourceItself) {
    const auto documents = home.path() / "Documents";
    std::filesystem::create_directories(documents);
    const auto source = documents / "cities.csv";
    test::writeFile(source, "city\nIzmir\nAnkara\n");
    open(source);
    const auto exports = folder / "exports";
    std::filesystem::create_directories(exports);
    std::filesystem::create_directory_symlink(documents, folder / "documents-link");

    const struct {
        const char* step;
        std::optional<std::filesystem::path> savedTo;  // where the export before this one was saved
        SheetExportFormat format;
        std::filesystem::path proposed;
    } cases[] = {
        {"first export", std::nullopt, SheetExportFormat::csvComma, documents / "cities (export).csv"},
        {"another extension", std::nullopt, SheetExportFormat::json, documents / "cities.json"},
        {"after a save elsewhere", exports / "first.json", SheetExportFormat::csvComma, exports / "cities.csv"},
        {"the source's folder by a link", folder / "documents-link" / "second.json", SheetExportFormat::csvComma,
         folder / "documents-link" / "cities (export).csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        if (c.savedTo) {
            platform->saveLocation = c.savedTo;
            ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));
            ASSERT_TRUE(std::filesystem::exists(*c.savedTo));
            platform->saveLocation.reset();
        }
        model.perform(studioCommand::chooseExportFormat(c.format));
        ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));  // cancelled
        EXPECT_EQ(platform->proposedPaths.back(), c.proposed);
    }
    EXPECT_EQ(test::readFile(source), "city\nIzmir\nAnkara\n");
}

// The folder of the last export is kept with the settings: a studio started later proposes it, until it is gone.
TEST_F(SheetStudioDocumentActionsTests, TheLastExportFolderOutlivesARestartWhileItIsThere) {
    const auto documents = home.path() / "Documents";
    std::filesystem::create_directories(documents);
    const auto exports = folder / "çıktılar";
    std::filesystem::create_directories(exports);
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}), "cities.csv");
    platform->saveLocation = exports / "first.csv";
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));
    ASSERT_TRUE(std::filesystem::exists(exports / "first.csv"));
    test::waitUntilSettingsWrittenOf(model);  // as at quit

    const auto proposedByALaterStudio = [&] {
        auto later = std::make_shared<test::RecordingPlatform>();
        SheetStudioViewModel restarted{assistant, later};
        loadSheet(restarted, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}), "cities.csv");
        EXPECT_TRUE(test::finish(restarted.perform(studioCommand::exportView())));  // cancelled
        return later->proposedPaths.empty() ? std::filesystem::path() : later->proposedPaths.back();
    };
    EXPECT_EQ(proposedByALaterStudio(), exports / "cities.csv");
    std::filesystem::remove_all(exports);
    EXPECT_EQ(proposedByALaterStudio(), documents / "cities.csv");
}

// An export that waits for the projection of its sheet writes nothing when that sheet is replaced meanwhile.
TEST_F(SheetStudioDocumentActionsTests, AnExportWaitingForItsProjectionWritesNothingForAReplacedSheet) {
    std::vector<std::vector<std::string>> cells;
    for (std::size_t i = 0; i < SheetDataStore::immediateProjectionRows + 1000; ++i)
        cells.push_back({i % 2 == 0 ? "even" : "odd"});
    loadSheet(model, test::textColumns({"kind"}), test::rowsOf(cells));
    model.perform(studioCommand::chooseFilterColumn(model.store().columnId(0)));
    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::equals));
    model.setNewFilterValue("even");
    const QFuture<void> filtered = model.perform({SheetStudioCommandKind::addFilterRule});
    ASSERT_TRUE(model.store().projectionIsStale());
    platform->saveLocation = folder / "evens.csv";
    const QFuture<void> exported = model.perform(studioCommand::exportView());
    model.perform({SheetStudioCommandKind::newBlankSheet});  // a link, a suite command or a paste alike
    ASSERT_TRUE(test::finish(exported));
    ASSERT_TRUE(test::finish(filtered));
    EXPECT_FALSE(std::filesystem::exists(folder / "evens.csv"));
    EXPECT_TRUE(model.toast().isError());
    EXPECT_EQ(model.toast().message(), "The sheet was replaced before it was exported; nothing was written.");
    EXPECT_FALSE(model.isWorking());
}

// The save panel runs its own event loop: a document that replaces the one asked for meanwhile is not written
// under the name chosen for the first one.
TEST_F(SheetStudioDocumentActionsTests, AnExportWritesNothingForASheetReplacedWhileItsPanelIsOpen) {
    const auto other = write("other.csv", "x\nfrom the other file\n");
    const struct {
        const char* name;
        std::function<void()> replace;
    } cases[] = {
        {"an open", [&] { ASSERT_TRUE(test::finish(model.perform(studioCommand::openFile(other)))); }},
        {"a blank sheet", [&] { model.perform({SheetStudioCommandKind::newBlankSheet}); }},
        {"a promoted query", [&] { model.perform({SheetStudioCommandKind::promoteQueryResult}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
        model.setSQLText("SELECT 'promoted' AS x");
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::runQuery})));
        const auto chosen = folder / (std::string(c.name) + ".csv");
        platform->saveLocation = chosen;
        platform->whileChoosingSaveLocation = c.replace;
        ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));
        platform->whileChoosingSaveLocation = nullptr;
        EXPECT_FALSE(std::filesystem::exists(chosen));
        EXPECT_TRUE(model.toast().isError());
        EXPECT_EQ(model.toast().message(), "The sheet was replaced before it was exported; nothing was written.");
        EXPECT_FALSE(model.isWorking());
    }
    model.setLanguage(ZuvaLanguage::tr);
    platform->saveLocation = folder / "tr.csv";
    platform->whileChoosingSaveLocation = [&] { model.perform({SheetStudioCommandKind::newBlankSheet}); };
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));
    EXPECT_EQ(model.toast().message(), "Tablo dışa aktarılmadan önce değiştirildi; hiçbir şey yazılmadı.");
}

// A hand-over export started while the save panel is open is written; the file chosen in the panel is not, and
// the user is told so rather than left to think it was.
TEST_F(SheetStudioDocumentActionsTests, AnExportChosenWhileAnotherIsWrittenSaysItWroteNothing) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}), "cities.csv");
    std::vector<std::string> errors;
    QObject::connect(&model, &SheetStudioViewModel::toastChanged, &model, [&] {
        if (model.toast().isError() && model.toast().message()) errors.push_back(*model.toast().message());
    });
    const auto chosen = folder / "chosen.csv";
    platform->saveLocation = chosen;
    QFuture<void> handOver;
    platform->whileChoosingSaveLocation = [&] { handOver = model.perform(studioCommand::exportView(true)); };
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));
    platform->whileChoosingSaveLocation = nullptr;
    ASSERT_TRUE(test::finish(handOver));
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Another export is still being written; nothing was written to chosen.csv."),
              errors.end());
    EXPECT_TRUE(std::filesystem::is_regular_file(home.path() / "runtime" / "ZuvaTableExports" / "cities.sqlite"));
    EXPECT_FALSE(model.isWorking());
}

// A command whose body fails (here the save panel) says so and leaves the studio and the sheet as they were.
TEST_F(SheetStudioDocumentActionsTests, ACommandThatFailsSaysSoAndThrowsNothing) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    platform->saveLocation = folder / "saved.csv";
    platform->whileChoosingSaveLocation = [] { throw std::runtime_error("the panel went away"); };
    QFuture<void> exported;
    EXPECT_NO_THROW(exported = model.perform(studioCommand::exportView()));
    EXPECT_TRUE(exported.isFinished());
    ASSERT_TRUE(model.toast().message());
    EXPECT_EQ(*model.toast().message(), "The work stopped with an error: the panel went away");
    EXPECT_TRUE(model.toast().isError());
    EXPECT_FALSE(model.session().isExporting);
    EXPECT_EQ(test::visibleRows(model), (Rows{{"Izmir"}}));
}

// A result whose application throws (here a view of the settings, as the export's folder is kept) is that action's
// failure: the error shows, the export's busy state ends, a quit goes on, and the next export is written.
TEST_F(SheetStudioDocumentActionsTests, AResultThatThrowsAsItIsAppliedIsTheActionsFailure) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    platform->saveLocation = folder / "first.csv";
    bool armed = true;
    QObject::connect(&model, &SheetStudioViewModel::settingsChanged, &model, [&armed] {
        if (std::exchange(armed, false)) throw std::runtime_error("the settings view went away");
    });
    QFuture<void> exported;
    EXPECT_NO_THROW(exported = model.perform(studioCommand::exportView()));
    bool finished = false;
    EXPECT_NO_THROW(finished = test::finish(exported));
    ASSERT_TRUE(finished);
    EXPECT_FALSE(armed) << "the view failed";
    EXPECT_FALSE(exported.isCanceled());
    ASSERT_TRUE(model.toast().message());
    EXPECT_EQ(*model.toast().message(), "The work stopped with an error: the settings view went away");
    EXPECT_TRUE(model.toast().isError());
    EXPECT_FALSE(model.session().isExporting);
    EXPECT_FALSE(model.isWorking());

    platform->saveLocation = folder / "second.csv";
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "second.csv"));
    EXPECT_EQ(platform->revealed, (std::vector<std::filesystem::path>{folder / "second.csv"}));
    const QFuture<void> quit = model.perform({SheetStudioCommandKind::quit});
    EXPECT_TRUE(quit.isFinished() && !quit.isCanceled());
}

// A file manager that cannot show the written file does not make the export read as failed: the toast names the
// file and the file manager's error, in the user's language, and the export sheet closes as after any save.
TEST_F(SheetStudioDocumentActionsTests, AFileManagerThatCannotShowTheExportIsToldBesideTheExport) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    platform->revealFailure = "the file manager went away";
    const struct {
        ZuvaLanguage language;
        const char* file;
        std::string shown;
    } cases[] = {
        {ZuvaLanguage::en, "first.csv",
         "Exported to first.csv, but the file manager could not show it: the file manager went away"},
        {ZuvaLanguage::tr, "second.csv",
         "second.csv olarak dışa aktarıldı, ancak dosya yöneticisi dosyayı gösteremedi: the file manager went away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        model.setLanguage(c.language);
        model.perform(studioCommand::showExportSheet(true));
        platform->saveLocation = folder / c.file;
        ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView())));
        EXPECT_EQ(test::readFile(folder / c.file), "city\nIzmir");
        EXPECT_EQ(model.toast().message(), c.shown);
        EXPECT_TRUE(model.toast().isError());
        EXPECT_FALSE(model.exportChoices().showSheet);
        EXPECT_FALSE(model.session().isExporting);
        EXPECT_EQ(model.settings().lastExportFolder.value_or(""), folder.path());
    }
}

// A quit asked while a Save File… is written waits for the file, a toast naming it, and goes on once it is there;
// one that meets an export that writes no file does not go on, and the export's error shows. An open cell editor
// that cannot hand on its text once the file is there fails the quit, as it fails any command: the studio stays,
// and says so after the file's word.
TEST_F(SheetStudioDocumentActionsTests, AQuitWaitsForTheFileBeingSaved) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}, {"Bursa"}}));
    bool editorGone = false;
    model.onCommitOpenEdits = [&editorGone] {
        if (editorGone) throw std::runtime_error("the editor went away as the quit waited");
    };
    const auto editorFailureLogged = [this] {
        const auto entries = model.logger().recentEntries(10, ZuvaLogLevel::error);
        return std::any_of(entries.begin(), entries.end(), [](const ZuvaLogEntry& entry) {
            return entry.category == "command" &&
                   entry.message == "A command failed: the editor went away as the quit waited";
        });
    };
    const struct {
        const char* name;
        std::filesystem::path destination;
        bool written;
        bool editorGone;  // once the quit waits
    } cases[] = {
        {"written", folder / "saved.csv", true, false},
        {"not written", folder / "missing-folder" / "saved.csv", false, false},
        {"written, the editor gone", folder / "saved.csv", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform->saveLocation = c.destination;
        editorGone = false;
        QFuture<void> saved, quit;
        {
            test::HeldPool held;
            ASSERT_TRUE(held.drained());
            saved = model.perform(studioCommand::exportView());
            ASSERT_TRUE(model.session().isExporting);
            quit = model.perform({SheetStudioCommandKind::quit});
            EXPECT_FALSE(quit.isFinished()) << "the quit waits for the file";
            ASSERT_TRUE(model.toast().message());
            EXPECT_EQ(*model.toast().message(), "Quitting once saved.csv is written.");
            editorGone = c.editorGone;
        }
        ASSERT_TRUE(test::finish(saved));
        ASSERT_TRUE(test::finish(quit));
        EXPECT_EQ(std::filesystem::is_regular_file(c.destination), c.written);
        const bool stays = !c.written || c.editorGone;
        EXPECT_EQ(quit.isCanceled(), stays) << "the studio stays when the file or the typed text is not stored";
        EXPECT_EQ(model.toast().isError(), stays) << model.toast().message().value_or("<none>");
        EXPECT_EQ(editorFailureLogged(), c.editorGone);
    }
    editorGone = false;
    // With nothing being written, a quit goes on at once.
    const QFuture<void> quit = model.perform({SheetStudioCommandKind::quit});
    EXPECT_TRUE(quit.isFinished() && !quit.isCanceled());
}

// A quit waits for every file being written, one whose export began while it waited for another included: here the
// next sheet's Save File…, with the sheet's data as it was when the quit was asked.
TEST_F(SheetStudioDocumentActionsTests, AQuitWaitsForAFileSavedWhileItWaits) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    const auto first = folder / "first.csv", second = folder / "second.csv";
    test::HeldPool held;
    ASSERT_TRUE(held.drained());
    platform->saveLocation = first;
    const QFuture<void> savedFirst = model.perform(studioCommand::exportView());
    ASSERT_TRUE(model.session().isExporting);
    // The one worker takes the first file, then waits here before the second.
    std::promise<void> between;
    QFuture<void> waited = QtConcurrent::run([released = between.get_future().share()] { released.wait(); });
    // The first sheet goes; its file is still written.
    model.perform({SheetStudioCommandKind::newBlankSheet});
    const QFuture<void> quit = model.perform({SheetStudioCommandKind::quit});
    ASSERT_TRUE(model.toast().message());
    EXPECT_EQ(*model.toast().message(), "Quitting once first.csv is written.");
    platform->saveLocation = second;
    const QFuture<void> savedSecond = model.perform(studioCommand::exportView());
    ASSERT_TRUE(model.session().isExporting);

    held.release();
    ASSERT_TRUE(test::finish(savedFirst));
    EXPECT_TRUE(std::filesystem::is_regular_file(first));
    EXPECT_FALSE(quit.isFinished()) << "the quit waits for second.csv";
    between.set_value();
    ASSERT_TRUE(test::finish(savedSecond));
    ASSERT_TRUE(test::finish(quit));
    EXPECT_FALSE(quit.isCanceled());
    EXPECT_TRUE(std::filesystem::is_regular_file(second));
    waited.waitForFinished();
}

// An open can be stopped: the loading card's Cancel, or closing the sheet, ends it without an error, and what it
// read never lands.
TEST_F(SheetStudioDocumentActionsTests, AnOpenStoppedByCancelOrCloseLandsNothing) {
    const auto file = write("cities.csv", "city\nIzmir\n");
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "close" : "cancel");
        QFuture<void> opened;
        {
            test::HeldPool held;
            ASSERT_TRUE(held.drained());
            opened = model.perform(studioCommand::openFile(file));
            ASSERT_TRUE(model.openInFlight().isLoading());
            if (byClose)
                model.perform({SheetStudioCommandKind::closeSheet});
            else
                model.perform({SheetStudioCommandKind::cancelOpen});
            EXPECT_FALSE(model.openInFlight().isLoading());
        }
        ASSERT_TRUE(test::finish(opened));
        EXPECT_TRUE(model.shown().columns.empty());
        EXPECT_FALSE(model.toast().isError());
    }
}

// A paste is stopped while it runs, as an open is: by the loading card's Cancel, or by a quit, whether its text is
// still parsed or its rows are being built from it. It ends at the next block after it was stopped, without an error,
// and nothing of it lands.
TEST_F(SheetStudioDocumentActionsTests, APasteStopsWhereItIsCancelledWhileItRuns) {
    std::string table = "city\tn\n";
    for (int row = 0; row < 400000; ++row) table += "Izmir\t" + std::to_string(row) + "\n";
    platform->formats = {"text/plain"};
    platform->text = table;
    // Where the paste is stopped: at its parse's second block, or at the third look after the parse passed the
    // whole text, once its rows are being built.
    struct Case {
        const char* name;
        bool byQuit;
        bool whileBuilt;
    };
    for (const Case& c : {Case{"cancel, parsing", false, false}, Case{"quit, parsing", true, false},
                          Case{"cancel, building", false, true}, Case{"quit, building", true, true}}) {
        SCOPED_TRACE(c.name);
        SheetStudioViewModel pasting{assistant, platform};
        std::promise<void> reached, resume;
        std::atomic<int> looks = 0;  // at the parse's second block, or since the parse passed the whole text
        std::atomic<bool> stopped = false;
        QFuture<void> pasted;
        {
            test::HeldPool held;
            ASSERT_TRUE(held.drained());
            pasted = pasting.perform({SheetStudioCommandKind::pasteTable});
            const auto read = test::runningReadOf(pasting);
            ASSERT_NE(read, nullptr) << "the paste follows its parse";
            read->onEachLookForTesting([&looks, &reached, &stopped, read = read.get(), whileBuilt = c.whileBuilt,
                                        resumed = resume.get_future().share()] {
                if (stopped) {
                    ++looks;
                    return;
                }
                if (whileBuilt && read->done() < read->total()) return;
                if (++looks != (whileBuilt ? 3 : 2)) return;
                stopped = true;
                reached.set_value();
                resumed.wait();
            });
        }
        // The paste is under way where the case stops it; one that never comes there lands whole.
        const std::future<void> there = reached.get_future();
        ASSERT_TRUE(test::spinUntil([&] {
            return there.wait_for(std::chrono::seconds(0)) == std::future_status::ready || pasted.isFinished();
        }));
        ASSERT_FALSE(pasted.isFinished()) << "the paste ran to its end without looking whether it was stopped";
        const int looksWhenStopped = looks;
        if (c.byQuit)
            pasting.cancelWorkAtQuit();
        else
            pasting.perform({SheetStudioCommandKind::cancelOpen});
        resume.set_value();
        ASSERT_TRUE(test::finish(pasted));
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
        EXPECT_EQ(looks, looksWhenStopped) << "the paste went on after it was stopped";
        EXPECT_TRUE(pasting.shown().columns.empty());
        if (!c.byQuit) {
            EXPECT_FALSE(pasting.openInFlight().isLoading());
        }
        EXPECT_FALSE(pasting.toast().isError());
    }
}

// A new document starts from nothing of the last one: not its profiles, insights, column choices or busy flags.
// Work still running for the last one neither lands on the new one nor holds back the same work there.
TEST_F(SheetStudioDocumentActionsTests, ANewDocumentInheritsNothingOfTheLastOne) {
    loadSheet(model,
              test::columnsOf(
                  {{"city", SheetColumnType::text}, {"n", SheetColumnType::integer}, {"note", SheetColumnType::text}}),
              test::rowsOf({{" Izmir ", "4", "a"}, {"Bursa", "5", "b"}}));
    assistant->reply = "Izmir leads.";
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::askAIForInsights})));
    ASSERT_EQ(model.session().aiInsightText, "Izmir leads.");
    model.perform(studioCommand::chooseRegexColumn(model.store().columnId(2)));
    model.perform(studioCommand::chooseDedupeColumn(model.store().columnId(2)));
    platform->saveLocation = folder / "last.csv";

    test::HeldPool held;
    ASSERT_TRUE(held.drained());
    const std::vector<QFuture<void>> lastOnes{model.perform({SheetStudioCommandKind::profileColumns}),
                                              model.perform({SheetStudioCommandKind::trimWhitespace}),
                                              model.perform(studioCommand::exportView())};
    ASSERT_TRUE(model.session().isProfiling && model.session().isCleaning && model.isWorking());
    model.perform({SheetStudioCommandKind::newBlankSheet});
    EXPECT_EQ(model.session().aiInsightText, "");
    EXPECT_TRUE(model.session().columnProfiles.empty());
    EXPECT_FALSE(model.session().regexColumn);
    EXPECT_FALSE(model.session().dedupeColumn);
    EXPECT_FALSE(model.session().isProfiling);
    EXPECT_FALSE(model.session().isCleaning);
    EXPECT_FALSE(model.isWorking());

    assistant->reply = "A blank sheet.";
    const QFuture<void> insights =
        model.perform({SheetStudioCommandKind::askAIForInsights});  // profiles the new sheet first
    EXPECT_TRUE(model.session().isProfiling);
    const QFuture<void> trimmed = model.perform({SheetStudioCommandKind::trimWhitespace});
    EXPECT_TRUE(model.session().isCleaning);
    platform->saveLocation = folder / "blank.csv";
    const QFuture<void> exported = model.perform(studioCommand::exportView());
    held.release();
    for (const QFuture<void>& future : lastOnes) ASSERT_TRUE(test::finish(future));
    ASSERT_TRUE(test::finish(insights));
    ASSERT_TRUE(test::finish(trimmed));
    ASSERT_TRUE(test::finish(exported));
    EXPECT_EQ(model.session().columnProfiles.size(), 6u);
    EXPECT_EQ(assistant->requests().back().profiles.size(), 6u);
    EXPECT_EQ(model.session().aiInsightText, "A blank sheet.");
    EXPECT_TRUE(model.store().canUndo());  // the trim's step
    EXPECT_TRUE(std::filesystem::exists(folder / "blank.csv"));
    EXPECT_EQ(model.shown().totalRowCount, 20u);
}

TEST_F(SheetStudioDocumentActionsTests, HandOverToZuvaAlmanac) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"=cmd"}, {"Izmir"}}), "R&D plan.csv");
    model.perform(studioCommand::showExportSheet(true));
    model.perform(studioCommand::chooseExportFormat(SheetExportFormat::csvComma));
    model.perform(studioCommand::chooseExportEncoding(SheetEncodingKind::windows1254));
    ZuvaTableSettings settings;
    settings.sanitizeCSVFormulasOnExport = false;
    model.updateSettings(settings);

    // Not installed: the file is written, the toast says where, and no success is claimed.
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView(true))));
    const auto exports = home.path() / "runtime" / "ZuvaTableExports";
    const auto file = exports / "R&D plan.sqlite";
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    struct stat info {};
    ASSERT_EQ(::stat(exports.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(model.toast().message(), "Exported to " + file.string() + ", but ZuvaAlmanac could not be opened.");
    EXPECT_TRUE(model.toast().isError());
    EXPECT_TRUE(model.exportChoices().showSheet);  // the hand-over leaves the sheet open
    EXPECT_TRUE(platform->proposedPaths.empty());

    // An SQLite file whatever format the sheet shows (the formula guard is for delimited text).
    const LoadedSheetPayload written = TabularFileReader().readFile(file);
    EXPECT_EQ(written.rows.toVectors(), (Rows{{"=cmd"}, {"Izmir"}}));

    // Installed: the URL carries the whole path.
    test::writeFile(home.path() / "data" / "applications" / "com.velquorix.zuvaalmanac.desktop",
                    "[Desktop Entry]\nType=Application\nName=ZuvaAlmanac\nExec=true\n");
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView(true))));
    ASSERT_EQ(platform->openedURLs.size(), 1u);
    EXPECT_EQ(platform->openedURLs[0], "zuvaalmanac://open?path=" + SheetExportNaming::handOverURL(file).substr(24));
    EXPECT_NE(platform->openedURLs[0].find("/R%26D%20plan.sqlite"), std::string::npos) << platform->openedURLs[0];
    // Handing it on may wait on the session bus: never on the GUI thread.
    EXPECT_NE(platform->openURLThread, std::this_thread::get_id());
    EXPECT_EQ(model.toast().message(), "Exported SQLite & opened in ZuvaAlmanac.");
    EXPECT_FALSE(model.toast().isError());

    // The opener fails: the same honest error.
    platform->opensURLs = false;
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView(true))));
    EXPECT_EQ(model.toast().message(), "Exported to " + file.string() + ", but ZuvaAlmanac could not be opened.");
}

TEST_F(SheetStudioDocumentActionsTests, AnExportFolderPlantedAsALinkIsRefused) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"x"}}), "a.csv");
    const auto elsewhere = folder / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(home.path() / "runtime");
    std::filesystem::create_symlink(elsewhere, home.path() / "runtime" / "ZuvaTableExports");
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView(true))));
    EXPECT_TRUE(model.toast().isError());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_TRUE(platform->openedURLs.empty());
}

TEST_F(SheetStudioDocumentActionsTests, AnExportFolderOfAnotherUserIsRefusedAndAnOpenOneClosed) {
    loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"x"}}), "a.csv");
    const auto exports = home.path() / "runtime" / "ZuvaTableExports";
    std::filesystem::create_directories(exports);
    std::filesystem::permissions(exports, std::filesystem::perms::all);
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView(true))));
    struct stat info {};
    ASSERT_EQ(::stat(exports.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);  // an own folder others could enter is closed first
    EXPECT_TRUE(std::filesystem::exists(exports / "a.sqlite"));

    if (::geteuid() != 0) GTEST_SKIP() << "handing the folder to another user needs root";
    std::filesystem::remove(exports / "a.sqlite");
    ASSERT_EQ(::chown(exports.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(test::finish(model.perform(studioCommand::exportView(true))));
    EXPECT_TRUE(model.toast().isError());
    EXPECT_FALSE(std::filesystem::exists(exports / "a.sqlite"));
}

TEST_F(SheetStudioDocumentActionsTests, UndoAndRedo) {
    model.perform({SheetStudioCommandKind::undo});
    model.perform({SheetStudioCommandKind::redo});
    EXPECT_FALSE(model.toast().message());  // nothing to step: silent

    loadSheet(model, test::textColumns({"x"}), test::rowsOf({{"1"}}));
    test::storeOf(model).appendEmptyRow();
    test::syncFromStore(model);
    model.perform({SheetStudioCommandKind::undo});
    EXPECT_EQ(model.shown().totalRowCount, 1u);
    EXPECT_EQ(model.toast().message(), "Undid last edit.");
    model.setLanguage(ZuvaLanguage::tr);
    model.perform({SheetStudioCommandKind::redo});
    EXPECT_EQ(model.shown().totalRowCount, 2u);
    EXPECT_EQ(model.toast().message(), "Değişiklik yinelendi.");
}

// An undo or redo that takes away or brings back a column keeps what still holds for the other columns (profiles,
// the pivot, the column choices) and drops only what named that column; rules and a sort that lose their column
// are said to be gone.
TEST_F(SheetStudioDocumentActionsTests, UndoingAnAddedColumnKeepsTheSessionAndSaysWhatWent) {
    open(write("sales.csv", "city,amount\nIzmir,10\nAnkara,5\nIzmir,7\n"));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::profileColumns})));
    ASSERT_TRUE(model.session().pivotResult);
    model.setSelectedColumn(model.store().columnId(1));
    model.perform(studioCommand::chooseRegexColumn(model.store().columnId(1)));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addColumn})));
    ASSERT_EQ(model.shown().columns.size(), 3u);
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        ASSERT_TRUE(test::finish(undo ? model.perform({SheetStudioCommandKind::undo})
                                      : model.perform({SheetStudioCommandKind::redo})));
        EXPECT_EQ(model.shown().columns.size(), undo ? 2u : 3u);
        ASSERT_EQ(model.session().columnProfiles.size(), 2u);
        EXPECT_EQ(model.session().columnProfiles[1].columnName, "amount");
        // Each profile names its column by identity.
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_EQ(model.session().columnProfiles[c].column, model.store().columnId(c));
        EXPECT_TRUE(model.session().pivotResult);
        EXPECT_EQ(model.session().selectedColumn, model.store().columnId(1));
        EXPECT_EQ(model.session().regexColumn, model.store().columnId(1));
        EXPECT_EQ(model.toast().message(), undo ? "Undid last edit." : "Redid edit.");
    }

    // A profile, a rule and the sort on the added column go with it, and so do the choices, but for the cleaning
    // step's, which stays to refuse its step.
    const SheetColumnId added = model.store().columnId(2);
    model.perform(studioCommand::chooseRegexColumn(added));
    model.perform(studioCommand::chooseFilterColumn(model.store().columnId(2)));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::profileColumns})));
    ASSERT_EQ(model.session().columnProfiles.size(), 3u);
    model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::isEmpty));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addFilterRule})));
    ASSERT_TRUE(test::finish(model.perform(studioCommand::toggleSort(model.store().columnId(2)))));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));
    EXPECT_TRUE(model.shown().filterRules.empty());
    EXPECT_FALSE(model.shown().sortSpec);
    EXPECT_EQ(model.session().columnProfiles.size(), 2u);
    EXPECT_TRUE(model.session().pivotResult);
    EXPECT_EQ(model.session().regexColumn, added);
    EXPECT_EQ(model.session().newFilterColumn, model.store().columnId(0));
    EXPECT_EQ(model.toast().message(), "Undid last edit. Filters and sort on columns it lacks (C) were cleared.");
    EXPECT_FALSE(model.toast().isError());
}

// The undo's toast and the sentence on the rules it cleared are one text, joined as the language joins sentences:
// no space after a full-width stop.
TEST_F(SheetStudioDocumentActionsTests, AnUndoThatClearsRulesJoinsItsSentencesAsTheLanguageDoes) {
    const struct {
        ZuvaLanguage language;
        const char* toast;
    } cases[] = {
        {ZuvaLanguage::en, "Undid last edit. Filters and sort on columns it lacks (C) were cleared."},
        {ZuvaLanguage::ja,
         "最後の編集を元に戻しました。存在しなくなった列（C）のフィルターと並べ替えは解除されました。"},
        {ZuvaLanguage::zhHans, "已撤销上一次编辑。已清除已不存在的列（C）上的筛选和排序。"},
    };
    open(write("sales.csv", "city,amount\nIzmir,10\nAnkara,5\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.language)));
        model.setLanguage(c.language);
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addColumn})));
        model.perform(studioCommand::chooseFilterColumn(model.store().columnId(2)));
        model.perform(studioCommand::chooseFilterOperator(SheetFilterOperator::isEmpty));
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addFilterRule})));
        ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));
        EXPECT_EQ(model.toast().message(), c.toast);
    }
}

// A pivot still computing when an undo takes its column away runs again as the pivot now stands, not as it was
// asked for: its group column followed the undo.
TEST_F(SheetStudioDocumentActionsTests, APivotRunningWhenItsColumnIsUndoneRunsAsItNowStands) {
    open(write("sales.csv", "city,amount\nIzmir,10\nAnkara,5\nIzmir,7\n"));
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::addColumn})));
    model.perform(studioCommand::choosePivot(
        {model.store().columnId(2), model.store().columnId(1), SheetAggregateKind::sum, 20}));
    const QFuture<void> running = model.perform({SheetStudioCommandKind::computePivot});
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::undo})));
    ASSERT_TRUE(test::finish(running));
    ASSERT_TRUE(model.session().pivotResult);
    EXPECT_EQ(model.session().pivotResult->groupColumnName, "city");
    ASSERT_FALSE(model.session().pivotResult->entries.empty());
    EXPECT_EQ(model.session().pivotResult->entries.front().groupKey, "Izmir");
    EXPECT_EQ(model.session().pivotResult->entries.front().metricValue, 17);
}

// The newest request wins: the result of an open that a later open, blank sheet or paste took over is never
// shown, however late it arrives.
TEST_F(SheetStudioDocumentActionsTests, ASupersededOpenIsNeverShown) {
    std::string large = "id,name\n";
    for (int i = 0; i < 200000; ++i) large += std::to_string(i) + ",name " + std::to_string(i) + "\n";
    const auto big = write("big.csv", large);
    const auto small = write("cities.csv", "city,pop\nIzmir,4\n");
    platform->text = "a\tb\n1\t2\n";
    const struct {
        const char* name;
        std::function<QFuture<void>(SheetStudioViewModel&)> supersede;
        std::string shown;
    } cases[] = {
        {"a later open", [&](SheetStudioViewModel& m) { return m.perform(studioCommand::openFile(small)); },
         "cities.csv"},
        {"a blank sheet",
         [](SheetStudioViewModel& m) {
             m.perform({SheetStudioCommandKind::newBlankSheet});
             return QtFuture::makeReadyFuture();
         },
         "Untitled.csv"},
        {"a paste", [](SheetStudioViewModel& m) { return m.perform({SheetStudioCommandKind::pasteTable}); },
         "Clipboard.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetStudioViewModel fresh{assistant, platform};
        fresh.setLanguage(ZuvaLanguage::en);
        std::vector<std::string> titles;
        QObject::connect(&fresh, &SheetStudioViewModel::documentChanged,
                         [&] { titles.push_back(fresh.shown().metadata.title); });
        const QFuture<void> first = fresh.perform(studioCommand::openFile(big));
        const QFuture<void> second = c.supersede(fresh);
        ASSERT_TRUE(test::finish(first));
        ASSERT_TRUE(test::finish(second));
        EXPECT_EQ(fresh.shown().metadata.title, c.shown);
        EXPECT_EQ(std::count(titles.begin(), titles.end(), "big.csv"), 0);
        EXPECT_FALSE(fresh.openInFlight().isLoading());
        ASSERT_TRUE(fresh.toast().message());
        EXPECT_EQ(fresh.toast().message()->find("200000"), std::string::npos);
    }
}

// Work started on a document that is closed meanwhile brings nothing back.
TEST_F(SheetStudioDocumentActionsTests, WorkStartedOnAClosedDocumentIsDropped) {
    const struct {
        const char* name;
        std::function<QFuture<void>(SheetStudioViewModel&)> start;
    } cases[] = {
        {"pivot", [](SheetStudioViewModel& m) { return m.perform({SheetStudioCommandKind::computePivot}); }},
        {"profiles", [](SheetStudioViewModel& m) { return m.perform({SheetStudioCommandKind::profileColumns}); }},
        {"cleaning step", [](SheetStudioViewModel& m) { return m.perform({SheetStudioCommandKind::trimWhitespace}); }},
        {"regex replace",
         [](SheetStudioViewModel& m) {
             m.setRegexPattern("z");
             return m.perform({SheetStudioCommandKind::regexReplace});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetStudioViewModel fresh{assistant, platform};
        loadSheet(fresh, test::columnsOf({{"city", SheetColumnType::text}, {"n", SheetColumnType::integer}}),
                  test::rowsOf({{" Izmir ", "4"}, {"Bursa z", "5"}}));
        fresh.perform(studioCommand::choosePivot(
            {fresh.store().columnId(0), fresh.store().columnId(1), SheetAggregateKind::sum, 20}));
        const auto opened = fresh.toast().message();
        const QFuture<void> work = c.start(fresh);
        fresh.perform({SheetStudioCommandKind::closeSheet});
        ASSERT_TRUE(test::finish(work));
        EXPECT_FALSE(fresh.session().pivotResult);
        EXPECT_TRUE(fresh.session().columnProfiles.empty());
        EXPECT_FALSE(fresh.session().isProfiling);
        EXPECT_FALSE(fresh.isWorking());
        EXPECT_EQ(fresh.shown().totalRowCount, 0u);
        EXPECT_TRUE(fresh.shown().columns.empty());
        EXPECT_FALSE(fresh.store().canUndo());
        EXPECT_EQ(fresh.toast().message(), opened);
    }
}

}  // namespace
}  // namespace zuva
