/*
 * Checks the small widgets that show the version and lead to the feedback form: the badge label,
 * the button around it and the feedback button. Most tests walk a table of cases, build the widget
 * from each row and compare its texts, tooltip or child widgets with the row. The widgets are
 * never shown; the click test sends mouse events to them directly and collects the resulting URLs
 * in RecordedOpens.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>
#include <string>
#include <vector>

#include "FeedbackTestSupport.h"
#include "kit-ui/feedback/ZuvaFeedbackButton.h"
#include "kit-ui/feedback/ZuvaVersionBadge.h"
#include "kit-ui/feedback/ZuvaVersionBadgeButton.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/feedback/ZuvaFeedbackService.h"
#include "kit/process/ZuvaOpener.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using L = ZuvaLanguage;
using test::RecordedOpens;

// Gives "v1.0.0" without the build and "v1.0.0 (100)" with it. Inside the case tables this name
// still means the shared constant, even where a field is also called version.
const ZuvaAppVersion version("1.0.0", "100");

TEST(ZuvaVersionBadgeTests, TextIsBuiltWithoutChecks) {
    struct Case {
        ZuvaAppVersion version;
        bool showBuild;
        std::string expected;
    };
    // The parts are joined as they come: "2.3.4" with an empty build gives "v2.3.4 ()", and an
    // empty version leaves the bare "v".
    const Case cases[] = {
        {version, false, "v1.0.0"},
        {version, true, "v1.0.0 (100)"},
        {{"2.3.4", ""}, true, "v2.3.4 ()"},  // an empty build keeps its parentheses
        {{"", "7"}, false, "v"},
    };
    for (const auto& c : cases) {
        // The static function and the widget are held to the same expected text, so a change to
        // the format has to reach both.
        EXPECT_EQ(ZuvaVersionBadge::text(c.version, c.showBuild), c.expected);
        ZuvaVersionBadge badge(c.version, c.showBuild);
        EXPECT_EQ(badge.text(), toQString(c.expected));
        EXPECT_EQ(badge.objectName(), "versionBadge");
    }
}

TEST(ZuvaVersionBadgeButtonTests, TooltipAlwaysCarriesTheBuild) {
    test::ScopedHome home;
    struct Case {
        L language;
        bool showBuild;
        QString badge, tooltip;
    };
    // The first two rows differ only in showBuild. The badge changes with it, while the tooltip
    // names build 100 either way.
    const Case cases[] = {
        {L::en, false, "v1.0.0", "Version v1.0.0 (100) — Click to view Release History & Logs"},
        {L::en, true, "v1.0.0 (100)", "Version v1.0.0 (100) — Click to view Release History & Logs"},
        {L::tr, false, "v1.0.0", "Sürüm v1.0.0 (100) — Sürüm Geçmişi ve Logları görmek için tıklayın"},
    };
    for (const auto& c : cases) {
        ZuvaVersionBadgeButton button("ZuvaTable", version, nullptr, ZuvaProductPalette::deepCyan, c.language,
                                      c.showBuild, true);
        auto* badgeButton = button.findChild<QWidget*>("versionBadgeButton.badge");
        ASSERT_NE(badgeButton, nullptr);
        EXPECT_EQ(badgeButton->toolTip(), c.tooltip);
        EXPECT_EQ(button.findChild<ZuvaVersionBadge*>("versionBadge")->text(), c.badge);
    }
}

TEST(ZuvaVersionBadgeButtonTests, FeedbackIconFollowsTheBadgeOnlyWhenAsked) {
    test::ScopedHome home;
    for (const bool show : {false, true}) {
        ZuvaVersionBadgeButton button("ZuvaTable", version, nullptr, ZuvaProductPalette::deepCyan, L::en, false, show);
        // Null when the icon was not requested: the child is left out, not hidden.
        auto* feedback = button.findChild<ZuvaFeedbackButton*>("versionBadgeButton.feedback");
        EXPECT_EQ(feedback != nullptr, show);
        if (feedback) {
            EXPECT_EQ(feedback->style(), ZuvaFeedbackButtonStyle::compactIcon);
            // The cast is unchecked, so the button's top layout has to stay a QHBoxLayout for this
            // line to be valid.
            EXPECT_EQ(static_cast<QHBoxLayout*>(button.layout())->spacing(), 5);
        }
    }
}

TEST(ZuvaVersionBadgeButtonTests, WithoutALoggerTheAppsSharedOneIsUsed) {
    test::ScopedHome home;
    ZuvaVersionBadgeButton button("ZuvaTable", version, nullptr, ZuvaProductPalette::deepCyan, L::en, false, true);
    // Compares pointers, so both sides must be the same logger instance and not two loggers with
    // the same name.
    EXPECT_EQ(button.logger(), ZuvaAppLogger::shared("ZuvaTable"));
}

TEST(ZuvaFeedbackButtonTests, TextsInEnglishAndTurkish) {
    struct Case {
        L language;
        QString tooltip, pill;
    };
    const Case cases[] = {
        {L::en, "Listening to you — Report a bug or share an idea", "Send Feedback & Ideas"},
        {L::tr, "Sizi dinliyoruz — Hata bildir veya fikir paylaş", "Geri Bildirim & Fikir Gönder"},
    };
    for (const auto& c : cases) {
        ZuvaFeedbackButton compact("ZuvaTable", version, ZuvaFeedbackKind::feature, c.language,
                                   ZuvaFeedbackButtonStyle::compactIcon, std::nullopt);
        EXPECT_EQ(compact.toolTip(), c.tooltip);
        // The compact style has no text of its own, so assistive tools need the tooltip's words as
        // the accessible name.
        EXPECT_EQ(compact.accessibleName(), c.tooltip);
        EXPECT_TRUE(compact.text().isEmpty());
        ZuvaFeedbackButton pill("ZuvaTable", version, ZuvaFeedbackKind::feature, c.language,
                                ZuvaFeedbackButtonStyle::labeledPill, std::nullopt);
        EXPECT_EQ(pill.toolTip(), c.tooltip);
        EXPECT_EQ(pill.text(), c.pill);
        EXPECT_EQ(pill.objectName(), "feedbackButton");
    }
}

TEST(ZuvaFeedbackButtonTests, ClickOpensTheWebFormAndNothingElse) {
    test::ScopedHome home;
    struct Case {
        L language;
        ZuvaFeedbackButtonStyle style;
        std::string path;
    };
    const Case cases[] = {
        {L::en, ZuvaFeedbackButtonStyle::compactIcon, "https://velquorix.com/en/feedback?"},
        {L::tr, ZuvaFeedbackButtonStyle::labeledPill, "https://velquorix.com/tr/geri-bildirim?"},
    };
    for (const auto& c : cases) {
        // A new recorder per case starts its list at zero, which the count of two below depends
        // on.
        RecordedOpens opens;
        ZuvaFeedbackButton button("ZuvaTable", version, ZuvaFeedbackKind::feature, c.language, c.style, std::nullopt);
        // The button is never shown or laid out, so it gets its preferred size here; the simulated
        // clicks aim at its centre.
        button.resize(button.sizeHint());
        const QString textBefore = button.text();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_EQ(opens.urls.size(), 2u) << "each click opens the form again";
        const std::string& url = opens.urls.front();
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        // The comparison stops after "os=" because the value there depends on the machine.
        EXPECT_EQ(url.rfind(c.path + "type=feature&source=desktop_app&os=", 0), 0u) << url;
        EXPECT_NE(url.find("&app=zuvatable&version=1.0.0"), std::string::npos) << url;
        // Ties the button to the service: whatever the service builds for these arguments is
        // exactly what gets opened.
        EXPECT_EQ(
            url,
            ZuvaFeedbackService::webFeedbackURL("ZuvaTable", version, ZuvaFeedbackKind::feature, c.language)->string());
        // Clicking twice must not turn the button into a busy or finished state.
        EXPECT_EQ(button.text(), textBefore);
    }
}

}  // namespace
}  // namespace zuva
