/*
 * Builds the sidebar on a live studio model and compares what its named child widgets show with
 * the model's state. Data comes in either by opening a fixture file or by loading a small payload
 * straight into the store; a direct store change is followed by test::syncFromStore, which brings
 * it to the shown state before anything is read. Clicks run the other way, from a sidebar widget
 * into the model, and where the effect arrives later the test spins until the shown state has
 * followed. The last test uses no widget: it calls the text functions directly under changing
 * default locales and puts the first one back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/sidebar/SheetSidebarColumnList.h"
#include "app/ui/sidebar/SheetSidebarText.h"
#include "app/ui/sidebar/SheetSidebarView.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaLanguageMenuButton.h"
#include "kit/format/ZuvaByteFormatter.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using test::part;

class SheetSidebarViewTests : public ::testing::Test {
protected:
    // Tries the widget kinds in turn, so a test can ask for a text without knowing which kind
    // carries it. The last lookup is used without a null check: the name must belong to one of the
    // three kinds.
    QString text(const char* name) const {
        if (auto* label = part<QLabel>(sidebar, name)) return label->text();
        if (auto* button = part<QAbstractButton>(sidebar, name)) return button->text();
        return part<SheetElidedLabel>(sidebar, name)->text();
    }
    // isVisibleTo asks whether the part would be seen if the sidebar were, so it also answers in
    // tests that never call show().
    bool shown(const char* name) const { return part(sidebar, name)->isVisibleTo(&sidebar); }
    SheetSidebarColumnList& columnList() const { return *part<SheetSidebarColumnList>(sidebar, "sidebar.columnList"); }
    // The tests compare the whole vector, so the order in which findChildren returns the buttons
    // counts as well as their names.
    std::vector<QString> sheetButtons() const {
        std::vector<QString> names;
        for (auto* button : sidebar.findChildren<ZuvaGlassButton*>("sidebar.sheetButton"))
            if (button->isVisibleTo(&sidebar)) names.push_back(button->text());
        return names;
    }
    // Returns null when no button has that name. isHidden looks at the button's own state and not
    // at its parents', so this can still find a button inside a hidden section, which
    // sheetButtons() leaves out.
    ZuvaGlassButton* sheetButton(const QString& name) const {
        for (auto* button : sidebar.findChildren<ZuvaGlassButton*>("sidebar.sheetButton"))
            if (button->text() == name && !button->isHidden()) return button;
        return nullptr;
    }
    // Two columns and one row are enough content for a document; only the metadata matters to the
    // callers. As no file is read, it can hold values that a real file would hardly give, such as
    // a negative size.
    void loadMetadata(const SheetDocumentMetadata& metadata) {
        LoadedSheetPayload payload;
        payload.columns = test::textColumns({"a", "b"});
        payload.rows = test::rowsOf({{"1", "2"}});
        payload.metadata = metadata;
        test::storeOf(model).load(std::move(payload));
        test::syncFromStore(model);
    }

    // Members are built in this order and destroyed in reverse: the fixture has to exist before
    // model can refer into it, and the sidebar, built last, is gone before the model it was given.
    test::StudioFixture fixture;
    SheetStudioViewModel& model = fixture.model;
    SheetSidebarView sidebar{model};
};

// An equal minimum and maximum pin the width, so no surrounding layout can stretch or squeeze the
// sidebar.
TEST_F(SheetSidebarViewTests, IsExactly246Wide) {
    EXPECT_EQ(sidebar.minimumWidth(), 246);
    EXPECT_EQ(sidebar.maximumWidth(), 246);
}

TEST_F(SheetSidebarViewTests, DocumentCardShowsTitleSourceDirtyMarkAndClose) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    EXPECT_EQ(text("sidebar.title"), "sales.csv");
    // The card has room for the file name alone; the tooltip gives the full path.
    EXPECT_EQ(part(sidebar, "sidebar.title")->toolTip(),
              QString::fromStdString(test::studioFixture("sales.csv").string()));
    EXPECT_FALSE(shown("sidebar.dirtyMark"));
    EXPECT_EQ(text("sidebar.rowCounts"), "6 / 6");
    // U+2066 and U+2069 are a left-to-right isolate around the shortcut, which keeps its keys in
    // order inside right-to-left text. They are part of the string and have to be matched too.
    EXPECT_EQ(part(sidebar, "sidebar.close")->toolTip(), "Close Active Sheet (\u2066Ctrl+Shift+W\u2069)");

    ASSERT_TRUE(test::finish(
        model.perform({SheetStudioCommandKind::trimWhitespace})));  // a cleaning step marks the document edited
    ASSERT_TRUE(model.shown().metadata.isDirty);
    EXPECT_TRUE(shown("sidebar.dirtyMark"));
    EXPECT_EQ(part(sidebar, "sidebar.dirtyMark")->toolTip(), "Unsaved edits");

    // Without a source file the title is its own tooltip.
    model.perform({SheetStudioCommandKind::newBlankSheet});
    // The future of newBlankSheet is not waited for, unlike that of trimWhitespace above: the
    // check relies on the blank sheet being shown by now.
    EXPECT_EQ(part(sidebar, "sidebar.title")->toolTip(), QString::fromStdString(model.shown().metadata.title));

    test::click(part<QAbstractButton>(sidebar, "sidebar.close"));
    EXPECT_TRUE(model.shown().columns.empty());
}

TEST_F(SheetSidebarViewTests, LongTitleKeepsItsStartAndExtension) {
    SheetDocumentMetadata metadata;
    metadata.title = "quarterly-revenue-by-region-and-product-line-2024-final-reviewed.csv";
    loadMetadata(metadata);
    // The label can only decide what to cut once it has a width, so the sidebar is sized and shown
    // first. The title's 68 characters do not fit into 246 pixels.
    sidebar.resize(SheetSidebarView::width, 600);
    sidebar.show();
    const QString shown = part<SheetElidedLabel>(sidebar, "sidebar.title")->shownText();
    // Where exactly the cut falls depends on the font, so only the first seven letters, the
    // extension and the ellipsis between them are fixed.
    EXPECT_TRUE(shown.startsWith("quarter")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(".csv")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

// One sheet leaves nothing to choose, so a single name has to give the same empty section as no
// name at all.
TEST_F(SheetSidebarViewTests, SheetsSectionNeedsTwoNamesAndHighlightsTheActiveOne) {
    const struct {
        std::vector<std::string> names;
        std::optional<std::string> active;
        std::vector<QString> buttons;
    } cases[] = {
        {{}, std::nullopt, {}},
        {{"only"}, "only", {}},
        {{"Data", "Notes", "Summary"}, "Notes", {"Data", "Notes", "Summary"}},
        {{"a", "b"}, std::nullopt, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SheetDocumentMetadata metadata;
        metadata.title = "book.xlsx";
        metadata.availableSheetNames = c.names;
        metadata.activeSheetName = c.active;
        loadMetadata(metadata);
        // Gives posted events a turn after the load, so that buttons are not counted while an
        // update for the new names is still queued.
        QCoreApplication::processEvents();
        EXPECT_EQ(sheetButtons(), c.buttons) << c.names.size();
        // The section's visibility follows the expected buttons, not the names: {"only"} has one
        // name but no buttons, so the section must be hidden.
        EXPECT_EQ(shown("sidebar.sheets"), !c.buttons.empty()) << c.names.size();
        // Without an active name the right side is false for both "a" and "b", so neither may be
        // highlighted. With "Notes" active, "Data" and "Summary" give false and "Notes" gives
        // true.
        for (const auto& name : c.buttons)
            EXPECT_EQ(sheetButton(name)->isActive(), c.active && QString::fromStdString(*c.active) == name);
    }
}

TEST_F(SheetSidebarViewTests, SheetButtonReloadsThatSheetIncludingTheActiveOne) {
    ASSERT_TRUE(fixture.open("workbook.xlsx"));
    ASSERT_EQ(sheetButtons(), (std::vector<QString>{"Sales", "Regions"}));
    EXPECT_TRUE(sheetButton("Sales")->isActive());

    test::click(sheetButton("Regions"));
    // The name tells that the other sheet is shown, the in-flight state that the open has ended.
    // Waiting for both keeps the next click from falling into a load that is still running.
    ASSERT_TRUE(test::spinUntil(
        [&] { return model.shown().metadata.activeSheetName == "Regions" && !model.openInFlight().isLoading(); }));
    // The first column shows that the sheet's content was exchanged and not just its name.
    EXPECT_EQ(model.shown().columns.front().name, "region");
    EXPECT_EQ(model.shown().metadata.encoding, SheetEncodingKind::utf8);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheetButton("Regions")->isActive());

    // The active sheet reloads as well: the edited sheet comes back clean.
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::trimWhitespace})));
    ASSERT_TRUE(model.shown().metadata.isDirty);
    test::click(sheetButton("Regions"));
    // The sheet name is the same before and after this reload, so a wait for the name would end at
    // once. The dirty flag is what changes, and its fall shows that the sheet was read again.
    ASSERT_TRUE(test::spinUntil([&] { return !model.shown().metadata.isDirty && !model.openInFlight().isLoading(); }));
    EXPECT_EQ(model.shown().metadata.activeSheetName, "Regions");
}

TEST_F(SheetSidebarViewTests, ClearSortRemovesTheSortFromEitherDirection) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    // Clearing has to bring back this order, not just drop the sort mark and leave the rows as
    // they were last sorted.
    const auto unsorted = test::visibleRows(model);
    EXPECT_FALSE(shown("sidebar.clearSort"));
    // The number is how often the column is toggled from unsorted: one toggle gives ascending, two
    // give descending. Each round starts unsorted because the one before ended with a clear.
    for (const int toggles : {1, 2}) {  // ascending, descending
        for (int i = 0; i < toggles; ++i) test::storeOf(model).toggleSort(model.store().columnId(1));
        test::syncFromStore(model);
        ASSERT_TRUE(model.shown().sortSpec);
        EXPECT_EQ(model.shown().sortSpec->ascending, toggles == 1);
        EXPECT_TRUE(shown("sidebar.clearSort"));
        EXPECT_EQ(text("sidebar.clearSort"), "Clear Sort");

        test::click(part<QAbstractButton>(sidebar, "sidebar.clearSort"));
        // The click reaches the shown state later, hence the spin. The store is checked separately
        // below, since the sort must be gone there too.
        ASSERT_TRUE(test::spinUntil([&] { return !model.shown().sortSpec; }));
        EXPECT_FALSE(model.store().sortSpec());
        EXPECT_EQ(test::visibleRows(model), unsorted);
        EXPECT_FALSE(shown("sidebar.clearSort"));
        // sortAscending is an optional, and this tests whether it holds a value: a column still
        // marked as descending, an optional holding false, would fail here.
        EXPECT_FALSE(columnList().rowState(1).sortAscending);
    }
}

// Nothing clears the sort between the two rounds, so the second toggle of the same column turns
// ascending into descending.
TEST_F(SheetSidebarViewTests, OnlyTheSortedColumnCarriesAnArrow) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    for (const bool ascending : {true, false}) {
        test::storeOf(model).toggleSort(model.store().columnId(2));
        test::syncFromStore(model);
        for (int row = 0; row < 5; ++row) {
            const auto state = columnList().rowState(row);
            // has_value() says whether the row has an arrow at all, the value inside says which
            // way it points; only row 2 may have one.
            EXPECT_EQ(state.sortAscending.has_value(), row == 2) << row;
            if (row == 2) {
                EXPECT_EQ(*state.sortAscending, ascending);
            }
        }
    }
}

// In a right-to-left sidebar the selected column's name sits beside its badge at the right, whatever the
// application's own direction: the left half of the row holds no text.
TEST_F(SheetSidebarViewTests, ColumnNamesLeadFromTheRightInRightToLeft) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    // With the application left to right, the mirrored round can only pass if the list follows the
    // sidebar's own direction.
    ASSERT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        sidebar.setLayoutDirection(direction);
        sidebar.resize(246, 600);
        sidebar.show();
        QCoreApplication::processEvents();
        // On black, bright text stands out: a pixel counts as text only when red and green are
        // both above 200, so whatever is darker in either channel is left out of the count.
        const QImage image = test::renderWidget(columnList(), Qt::black);
        const QRect first = columnList().visualRect(columnList().model()->index(0, 0));
        int leftText = 0, rightText = 0;
        // The conditional picks the counter to raise. In an image 200 pixels wide, x from 0 to 99
        // counts as left and from 100 as right.
        for (int y = first.top(); y <= first.bottom(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor pixel = image.pixelColor(x, y); pixel.red() > 200 && pixel.green() > 200)
                    ++(x < image.width() / 2 ? leftText : rightText);
        if (direction == Qt::RightToLeft) {
            EXPECT_EQ(leftText, 0);
            EXPECT_GT(rightText, 0);
        } else {
            EXPECT_GT(leftText, 0);
            EXPECT_EQ(rightText, 0);
        }
    }
}

TEST_F(SheetSidebarViewTests, RowClickChangesOnlyTheSelectionAndStatistics) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    // A sort is set before the click so that a row click which also toggled or dropped it would
    // show up in the comparisons below.
    test::storeOf(model).toggleSort(model.store().columnId(0));
    test::syncFromStore(model);
    // rowRect and the mouse event need real geometry, so the list is laid out first.
    sidebar.resize(SheetSidebarView::width, 700);
    sidebar.show();
    QCoreApplication::processEvents();
    const auto rows = test::visibleRows(model);
    const auto sort = model.shown().sortSpec;
    const auto before = model.session().quickStats.text();
    const auto revision = model.shown().revision;

    auto& list = columnList();
    // Item views take mouse events on their viewport, so the click is sent there and not to the
    // list itself.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.rowRect(1).center());
    EXPECT_EQ(model.session().selectedColumn, model.store().columnId(1));
    EXPECT_TRUE(list.rowState(1).selected);
    EXPECT_FALSE(list.rowState(0).selected);
    EXPECT_NE(model.session().quickStats.text(), before);
    EXPECT_EQ(model.shown().sortSpec, sort);
    EXPECT_EQ(test::visibleRows(model), rows);
    // An unchanged revision means that selecting a column did not count as a new state of the
    // document.
    EXPECT_EQ(model.shown().revision, revision);
    EXPECT_EQ(model.workspaceMode(), SheetWorkspaceMode::grid);
}

TEST_F(SheetSidebarViewTests, SearchKeystrokeUpdatesCountsWithoutRebuildingColumns) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    // A reset of the list's model is how a rebuild of the columns would show. The spy starts after
    // the open, so the columns' first fill is not counted.
    QSignalSpy resets(columnList().model(), &QAbstractItemModel::modelReset);
    test::storeOf(model).setSearchQuery("an");
    test::syncFromStore(model);
    EXPECT_EQ(text("sidebar.rowCounts"), QString("%1 / 6").arg(model.shown().visibleRowCount));
    // If "an" matched all six rows, the counts would look the same as without a search and the
    // test would prove nothing.
    EXPECT_LT(model.shown().visibleRowCount, 6u);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(text("sidebar.columnsHeader"), "COLUMNS (5)");
}

TEST_F(SheetSidebarViewTests, RowCountsFollowTheLanguageWithoutAnotherChange) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    test::storeOf(model).setSearchQuery("an");
    test::syncFromStore(model);
    const std::size_t visible = model.shown().visibleRowCount;
    ASSERT_LT(visible, 6u);
    const QString counts = QString("%1 / 6").arg(visible);
    // The visible count reads first in a right-to-left language too, and the isolate goes with it.
    const struct {
        ZuvaLanguage language;
        QString expected;
    } cases[] = {
        {ZuvaLanguage::ar, QChar(0x2066) + counts + QChar(0x2069)},
        {ZuvaLanguage::en, counts},
    };
    for (const auto& c : cases) {
        // No store change or sync comes with this, so the label has to be rewritten by the
        // language change alone. English comes second to show that the isolate is taken off again.
        model.setLanguage(c.language);
        EXPECT_EQ(text("sidebar.rowCounts"), c.expected) << static_cast<int>(c.language);
    }
}

TEST_F(SheetSidebarViewTests, FactsCardShowsSizeLoadEncodingAndDelimiter) {
    const struct {
        std::int64_t bytes;
        double ms;
        SheetEncodingKind encoding;
        SheetDelimiterKind delimiter;
        std::string size, load, encodingText, en, tr;
    } cases[] = {
        {0, 0, SheetEncodingKind::utf8, SheetDelimiterKind::comma, "\u2014", "\u2014", "UTF-8", "Comma (,)",
         "Virgül (,)"},
        {1536, 12.6, SheetEncodingKind::windows1254, SheetDelimiterKind::semicolon, ZuvaByteFormatter::format(1536),
         "13 ms", "Win-1254 (TR)", "Semicolon (;)", "Noktalı Virgül (;)"},
        {1, 0.4, SheetEncodingKind::utf16LE, SheetDelimiterKind::tab, ZuvaByteFormatter::format(1), "0 ms", "UTF-16 LE",
         "Tab (\\t)", "Sekme (\\t)"},
        {-5, -1, SheetEncodingKind::isoLatin5, SheetDelimiterKind::pipe, "\u2014", "\u2014", "ISO-8859-9", "Pipe (|)",
         "Dikey Çizgi (|)"},
    };
    for (const auto& c : cases) {
        SheetDocumentMetadata metadata;
        metadata.title = "facts.csv";
        metadata.fileSizeBytes = c.bytes;
        metadata.loadDurationMs = c.ms;
        metadata.encoding = c.encoding;
        metadata.delimiter = c.delimiter;
        loadMetadata(metadata);
        for (const ZuvaLanguage language : {ZuvaLanguage::en, ZuvaLanguage::tr}) {
            model.setLanguage(language);
            EXPECT_EQ(text("sidebar.factSize").toStdString(), c.size) << c.bytes;
            EXPECT_EQ(text("sidebar.factLoad").toStdString(), c.load) << c.ms;
            // There is one expected encoding text for both languages, while the delimiter's is
            // chosen by language.
            EXPECT_EQ(text("sidebar.factEncoding").toStdString(), c.encodingText);
            EXPECT_EQ(text("sidebar.factDelimiter").toStdString(), language == ZuvaLanguage::en ? c.en : c.tr);
        }
        model.setLanguage(ZuvaLanguage::en);
    }
}

TEST_F(SheetSidebarViewTests, LanguageMenuRelabelsEverythingButTheEncoding) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    // The sort and the trim bring out the clear button and the dirty mark, so that their texts are
    // checked while they are in use.
    test::storeOf(model).toggleSort(model.store().columnId(0));
    test::syncFromStore(model);
    ASSERT_TRUE(test::finish(model.perform({SheetStudioCommandKind::trimWhitespace})));
    auto* language = part<ZuvaLanguageMenuButton>(sidebar, "sidebar.language");
    // The menu is filled by hand because the test never opens it; without its actions there would
    // be no language.tr to trigger.
    language->rebuildMenu();
    QAction* turkish = language->menu()->findChild<QAction*>("language.tr");
    ASSERT_NE(turkish, nullptr);
    turkish->trigger();

    // The choice has to arrive in the model, in the process-wide current language and in the
    // button that offered it.
    EXPECT_EQ(model.language(), ZuvaLanguage::tr);
    EXPECT_EQ(ZuvaLanguages::current(), ZuvaLanguage::tr);
    EXPECT_EQ(language->language(), ZuvaLanguage::tr);
    EXPECT_EQ(text("sidebar.columnsHeader"), "SÜTUNLAR (5)");
    EXPECT_EQ(text("sidebar.clearSort"), "Sıralama Sıfırla");
    EXPECT_EQ(part(sidebar, "sidebar.dirtyMark")->toolTip(), "Kaydedilmemiş değişiklikler");
    EXPECT_EQ(part(sidebar, "sidebar.close")->toolTip(), "Aktif Tabloyu Kapat (\u2066Ctrl+Shift+W\u2069)");
    EXPECT_EQ(text("sidebar.factDelimiter"), "Virgül (,)");
    EXPECT_EQ(text("sidebar.factEncoding"), "UTF-8");
    std::vector<QString> labels;
    // The captions are looked for among the texts of all labels in the sidebar, so the test does
    // not depend on where each one sits.
    for (auto* label : sidebar.findChildren<QLabel*>()) labels.push_back(label->text());
    for (const char* caption : {"Boyut", "Yükleme", "Kodlama", "Ayırıcı"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), QString::fromUtf8(caption)), labels.end()) << caption;
}

TEST(SheetSidebarTextTests, RowCountsGroupWithTheLocaleAndTheColumnCountNever) {
    // A default-constructed QLocale is a copy of the current default, kept here to be set again at
    // the end.
    const QLocale saved;
    const struct {
        const char* locale;
        ZuvaLanguage language;
        std::size_t visible, total;
        const char* expected;
    } cases[] = {
        {"en_US", ZuvaLanguage::en, 1250, 48000, "1,250 / 48,000"},
        {"tr_TR", ZuvaLanguage::tr, 1234, 5000, "1.234 / 5.000"},
        {"en_US", ZuvaLanguage::en, 7, 7, "7 / 7"},
        // Latin digits, and one left-to-right isolate so the visible count still reads first.
        {"ar_EG", ZuvaLanguage::ar, 24000, 48000,
         "\u2066"
         "24,000 / 48,000\u2069"},
    };
    for (const auto& c : cases) {
        // The grouping sign comes from the default locale: 1250 reads "1,250" under en_US, while
        // 1234 reads "1.234" under tr_TR.
        QLocale::setDefault(QLocale(c.locale));
        EXPECT_EQ(SheetSidebarText::rowCounts(c.visible, c.total, c.language), QString::fromUtf8(c.expected))
            << c.locale;
    }
    // en_US would group 2000 as "2,000", so the plain digits show that the column count bypasses
    // the locale.
    QLocale::setDefault(QLocale("en_US"));
    EXPECT_EQ(SheetSidebarText::columnsHeader(2000, ZuvaLanguage::en), "COLUMNS (2000)");
    EXPECT_EQ(SheetSidebarText::columnsHeader(2000, ZuvaLanguage::tr), "SÜTUNLAR (2000)");
    // The default locale belongs to the whole process, so later tests would inherit the last one
    // set here.
    QLocale::setDefault(saved);
}

}  // namespace
}  // namespace zuva
