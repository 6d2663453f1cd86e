#include <QImage>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "kit/process/ZuvaProcessRunner.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

ZuvaProcessResult runGallery(const std::vector<std::string>& arguments) {
    return ZuvaProcessRunner::run(test::binaryFolder() / "zuvatable-gallery", arguments, std::nullopt,
                                  std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "offscreen"}}, true);
}

struct ListedState {
    std::string name;
    int width = 0, height = 0;
};

std::vector<ListedState> listedStates(const std::vector<std::string>& only = {}) {
    std::vector<std::string> arguments{"--list"};
    for (const auto& pattern : only) arguments.insert(arguments.end(), {"--only", pattern});
    const auto result = runGallery(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.stderrString();
    std::vector<ListedState> states;
    std::istringstream lines(result.stdout);
    std::string name, size;
    while (lines >> name >> size) {
        ListedState state{name};
        EXPECT_EQ(std::sscanf(size.c_str(), "%dx%d", &state.width, &state.height), 2) << size;
        states.push_back(state);
    }
    return states;
}

class GalleryLanguageTests : public testing::TestWithParam<const char*> {};

// The smoke test: every state of every area renders, in a left-to-right and a right-to-left language too.
TEST_P(GalleryLanguageTests, EveryStateWritesItsPictureAtItsSize) {
    const auto states = listedStates();
    ASSERT_FALSE(states.empty());
    test::TemporaryFolder out;
    const auto result = runGallery({"--out", out.path().string(), "--language", GetParam()});
    std::printf("%s", result.stdoutString().c_str());  // the time the whole gallery took
    ASSERT_EQ(result.exitCode, 0) << result.stderrString();
    for (const auto& state : states) {
        const QImage image(QString::fromStdString((out.path() / (state.name + ".png")).string()));
        ASSERT_FALSE(image.isNull()) << state.name;
        EXPECT_EQ(image.width(), state.width) << state.name;
        EXPECT_EQ(image.height(), state.height) << state.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryLanguageTests, testing::Values("en", "tr", "ar"));

TEST(GalleryProgramTests, ScaleTwoDoublesThePictureAndPrefixesSelect) {
    test::TemporaryFolder out;
    const auto result = runGallery({"--out", out.path().string(), "--only", "toolkit.ground.*", "--scale", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.stderrString();
    const QImage image(QString::fromStdString((out.path() / "toolkit.ground.deep-cyan.png").string()));
    EXPECT_EQ(image.size(), QSize(1280, 800));
    EXPECT_FALSE(std::filesystem::exists(out.path() / "toolkit.tokens.swatches.png")) << "not selected";
}

TEST(GalleryProgramTests, BadArgumentsExitTwoAndFailedStatesExitOne) {
    test::TemporaryFolder out;
    const std::string folder = out.path().string();
    const std::vector<std::vector<std::string>> badArguments = {
        {},         // no --out
        {"--out"},  // no value
        {"--out", folder, "--scale", "3"},
        {"--out", folder, "--language", "xx"},
        {"--out", folder, "--colour"},
        {"--out", folder, "--only", "no-such-area.*"},  // selects nothing
    };
    for (const auto& arguments : badArguments) {
        const auto result = runGallery(arguments);
        EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(arguments);
        EXPECT_NE(result.stderrString().find("usage"), std::string::npos) << testing::PrintToString(arguments);
    }

    // A folder that cannot exist: the state is named on standard error.
    const auto failed = runGallery({"--out", "/dev/null/gallery", "--only", "toolkit.ground.deep-cyan"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.stderrString().find("toolkit.ground.deep-cyan"), std::string::npos) << failed.stderrString();
}

// A picture shows the layout its events asked for, as the event loop lays it out before it paints: a cell edited
// in another column puts that column's statistics in the grid's footer, laid out whole.
TEST(GalleryProgramTests, APictureIsLaidOutAfterItsEvents) {
    test::TemporaryFolder out;
    const auto result = runGallery({"--out", out.path().string(), "--only", "studio.grid.editing"});
    ASSERT_EQ(result.exitCode, 0) << result.stderrString();
    const QImage image(QString::fromStdString((out.path() / "studio.grid.editing.png").string()));
    ASSERT_FALSE(image.isNull());
    // The statistics are the footer's white text (its hint is muted), in the footer above the toast lane: where
    // does it end?
    int statisticsEnd = -1;
    for (int y = image.height() - 95; y < image.height() - 62; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y);
                pixel.red() > 230 && pixel.green() > 230 && pixel.blue() > 230)
                statisticsEnd = std::max(statisticsEnd, x);
    // "revenue · Count: 8 · Sum: … · Max: 2250.75" runs some 550 pixels from the footer's start near x = 280;
    // laid out at the width of the statistics shown before the edit ("region · Non-empty: 8 / 8") it would end
    // near x = 460.
    EXPECT_GT(statisticsEnd, 650);
}

TEST(GalleryProgramTests, TheToolkitStates) {
    std::vector<std::string> names;
    for (const auto& state : listedStates({"toolkit.*"})) names.push_back(state.name);
    const std::vector<std::string> expected = {
        "toolkit.flow-layout.chips",
        "toolkit.glass-button.active",
        "toolkit.glass-button.inactive",
        "toolkit.glass-button.long-title",
        "toolkit.glass-button.pressed",
        "toolkit.glass-card.no-padding",
        "toolkit.glass-card.padded",
        "toolkit.glass-check-box.focused",
        "toolkit.glass-check-box.off-and-on",
        "toolkit.ground.deep-cyan",
        "toolkit.input-field.empty",
        "toolkit.input-field.filled",
        "toolkit.language-menu-button.closed",
        "toolkit.language-menu-button.open-pt-PT",
        "toolkit.language-menu-button.open-system",
        "toolkit.language-picker.open",
        "toolkit.language-picker.titled",
        "toolkit.language-picker.untitled",
        "toolkit.palettes.grounds",
        "toolkit.primary-button.normal",
        "toolkit.primary-button.pressed",
        "toolkit.toast.error",
        "toolkit.toast.success",
        "toolkit.tokens.swatches",
    };
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace zuva
