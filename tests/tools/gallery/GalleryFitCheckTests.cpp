#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "GalleryFitCheck.h"
#include "GalleryRenderer.h"
#include "GalleryState.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "kit-ui/toolkit/ZuvaGlassCheckBox.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using gallery::FitFault;
using gallery::GalleryBackground;
using gallery::GalleryContext;
using gallery::GalleryScene;
using gallery::GalleryState;

const QString longText = QStringLiteral("Geschwindigkeitsbegrenzungsüberschreitung");
const QString sentence = QStringLiteral("Ein Satz aus vielen kurzen Wörtern, der in einer Spalte umbrechen muss");

// A shown 400 × 200 host holding what `fill` puts in it at the geometry it gives.
struct Scene {
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QMenu* menu = nullptr;
    QPoint menuAt;
};

struct FitCase {
    const char* name;
    std::function<void(Scene&)> fill;
    std::optional<QString> reported;       // the one text reported, if any
    const char* reportedWidget = nullptr;  // its widget's object name, where the case names it
};

QLabel* placedLabel(QWidget* parent, QRect geometry, bool wrap = false) {
    auto* label = new QLabel(longText, parent);
    label->setWordWrap(wrap);
    label->setGeometry(geometry);
    return label;
}

void openMenu(Scene& scene, QPoint at) {
    scene.menu = new QMenu(scene.root.get());
    scene.menu->addAction(longText);
    scene.menu->resize(scene.menu->sizeHint());
    scene.menuAt = at;
}

int textWidth(const QWidget& widget) {
    return widget.fontMetrics().horizontalAdvance(longText);
}

// A part that asks for at least `width` pixels (a hint the layout may squeeze, unlike a set minimum size).
class Part : public QWidget {
public:
    explicit Part(int width) : width_(width) {}
    QSize minimumSizeHint() const override { return {width_, 20}; }
    QSize sizeHint() const override { return minimumSizeHint(); }

private:
    int width_;
};

