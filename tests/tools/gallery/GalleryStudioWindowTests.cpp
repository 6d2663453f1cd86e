// The gallery's pictures of the studio's window show what the studio shows: the direction the studio takes from
// the chosen language, and the main menu's bar in its row below the header.
#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <string>

#include "GalleryRenderer.h"
#include "GalleryState.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit/text/ZuvaText.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

gallery::GalleryState stateNamed(const std::string& name) {
    for (auto& state : gallery::allStates())
        if (state.name == name) return state;
    ADD_FAILURE() << "no state " << name;
    return {};
}

QRect placed(const QWidget& widget, const QWidget& window) {
    return {widget.mapTo(&window, QPoint()), widget.size()};
}

class GalleryStudioWindowTests : public testing::TestWithParam<ZuvaLanguage> {
protected:
    // The stored language choice and the studio's settings of this test alone, as the program keeps its own.
    test::ScopedHome home;
};

TEST_P(GalleryStudioWindowTests, TheWindowFollowsTheChosenLanguageAndShowsItsMenuBar) {
    const ZuvaLanguage language = GetParam();
    // As the program chooses it: the stored choice, which the studio's controller reads.
    gallery::chooseLanguage(language);
    // A picture made before, in the other direction, leaves nothing behind.
    QGuiApplication::setLayoutDirection(zuvaLayoutDirection(language) == Qt::RightToLeft ? Qt::LeftToRight
                                                                                         : Qt::RightToLeft);
    const auto state = stateNamed("studio.grid");
    ASSERT_TRUE(state.wholeWindow);
    const auto failure = gallery::withLaidOutScene(
        state, {language}, [&](QWidget& window, const gallery::GalleryScene&) -> std::optional<std::string> {
            // Nothing but the studio's own view gave the picture its direction.
            EXPECT_FALSE(window.testAttribute(Qt::WA_SetLayoutDirection));
            auto* view = window.findChild<MainSheetStudioView*>();
            if (!view) return "no studio view";
            const Qt::LayoutDirection direction = zuvaLayoutDirection(language);
            EXPECT_EQ(view->layoutDirection(), direction);
            EXPECT_EQ(QGuiApplication::layoutDirection(), direction);
            auto* header = window.findChild<QWidget*>(QStringLiteral("studioHeader"));
            auto* title = window.findChild<QWidget*>(QStringLiteral("headerTitle"));
            auto* settings = window.findChild<QWidget*>(QStringLiteral("headerSettings"));
            if (!header || !title || !settings) return "no header";
            EXPECT_EQ(placed(*title, window).x() < placed(*settings, window).x(), direction == Qt::LeftToRight);

            // The main menu's bar in its own row, directly below the header and as wide, in the language.
            auto* bar = window.findChild<QMenuBar*>(QStringLiteral("mainMenu"));
            if (!bar) return "no menu bar";
            EXPECT_TRUE(bar->isVisibleTo(&window));
            const QRect row = placed(*bar, window);
            const QRect above = placed(*header, window);
            EXPECT_EQ(row.top(), above.bottom() + 1);
            EXPECT_EQ(row.left(), above.left());
            EXPECT_EQ(row.width(), above.width());
            EXPECT_GT(row.height(), 0);
            EXPECT_EQ(bar->layoutDirection(), direction);
            auto* file = bar->findChild<QMenu*>(QStringLiteral("mainMenu.file"));
            if (!file) return "no File menu";
            // Marked with the direction it reads in.
            EXPECT_TRUE(file->title().contains(toQString(zuvaText("File", "Dosya", {}, language))))
                << file->title().toStdString();
            return std::nullopt;
        });
    EXPECT_FALSE(failure) << *failure;
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryStudioWindowTests,
                         testing::Values(ZuvaLanguage::en, ZuvaLanguage::ar, ZuvaLanguage::ja),
                         [](const testing::TestParamInfo<ZuvaLanguage>& info) {
                             std::string name(rawValue(info.param));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace zuva
