/*
 * Tests the version and logs view, the row widgets it is made of and the dialog that the badge
 * button opens around it. Fixture writes four known log lines to disk where its logger looks for
 * them; a view built from it is then operated through its buttons, and the results are read from
 * the rows, the clipboard or the disk. ScopedReleaseLog does the same for the release history by
 * swapping the main bundle. The bundle, the opener handler and the clipboard are shared by the
 * whole process, so the tests restore the first two and overwrite the third before relying on it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit-ui/feedback/ZuvaVersionAndLogsView.h"
#include "kit-ui/feedback/ZuvaVersionBadgeButton.h"
#include "kit-ui/feedback/ZuvaVersionSheetParts.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/process/ZuvaOpener.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using L = ZuvaLanguage;

const ZuvaAppVersion version("1.0.0", "100");

// One line of each level, oldest first, as the logger writes them.
const char* const logLines[] = {
    R"j({"id":"L1","timestamp":"2026-03-14T09:26:50.100Z","level":"debug","category":"ui","message":"sidebar","version":"1.0.0","build":"100"})j",
    R"j({"id":"L2","timestamp":"2026-03-14T09:26:51.200Z","level":"info","category":"app","message":"started","version":"1.0.0","build":"100"})j",
    R"j({"id":"L3","timestamp":"2026-03-14T09:26:52.300Z","level":"warn","category":"export","message":"3 values kept as text","version":"1.0.0","build":"100"})j",
    R"j({"id":"L4","timestamp":"yesterday evening","level":"error","category":"network","message":"no answer","version":"1.0.0","build":"100"})j",
};

// Member order matters: the logger's path is built from folder, so folder comes first, and at the
// end the logger is released before the folder is. Views made here capture the fixture's address
// and must not outlive it.
struct Fixture {
    test::ScopedHome home;
    test::TemporaryFolder folder;
    std::shared_ptr<ZuvaAppLogger> logger = std::make_shared<ZuvaAppLogger>("ZuvaTable", folder / "logs");

    Fixture() {
        // An ofstream does not create missing directories, so the log folder has to exist before
        // the file is opened.
        std::filesystem::create_directories(folder / "logs");
        // Writes to the path the logger itself reports. The stream closes when the constructor
        // ends, so the lines are on disk before a view can read them.
        std::ofstream file(logger->currentLogFileURL());
        for (const char* line : logLines) file << line << '\n';
    }
    std::unique_ptr<ZuvaVersionAndLogsView> view(L language = L::en, bool closable = true,
                                                 std::vector<ZuvaReleaseLogRecord> fallback = {}) {
        std::function<void()> onClose;
        // Without this callback the view is built in its embedded form, which has no title and no
        // close button.
        if (closable) onClose = [this] { ++closes; };
        return std::make_unique<ZuvaVersionAndLogsView>("ZuvaTable", version, logger, ZuvaProductPalette::deepCyan,
                                                        language, std::move(fallback), onClose);
    }
    // Shared by the views of one fixture, so it adds up across them.
    int closes = 0;
};

// A bundle whose resources hold `lines` as release-log.jsonl, for the lifetime of the guard.
class ScopedReleaseLog {
public:
    // Keeps the current bundle before replacing it, so that guards used one after another each put
    // back what they found.
    explicit ScopedReleaseLog(const std::vector<std::string>& lines) : own_(ZuvaBundle::main()) {
        std::ofstream file(folder_ / "release-log.jsonl");
        for (const auto& line : lines) file << line << '\n';
        // Starts from a copy of the real bundle and changes the resources folder alone, leaving
        // its other fields as they were.
        ZuvaBundle bundle = own_;
        bundle.resourcesFolder = folder_.path();
        ZuvaBundle::setMain(bundle);
    }
    // Runs before the members are destroyed, so the old bundle is back in place before the folder
    // it was pointed at goes away.
    ~ScopedReleaseLog() { ZuvaBundle::setMain(own_); }

private:
    ZuvaBundle own_;
    test::TemporaryFolder folder_;
};

QAbstractButton* button(QWidget& root, const char* name) {
    auto* found = root.findChild<QAbstractButton*>(name);
    // Fatal assertions need a void function, so a missing button is reported here and null is
    // returned to the caller.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The level column of every log row, top to bottom.
std::vector<QString> shownLevels(QWidget& view) {
    // Relies on findChildren listing the rows in the order they were added. The cast to a
    // reference throws if a row is not a LogRow, so a wrong type cannot pass unnoticed.
    std::vector<QString> levels;
    for (QWidget* row : view.findChildren<QWidget*>("versionAndLogsView.logRow"))
        levels.push_back(dynamic_cast<ZuvaVersionSheetParts::LogRow&>(*row).levelText());
    return levels;
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

TEST(ZuvaVersionSheetPartsTests, TimeColumn) {
    // Takes up to eight characters after the first "T", or from the start when there is none:
    // "2026-03-14T09:26:53.589Z" gives "09:26:53". Characters are counted as seen, so eight
    // accented letters stay whole although each consists of two code points.
    const std::pair<std::string, std::string> cases[] = {
        {"2026-03-14T09:26:53.589Z", "09:26:53"},
        {"2026-03-14T09:26", "09:26"},
        {"yesterday evening", "yesterda"},  // no "T": the first 8
        {"", ""},
        {"Teeeeeeeee", "eeeeeeee"},
        {"09T" + repeated("e\u0301", 9), repeated("e\u0301", 8)},  // never inside a cluster
        {"xxTab\u0301cdefghij", "ab\u0301cdefgh"},  // the first "T"; a letter and its mark are one character
    };
    for (const auto& [timestamp, expected] : cases)
        EXPECT_EQ(ZuvaVersionSheetParts::logTimeText(timestamp), expected) << timestamp;
}

TEST(ZuvaVersionAndLogsViewTests, OpensOnAllAndWarnPlusHidesInfoAndDebugAtOnce) {
    Fixture fixture;
    auto view = fixture.view();
    EXPECT_EQ(view->selectedMinLevel(), ZuvaLogLevel::debug);
    EXPECT_TRUE(button(*view, "logLevel.debug")->isChecked());
    // The file runs from debug to error, and the rows show it reversed, with the newest line on
    // top.
    EXPECT_EQ(shownLevels(*view), (std::vector<QString>{"ERROR", "WARN", "INFO", "DEBUG"}));

    QTest::mouseClick(button(*view, "logLevel.warn"), Qt::LeftButton);
    EXPECT_EQ(view->selectedMinLevel(), ZuvaLogLevel::warn);
    EXPECT_EQ(shownLevels(*view), (std::vector<QString>{"ERROR", "WARN"}));
    QTest::mouseClick(button(*view, "logLevel.error"), Qt::LeftButton);
    EXPECT_EQ(shownLevels(*view), (std::vector<QString>{"ERROR"}));
    // The level buttons exclude one another: choosing error releases warn.
    EXPECT_FALSE(button(*view, "logLevel.warn")->isChecked());

    // The time column of a timestamp without "T".
    const auto rows = view->findChildren<QWidget*>("versionAndLogsView.logRow");
    // Fatal, because taking the front of an empty list below would be undefined.
    ASSERT_FALSE(rows.isEmpty());
    // The filter still stands at error, so the front row is the line whose timestamp reads
    // "yesterday evening".
    const auto& row = dynamic_cast<ZuvaVersionSheetParts::LogRow&>(*rows.front());
    EXPECT_EQ(row.timeText(), "yesterda");
    EXPECT_EQ(row.categoryText(), "[network]");
    EXPECT_EQ(row.message()->text(), "no answer");
    // Press, move and release imitate dragging over the message, which is how a user would select
    // its text.
    QTest::mousePress(row.message(), Qt::LeftButton, {}, QPoint(2, 4));
    QTest::mouseMove(row.message(), QPoint(row.message()->width() - 2, 4));
    QTest::mouseRelease(row.message(), Qt::LeftButton, {}, QPoint(row.message()->width() - 2, 4));
    EXPECT_TRUE(row.message()->textInteractionFlags() & Qt::TextSelectableByMouse) << "selectable once pressed";
}

TEST(ZuvaVersionAndLogsViewTests, RefreshReadsLinesWrittenSince) {
    Fixture fixture;
    auto view = fixture.view();
    fixture.logger->error("disk full", "export");
    // The view shows what it read when it was built, so the fifth line stays out until refresh is
    // clicked.
    EXPECT_EQ(shownLevels(*view).size(), 4u);
    QTest::mouseClick(button(*view, "versionAndLogsView.refresh"), Qt::LeftButton);
    EXPECT_EQ(shownLevels(*view).front(), "ERROR");
    EXPECT_EQ(shownLevels(*view).size(), 5u);
}

TEST(ZuvaVersionAndLogsViewTests, CopyPutsTheFilteredExportOnTheClipboard) {
    Fixture fixture;
    auto view = fixture.view(L::tr);
    QAbstractButton* copy = button(*view, "versionAndLogsView.copy");
    EXPECT_EQ(copy->text(), "Kopyala");
    QTest::mouseClick(button(*view, "logLevel.warn"), Qt::LeftButton);
    // Puts a known text on the clipboard first, so the next check can pass only if the copy
    // replaced it.
    QApplication::clipboard()->setText("left over");
    QTest::mouseClick(copy, Qt::LeftButton);
    // The export follows the filter, so info and debug are missing, but it runs oldest first,
    // opposite to the rows on screen. Lines are joined by a line break, with none after the last.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "[2026-03-14T09:26:52.300Z] [WARN] [v1.0.0#100] [export] 3 values kept "
              "as text\n[yesterday evening] [ERROR] [v1.0.0#100] [network] no answer");
    EXPECT_EQ(copy->text(), "Kopyalandı");
    EXPECT_TRUE(view->copiedToast());

    // Cleared, the log is empty at once, and a copy still replaces the clipboard, with nothing.
    QTest::mouseClick(button(*view, "versionAndLogsView.clear"), Qt::LeftButton);
    EXPECT_TRUE(shownLevels(*view).empty());
    EXPECT_NE(view->findChild<QLabel*>("versionAndLogsView.logsEmpty"), nullptr);
    // Clearing removes the file itself and not just the rows in the view.
    EXPECT_FALSE(std::filesystem::exists(fixture.logger->currentLogFileURL()));
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "");
    EXPECT_EQ(copy->text(), "Kopyalandı");
}

TEST(ZuvaVersionAndLogsViewTests, FolderOpensTheLogFolder) {
    Fixture fixture;
    std::vector<std::string> opened;
    // The handler is global and refers to a local vector, so it has to be reset before this test
    // returns; that happens right after the click. Returning true reports the URL as opened.
    ZuvaOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto view = fixture.view();
    QTest::mouseClick(button(*view, "versionAndLogsView.folder"), Qt::LeftButton);
    ZuvaOpener::setHandler({});
    // Exactly one open is expected, and it names the folder rather than the log file in it.
    EXPECT_EQ(opened, std::vector<std::string>{fixture.logger->logDirectoryURL().string()});
}

TEST(ZuvaVersionAndLogsViewTests, ReleaseHistoryFromTheProgramsResources) {
    Fixture fixture;
    const std::string table =
        R"j({"timestamp":"2026-12-12T19:00:00Z","app":"ZUVATABLE","toVersion":"1.1.0","toBuild":110,"bumpKind":"minor","section":"Added","summary":"","details":["Pivot charts"]})j";
    const std::string other =
        R"j({"timestamp":"2026-12-01T10:00:00Z","app":"ZuvaSeeker","toVersion":"3.0.0","toBuild":300,"summary":"Seeker"})j";
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        bool expectRow;
    };
    // The first case mixes both records and expects one row: "ZUVATABLE" matches ZuvaTable despite
    // its case, and the ZuvaSeeker record is left out.
    const Case cases[] = {
        {"this app, other case, no summary", {other, table}, true},
        {"records of other apps only", {other}, false},
        {"no release log", {}, false},
    };
    for (const auto& c : cases) {
        // Set up before the view, which is then built under the replaced bundle and destroyed
        // before the bundle is put back.
        ScopedReleaseLog releaseLog(c.lines);
        auto view = fixture.view(L::en);
        const auto rows = view->findChildren<QWidget*>("versionAndLogsView.releaseRow");
        EXPECT_EQ(rows.size(), c.expectRow ? 1 : 0) << c.name;
        auto* empty = view->findChild<QLabel*>("versionAndLogsView.releaseEmpty");
        EXPECT_EQ(empty != nullptr, !c.expectRow) << c.name;
        if (empty) {
            EXPECT_EQ(empty->text(), "No release log records found for this build.");
        }
        if (rows.isEmpty()) continue;
        std::vector<QString> texts;
        for (QLabel* label : rows.front()->findChildren<QLabel*>()) texts.push_back(label->text());
        // Traces the record to its labels: toVersion gives "v1.1.0", build 110 with "minor" and
        // "Added" gives the middle text, the timestamp is cut to its date, and the one detail gets
        // a bullet.
        EXPECT_EQ(texts, (std::vector<QString>{"v1.1.0", "Build 110 · minor/Added", "2026-12-12", "• Pivot charts"}))
            << "no summary line for an empty summary";
    }
    // An empty release log leaves the caller's fallback record as the only source for the row
    // expected below.
    ScopedReleaseLog none({});
    ZuvaReleaseLogRecord fallback;
    fallback.app = "ZuvaTable";
    fallback.timestamp = "2026-01-02T03:04:05Z";
    fallback.summary = "From the caller";
    auto view = fixture.view(L::en, true, {fallback});
    EXPECT_EQ(view->findChildren<QWidget*>("versionAndLogsView.releaseRow").size(), 1);
}

TEST(ZuvaVersionAndLogsViewTests, HeaderCloseAndEscapeOnlyWithACloseAction) {
    Fixture fixture;
    auto closable = fixture.view();
    EXPECT_NE(closable->findChild<QLabel*>("versionAndLogsView.title"), nullptr);
    EXPECT_NE(closable->findChild<ZuvaGroundBackground*>(), nullptr);
    QTest::mouseClick(button(*closable, "versionAndLogsView.close"), Qt::LeftButton);
    EXPECT_EQ(fixture.closes, 1);

    // Without a close action the view is meant to sit inside another window, so title, close
    // button and background are not created at all.
    auto embedded = fixture.view(L::en, false);
    EXPECT_EQ(embedded->findChild<QLabel*>("versionAndLogsView.title"), nullptr);
    EXPECT_EQ(embedded->findChild<QAbstractButton*>("versionAndLogsView.close"), nullptr);
    EXPECT_EQ(embedded->findChild<ZuvaGroundBackground*>(), nullptr);
    EXPECT_NE(embedded->findChild<QAbstractButton*>("versionAndLogsView.copy"), nullptr) << "the cards stand alone";
}

TEST(ZuvaVersionBadgeButtonTests, SheetIsOneFreshDialogPerOpening) {
    Fixture fixture;
    QWidget window;
    // The window is the parent and deletes the button, so the raw pointer is valid until the
    // window goes out of scope.
    auto* badgeButton = new ZuvaVersionBadgeButton("ZuvaTable", version, fixture.logger, ZuvaProductPalette::deepCyan,
                                                   L::en, false, true, &window);
    window.show();
    QAbstractButton* badge = button(*badgeButton, "versionBadgeButton.badge");
    QTest::mouseClick(badge, Qt::LeftButton);
    // A QPointer turns null when the dialog is destroyed, which lets the test wait for the
    // deletion without touching a dead object.
    QPointer<QDialog> sheet = badgeButton->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->objectName(), "versionBadgeButton.sheet");
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_GE(sheet->minimumWidth(), 720);
    EXPECT_GE(sheet->minimumHeight(), 560);
    QTest::mouseClick(badge, Qt::LeftButton);
    // A second click while the sheet is open must keep the same dialog, not stack another one on
    // top.
    EXPECT_EQ(badgeButton->sheet(), sheet);
    EXPECT_EQ(window.findChildren<QDialog*>().size(), 1);

    auto* view = sheet->findChild<ZuvaVersionAndLogsView*>();
    ASSERT_NE(view, nullptr);
    // Changes the filter and the copy button's label before closing, so that leftovers would show
    // up in the next opening.
    QTest::mouseClick(button(*view, "logLevel.warn"), Qt::LeftButton);
    QTest::mouseClick(button(*view, "versionAndLogsView.copy"), Qt::LeftButton);
    QTest::keyClick(view->findChild<QAbstractButton*>("versionAndLogsView.copy"), Qt::Key_Escape);
    // The dialog goes away through the event loop, so events are pumped until the pointer clears.
    EXPECT_TRUE(test::processEventsUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(badgeButton->sheet(), nullptr);

    QTest::mouseClick(badge, Qt::LeftButton);
    ASSERT_NE(badgeButton->sheet(), nullptr);
    auto* fresh = badgeButton->sheet()->findChild<ZuvaVersionAndLogsView*>();
    // The filter is back at debug and the copy button reads "Copy" again, which shows that the
    // view was rebuilt and not reused.
    EXPECT_EQ(fresh->selectedMinLevel(), ZuvaLogLevel::debug);
    EXPECT_EQ(button(*fresh, "versionAndLogsView.copy")->text(), "Copy");
    // The first sheet was closed with Escape; this one uses the view's own close button, and both
    // must end with no sheet left.
    QTest::mouseClick(button(*fresh, "versionAndLogsView.close"), Qt::LeftButton);
    EXPECT_TRUE(test::processEventsUntil([&] { return badgeButton->sheet() == nullptr; }));
}

}  // namespace
}  // namespace zuva
