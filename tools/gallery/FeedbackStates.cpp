// Gallery states of the feedback and version UI: the version badge, the feedback button, the badge button and
// the version-and-logs sheet.
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "GalleryState.h"
#include "kit-ui/feedback/ZuvaFeedbackButton.h"
#include "kit-ui/feedback/ZuvaVersionAndLogsView.h"
#include "kit-ui/feedback/ZuvaVersionBadge.h"
#include "kit-ui/feedback/ZuvaVersionBadgeButton.h"

namespace zuva::gallery {
namespace {

const ZuvaAppVersion sampleVersion("1.0.0", "100");

// A logger over a fixed log file of every level, in a folder that lives as long as the program.
std::shared_ptr<ZuvaAppLogger> sampleLogger(bool withEntries) {
    static QTemporaryDir folder;
    static int made = 0;
    const std::filesystem::path directory = folder.path().toStdString() + "/logs" + std::to_string(++made);
    std::filesystem::create_directories(directory);
    auto logger = std::make_shared<ZuvaAppLogger>("ZuvaTable", directory);
    if (withEntries) {
        std::ofstream file(logger->currentLogFileURL());
        const char* lines[] = {
            R"j({"id":"A1","timestamp":"2026-12-12T09:14:02.118Z","level":"info","category":"app","message":"Studio started","version":"1.0.0","build":"100"})j",
            R"j({"id":"A2","timestamp":"2026-12-12T09:14:02.410Z","level":"debug","category":"reader","message":"Detected delimiter ',' in cities.csv (1,204 rows)","version":"1.0.0","build":"100"})j",
            R"j({"id":"A3","timestamp":"2026-12-12T09:15:40.007Z","level":"info","category":"sql","message":"Query finished in 38 ms: SELECT country, count(*) FROM sheet GROUP BY country","version":"1.0.0","build":"100"})j",
            R"j({"id":"A4","timestamp":"2026-12-12T09:16:12.502Z","level":"warn","category":"export","message":"Column 'price' has 3 values that are not numbers; they were written as text","version":"1.0.0","build":"100"})j",
            R"j({"id":"A5","timestamp":"2026-12-12T09:17:55.930Z","level":"error","category":"network","message":"Account refresh failed: the server did not answer within 30 seconds","version":"1.0.0","build":"100"})j",
            R"j({"id":"A6","timestamp":"2026-12-12T09:18:01.221Z","level":"debug","category":"ui","message":"Sidebar collapsed","version":"1.0.0","build":"100"})j",
        };
        for (const char* line : lines) file << line << '\n';
    }
    return logger;
}

ZuvaVersionAndLogsView* sheetView(const GalleryContext& context, const std::string& appName, bool withEntries) {
    return new ZuvaVersionAndLogsView(appName, sampleVersion, sampleLogger(withEntries), ZuvaProductPalette::deepCyan,
                                      context.language, {}, [] {});
}

const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"feedback.version-badge.short",
         {160, 60},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return GalleryScene{centered(new ZuvaVersionBadge(sampleVersion, false))}; }},
        {"feedback.version-badge.build",
         {160, 60},
         GalleryBackground::ground(),
         [](const GalleryContext&) { return GalleryScene{centered(new ZuvaVersionBadge(sampleVersion, true))}; }},
        {"feedback.version-badge-button.default",
         {200, 60},
         GalleryBackground::ground(),
         [](const GalleryContext& context) {
             return GalleryScene{
                 centered(new ZuvaVersionBadgeButton("ZuvaTable", sampleVersion, sampleLogger(false),
                                                     ZuvaProductPalette::deepCyan, context.language, false, true))};
         }},
        {"feedback.feedback-button.compact",
         {120, 60},
         GalleryBackground::ground(),
         [](const GalleryContext& context) {
             return GalleryScene{centered(new ZuvaFeedbackButton("ZuvaTable", sampleVersion, ZuvaFeedbackKind::feature,
                                                                 context.language, ZuvaFeedbackButtonStyle::compactIcon,
                                                                 std::nullopt))};
         }},
        {"feedback.feedback-button.pill",
         {320, 60},
         GalleryBackground::ground(),
         [](const GalleryContext& context) {
             return GalleryScene{centered(new ZuvaFeedbackButton("ZuvaTable", sampleVersion, ZuvaFeedbackKind::feature,
                                                                 context.language, ZuvaFeedbackButtonStyle::labeledPill,
                                                                 std::nullopt))};
         }},
        {"feedback.version-and-logs.full",
         {760, 900},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return GalleryScene{sheetView(context, "ZuvaTable", true)}; }},
        {"feedback.version-and-logs.empty",
         {760, 620},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return GalleryScene{sheetView(context, "ZuvaSeeker", false)}; }},
        {"feedback.version-and-logs.warn-copied",
         {760, 760},
         GalleryBackground::ground(),
         [](const GalleryContext& context) {
             ZuvaVersionAndLogsView* view = sheetView(context, "ZuvaTable", true);
             view->selectLevel(ZuvaLogLevel::warn);
             view->copyLog();
             return GalleryScene{view};
         }},
    };
});

}  // namespace
}  // namespace zuva::gallery