// A row "row" of three parts of at least `partWidth`, in a column as wide as the 400-px window.
void placedRow(Scene& scene, int partWidth) {
    auto* column = new QWidget(scene.root.get());
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("row"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    for (int part = 0; part < 3; ++part) {
        rowLayout->addWidget(new Part(partWidth));
    }
    columnLayout->addWidget(row);
    column->setGeometry(0, 0, 400, 60);
}

// A right-to-left numeric summary wrapped in a 284-px label, drawn by `style` (the application's when null): Fusion's
// right-to-left painter breaks its lines otherwise than the left-to-right measure and runs its first line out of the
// label by a glyph.
const QString rightToLeftSummary = QStringLiteral("الأدنى 310.00 · الوسيط 1050.12 · المتوسط 1090.19 · الأقصى 2250.75");

void placedRightToLeftSummary(Scene& scene, QStyle* style) {
    auto* label = new QLabel(rightToLeftSummary, scene.root.get());
    if (style) {
        style->setParent(label);
        label->setStyle(style);
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(10);
    label->setFont(font);
    label->setLayoutDirection(Qt::RightToLeft);
    label->setWordWrap(true);
    label->setGeometry(0, 0, 284, label->heightForWidth(284));
}

const FitCase fitCases[] = {
    {"label-at-its-size", [](Scene& s) { placedLabel(s.root.get(), {})->adjustSize(); }, std::nullopt},
    {"label-narrower-than-its-text",
     [](Scene& s) {
         auto* label = placedLabel(s.root.get(), {});
         label->setGeometry(0, 0, textWidth(*label) / 2, label->sizeHint().height());
     },
     longText},
    {"label-lower-than-its-text",
     [](Scene& s) {
         auto* label = placedLabel(s.root.get(), {});
         label->setGeometry(0, 0, 290, label->sizeHint().height() / 2);
     },
     longText},
    {"wrapped-label-lower-than-its-lines",
     [](Scene& s) {
         auto* label = new QLabel(sentence, s.root.get());
         label->setWordWrap(true);
         label->setGeometry(0, 0, 120, label->fontMetrics().height() + 4);
     },
     sentence},
    {"wrapped-label-with-a-word-wider-than-it",
     [](Scene& s) {
         auto* label = placedLabel(s.root.get(), {}, true);
         label->setGeometry(0, 0, textWidth(*label) / 2, 150);
     },
     longText},
    {"right-to-left-wrapped-label-drawn-past-its-edge",
     [](Scene& s) { placedRightToLeftSummary(s, QStyleFactory::create(QStringLiteral("Fusion"))); },
     rightToLeftSummary},
    {"right-to-left-wrapped-label-drawn-as-measured", [](Scene& s) { placedRightToLeftSummary(s, nullptr); },
     std::nullopt},
    {"wrapped-label-with-room",
     [](Scene& s) {
         auto* label = placedLabel(s.root.get(), {}, true);
         label->setGeometry(0, 0, 290, 150);
     },
     std::nullopt},
    {"button-narrower-than-its-text",
     [](Scene& s) {
         auto* button = new QPushButton(longText, s.root.get());
         button->setGeometry(0, 0, button->sizeHint().width() - 20, button->sizeHint().height());
     },
     longText},
    {"wrapping-check-box-at-the-height-of-its-lines",
     [](Scene& s) {
         auto* box = new ZuvaGlassCheckBox(sentence, s.root.get());
         box->setWordWrap(true);
         box->setGeometry(0, 0, 160, box->heightForWidth(160));
     },
     std::nullopt},
    {"wrapping-check-box-lower-than-its-lines",
     [](Scene& s) {
         auto* box = new ZuvaGlassCheckBox(sentence, s.root.get());
         box->setWordWrap(true);
         box->setGeometry(0, 0, 160, box->sizeHint().height());
     },
     sentence},
    {"elided-label-with-a-tooltip-of-its-own",
     [](Scene& s) {
         auto* label = new SheetElidedLabel(QFont(), Qt::white, s.root.get());
         label->setToolTip(QStringLiteral("Tempo"));
         label->setText(longText);
         label->setGeometry(0, 0, 60, label->sizeHint().height());
     },
     longText},
    // Cut, the kit's elided label shows the whole text as its tooltip.
    {"elided-label-cut-by-design",
     [](Scene& s) {
         auto* label = new SheetElidedLabel(QFont(), Qt::white, s.root.get());
         label->setText(longText);
         label->setGeometry(0, 0, 60, label->sizeHint().height());
     },
     std::nullopt},
    {"label-running-out-of-its-parent",
     [](Scene& s) {
         auto* box = new QWidget(s.root.get());
         box->setGeometry(0, 0, 100, 40);
         placedLabel(box, {})->adjustSize();
     },
     longText},
    // A part without a text of its own (a symbol button) is cut as well: its tooltip names it.
    {"symbol-button-running-out-of-the-window",
     [](Scene& s) {
         auto* button = new QPushButton(s.root.get());
         button->setToolTip(QStringLiteral("Settings"));
         button->setGeometry(380, 0, 40, 30);
     },
     QStringLiteral("Settings")},
    // Short of room, a layout squeezes its parts below their least sizes (over each other, or one out of the
    // window): the innermost widget short of room is reported, not the column around it, short because of it.
    {"row-squeezed-into-its-window", [](Scene& s) { placedRow(s, 180); }, QString(), "row"},
    {"row-with-room", [](Scene& s) { placedRow(s, 100); }, std::nullopt},
    {"label-scrolled-out-of-a-scroll-area",
     [](Scene& s) {
         auto* area = new QScrollArea(s.root.get());
         area->setGeometry(0, 0, 100, 60);
         auto* label = new QLabel(longText);
         label->adjustSize();
         area->setWidget(label);
     },
     std::nullopt},
    {"header-section-narrower-than-its-title",
     [](Scene& s) {
         auto* model = new QStandardItemModel(1, 1, s.root.get());
         model->setHorizontalHeaderLabels({longText});
         auto* table = new QTableView(s.root.get());
         table->setModel(model);
         table->setGeometry(0, 0, 290, 150);
         table->horizontalHeader()->resizeSection(0, 40);
     },
     longText},
    {"menu-item-outside-the-picture",
     [](Scene& s) {
         openMenu(s, {300, 150});
     },
     longText},
    {"placeholder-cut-by-its-field",
     [](Scene& s) {
         auto* field = new QLineEdit(s.root.get());
         field->setPlaceholderText(sentence);
         // A tooltip of its own, which does not hold the placeholder.
         field->setToolTip(QStringLiteral("Search"));
         field->setGeometry(0, 0, 120, field->sizeHint().height());
     },
     sentence},
    // A hint is read at a glance: a tooltip, seen only under the pointer, does not make a cut one fine.
    {"placeholder-cut-with-a-tooltip-holding-it",
     [](Scene& s) {
         auto* field = new QLineEdit(s.root.get());
         field->setPlaceholderText(sentence);
         field->setToolTip(sentence);
         field->setGeometry(0, 0, 120, field->sizeHint().height());
     },
     sentence},
    {"editor-placeholder-lower-than-its-lines",
     [](Scene& s) {
         auto* editor = new QPlainTextEdit(s.root.get());
         editor->setPlaceholderText(sentence);
         editor->setGeometry(0, 0, 140, editor->fontMetrics().height() + 12);
     },
     sentence},
    {"editor-placeholder-with-a-word-wider-than-it",
     [](Scene& s) {
         auto* editor = new QTextEdit(s.root.get());
         editor->setPlaceholderText(longText);
         editor->setGeometry(0, 0, textWidth(*editor) / 2, 150);
     },
     longText},
    {"editor-placeholder-wrapped-with-room",
     [](Scene& s) {
         auto* editor = new QTextEdit(s.root.get());
         editor->setPlaceholderText(sentence);
         editor->setGeometry(0, 0, 200, 150);
     },
     std::nullopt},
    {"editor-placeholder-hidden-by-a-text",
     [](Scene& s) {
         auto* editor = new QPlainTextEdit(QStringLiteral("x"), s.root.get());
         editor->setPlaceholderText(sentence);
         editor->setGeometry(0, 0, 140, editor->fontMetrics().height() + 12);
     },
     std::nullopt},
    {"placeholder-in-a-wide-field",
     [](Scene& s) {
         auto* field = new QLineEdit(s.root.get());
         field->setPlaceholderText(longText);
         field->setGeometry(0, 0, 390, field->sizeHint().height());
     },
     std::nullopt},
    {"placeholder-hidden-by-a-text",
     [](Scene& s) {
         auto* field = new QLineEdit(QStringLiteral("x"), s.root.get());
         field->setPlaceholderText(sentence);
         field->setGeometry(0, 0, 120, field->sizeHint().height());
     },
     std::nullopt},
    {"menu-inside-the-picture",
     [](Scene& s) {
         openMenu(s, {0, 0});
     },
     std::nullopt},
};

class GalleryFitCheckTests : public testing::TestWithParam<FitCase> {};

// The faults of a shown 400 × 200 scene that `fill` fills, and a report of them.
std::vector<FitFault> faultsOf(Scene& scene, const std::function<void(Scene&)>& fill, std::string& report) {
    scene.root->setAttribute(Qt::WA_DontShowOnScreen);
    scene.root->resize(400, 200);
    fill(scene);
    scene.root->show();
    auto faults = gallery::findFitFaults(*scene.root, scene.menu, scene.menuAt);
    for (const auto& fault : faults) report += gallery::describeFitFault("case", fault).toStdString() + "\n";
    return faults;
}

TEST_P(GalleryFitCheckTests, ReportsWhatIsCutAndOnlyThat) {
    Scene scene;
    std::string report;
    const auto faults = faultsOf(scene, GetParam().fill, report);
    if (!GetParam().reported) {
        EXPECT_TRUE(faults.empty()) << report;
        return;
    }
    ASSERT_EQ(faults.size(), 1u) << report;
    EXPECT_EQ(faults[0].text, *GetParam().reported);
    if (GetParam().reportedWidget) {
        EXPECT_EQ(faults[0].objectName, GetParam().reportedWidget);
    }
    EXPECT_TRUE(faults[0].needs.width() > faults[0].has.width() || faults[0].needs.height() > faults[0].has.height())
        << report;
}

INSTANTIATE_TEST_SUITE_P(Cases, GalleryFitCheckTests, testing::ValuesIn(fitCases),
                         [](const testing::TestParamInfo<FitCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(GalleryFitCheckTests, AFaultIsOneLine) {
    const FitFault fault{"QLabel", "title", "Zwei\nZeilen", {120, 18}, {80, 18}};
    EXPECT_EQ(gallery::describeFitFault("studio.grid", fault).toStdString(),
              "studio.grid: QLabel \"title\" \"Zwei Zeilen\" needs 120x18, has 80x18");
}

// A menu opened under a title near the picture's edge is moved into the picture, as a popup stays on its screen.
struct EdgeMenuCase {
    const char* name;
    ZuvaLanguage language;
    int anchorX;  // the title's left edge in the 400-px picture
};

class GalleryEdgeMenuTests : public testing::TestWithParam<EdgeMenuCase> {};

TEST_P(GalleryEdgeMenuTests, TheMenuIsMovedIntoThePicture) {
    const GalleryState state{
        "edge-menu", {400, 200}, GalleryBackground::ground(), [anchorX = GetParam().anchorX](const GalleryContext&) {
            auto* content = new QWidget;
            auto* anchor = new QWidget(content);
            anchor->setGeometry(anchorX, 0, 40, 20);
            auto* menu = new QMenu;
            menu->addAction(longText);
            return GalleryScene{content, menu, anchor};
        }};
    std::vector<FitFault> faults;
    const auto failure = gallery::fitCheckState(state, {GetParam().language}, faults);
    ASSERT_FALSE(failure) << *failure;
    std::string report;
    for (const auto& fault : faults) report += gallery::describeFitFault("edge-menu", fault).toStdString() + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

INSTANTIATE_TEST_SUITE_P(Directions, GalleryEdgeMenuTests,
                         testing::Values(EdgeMenuCase{"left_to_right", ZuvaLanguage::en, 350},
                                         EdgeMenuCase{"right_to_left", ZuvaLanguage::ar, 10}),
                         [](const testing::TestParamInfo<EdgeMenuCase>& info) { return std::string(info.param.name); });

// A list of figures wraps only between its parts or at a space of its text, in every language: never inside a label
// ("最" / "大", Thai's "สูง" / "สุด") nor between a label and its value. A label held together by word joiners and
// no-break spaces passes where the line-break rules heed them (Chinese, Japanese).
struct ListBreakCase {
    const char* name;
    QLocale::Language language;
    const char* head;      // the first parts, each followed by " · "
    const char* maximum;   // the last part's label and its value
    const char* fits;      // what of the last part there is room for on the first line
    const char* reported;  // the break reported, "" for none
};

class GalleryListBreakTests : public testing::TestWithParam<ListBreakCase> {};

TEST_P(GalleryListBreakTests, AListWrapsOnlyBetweenItsParts) {
    const QString head = QString::fromUtf8(GetParam().head);
    Scene scene;
    std::string report;
    const auto faults = faultsOf(
        scene,
        [&head](Scene& s) {
            auto* label = new QLabel(head + QString::fromUtf8(GetParam().maximum), s.root.get());
            label->setLocale(QLocale(GetParam().language));
            label->setWordWrap(true);
            // Room for the first parts and the beginning of the last one.
            label->setGeometry(
                0, 0, label->fontMetrics().horizontalAdvance(head + QString::fromUtf8(GetParam().fits)) + 2, 120);
        },
        report);
    if (!*GetParam().reported) {
        EXPECT_TRUE(faults.empty()) << report;
        return;
    }
    ASSERT_EQ(faults.size(), 1u) << report;
    EXPECT_NE(faults[0].text.indexOf(QStringLiteral("breaks inside a part: ") + QString::fromUtf8(GetParam().reported)),
              -1)
        << report;
}

const char* const hanHead = "最小 3.00 · 中央値 9.00 · 平均 8.71 · ";
const char* const thaiHead = "ต่ำสุด 3.00 · มัธยฐาน 9.00 · ค่าเฉลี่ย 8.71 · ";
const char* const latinHead = "Min 3.00 · Median 9.00 · Mean 8.71 · ";

INSTANTIATE_TEST_SUITE_P(
    Lists, GalleryListBreakTests,
    testing::Values(ListBreakCase{"japanese_label_broken", QLocale::Japanese, hanHead, "最大 15.00", "最",
                                  "最|大 15.00"},
                    ListBreakCase{"chinese_label_broken", QLocale::Chinese, hanHead, "最大 15.00", "最", "最|大 15.00"},
                    ListBreakCase{"han_in_a_language_breaking_at_spaces", QLocale::German, hanHead, "最大 15.00", "最",
                                  "最|大 15.00"},
                    ListBreakCase{"thai_label_broken", QLocale::Thai, thaiHead, "สูงสุด 15.00", "สูง", "สูง|สุด 15.00"},
                    ListBreakCase{"label_held_together", QLocale::Japanese, hanHead, "最\u2060大\u00A015.00", "最", ""},
                    ListBreakCase{"break_at_a_space_of_the_text", QLocale::German, latinHead, "Max 15.00", "Max ", ""}),
    [](const testing::TestParamInfo<ListBreakCase>& info) { return std::string(info.param.name); });

// A state's texts of the programs come from the language packs, so what is checked is what users see: one the packs
// do not hold fails its state in every language but the two the code holds. Sample content is data and passes.
struct FixtureCase {
    const char* name;
    ZuvaLanguage language;
    const char* en;
    bool isSample;
    bool fails;
};

class GalleryFixtureTests : public testing::TestWithParam<FixtureCase> {};

TEST_P(GalleryFixtureTests, AStateFailsOnATextThePacksDoNotHold) {
    const FixtureCase& given = GetParam();
    const GalleryState state{"fixture", {300, 80}, GalleryBackground::ground(), [&given](const GalleryContext& c) {
                                 const QString shown = given.isSample ? gallery::sample(c, given.en, "Örnek")
                                                                      : gallery::text(c, given.en, "Örnek");
                                 return GalleryScene{gallery::centered(new QLabel(shown))};
                             }};
    std::vector<FitFault> faults;
    const auto failure = gallery::fitCheckState(state, {given.language}, faults);
    EXPECT_EQ(failure.has_value(), given.fails) << failure.value_or("");
    if (failure) {
        EXPECT_NE(failure->find(given.en), std::string::npos) << *failure;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GalleryFixtureTests,
    testing::Values(FixtureCase{"pack_string", ZuvaLanguage::de, "Column Statistical Profiles", false, false},
                    FixtureCase{"pack_template_filled_in", ZuvaLanguage::ja, "Loaded 8 rows × 5 cols in 3 ms", false,
                                false},
                    FixtureCase{"unknown_text", ZuvaLanguage::de, "Could not read the file", false, true},
                    FixtureCase{"unknown_text_right_to_left", ZuvaLanguage::ar, "Loaded cities.csv", false, true},
                    FixtureCase{"unknown_text_in_english", ZuvaLanguage::en, "Could not read the file", false, false},
                    FixtureCase{"unknown_text_in_turkish", ZuvaLanguage::tr, "Could not read the file", false, false},
                    FixtureCase{"sample_content", ZuvaLanguage::de, "Revenue by region, largest first", true, false}),
    [](const testing::TestParamInfo<FixtureCase>& info) { return std::string(info.param.name); });

// The languages with the longest words and the most demanding scripts: every state fits.
class GalleryFitLanguageTests : public testing::TestWithParam<const char*> {};

TEST_P(GalleryFitLanguageTests, EveryTextOfEveryStateFits) {
    const auto result = ZuvaProcessRunner::run(
        test::binaryFolder() / "zuvatable-gallery", {"--fit-check", "--language", GetParam()}, std::nullopt,
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "offscreen"}}, true);
    EXPECT_EQ(result.exitCode, 0) << result.stdoutString() << result.stderrString();
    EXPECT_NE(result.stdoutString().find("0 texts do not fit"), std::string::npos) << result.stdoutString();
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryFitLanguageTests,
                         testing::Values("de", "fi", "ru", "ar", "ja", "th", "hr", "hu", "pl", "el"));

}  // namespace
}  // namespace zuva
