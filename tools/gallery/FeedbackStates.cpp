// Gallery states of the feedback and version UI: the version badge, the feedback button, the badge button, the
// version-and-logs sheet and the feedback composer. The composer's submissions never reach the network: one is
// left unanswered, the other answered by a scripted client.
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "GalleryState.h"
#include "kit-ui/feedback/ZuvaFeedbackButton.h"
#include "kit-ui/feedback/ZuvaFeedbackSheet.h"
#include "kit-ui/feedback/ZuvaVersionAndLogsView.h"
#include "kit-ui/feedback/ZuvaVersionBadge.h"
#include "kit-ui/feedback/ZuvaVersionBadgeButton.h"
#include "kit/net/ZuvaHTTPClient.h"

namespace zuva::gallery {
namespace {

// Shared by every badge, button and sheet below. The log lines in sampleLogger() spell out the
// same version and build as text, so a change here has to be repeated there.
const ZuvaAppVersion sampleVersion("1.0.0", "100");

// A logger over a fixed log file of every level, in a folder that lives as long as the program.
std::shared_ptr<ZuvaAppLogger> sampleLogger(bool withEntries) {
    // Created on the first call and removed with its contents when the program ends, so the
    // loggers handed out keep their files until then.
    static QTemporaryDir folder;
    // Gives each call a folder of its own: logs1 for the first, logs2 for the second. In a shared
    // folder, the entries written for one picture would turn up in the one meant to be empty.
    static int made = 0;
    const std::filesystem::path directory = folder.path().toStdString() + "/logs" + std::to_string(++made);
    // Has to come before the file is opened, because std::ofstream does not create missing
    // folders.
    std::filesystem::create_directories(directory);
    auto logger = std::make_shared<ZuvaAppLogger>("ZuvaTable", directory);
    if (withEntries) {
        // The entries are written straight into the logger's current file instead of being logged
        // through it, which keeps their ids, times and levels the same in every run.
        std::ofstream file(logger->currentLogFileURL());
        // One JSON object per line. The raw strings need the delimiter j because the second
        // message ends in `rows)` followed by a quote, which would close a plain raw string early.
        const char* lines[] = {
            R"j({"id":"A1","timestamp":"2026-12-12T09:14:02.118Z","level":"info","category":"app","message":"Studio started","version":"1.0.0","build":"100"})j",
            R"j({"id":"A2","timestamp":"2026-12-12T09:14:02.410Z","level":"debug","category":"reader","message":"Detected delimiter ',' in cities.csv (1,204 rows)","version":"1.0.0","build":"100"})j",
            R"j({"id":"A3","timestamp":"2026-12-12T09:15:40.007Z","level":"info","category":"sql","message":"Query finished in 38 ms: SELECT country, count(*) FROM sheet GROUP BY country","version":"1.0.0","build":"100"})j",
            R"j({"id":"A4","timestamp":"2026-12-12T09:16:12.502Z","level":"warn","category":"export","message":"Column 'price' has 3 values that are not numbers; they were written as text","version":"1.0.0","build":"100"})j",
            R"j({"id":"A5","timestamp":"2026-12-12T09:17:55.930Z","level":"error","category":"network","message":"Account refresh failed: the server did not answer within 30 seconds","version":"1.0.0","build":"100"})j",
            R"j({"id":"A6","timestamp":"2026-12-12T09:18:01.221Z","level":"debug","category":"ui","message":"Sidebar collapsed","version":"1.0.0","build":"100"})j",
        };
        // The newline separates the entries. The stream closes at the end of this block, so the
        // file is complete before the logger is returned.
        for (const char* line : lines) file << line << '\n';
    }
    return logger;
}

// Every call gets a new logger and log folder, so the views share no entries. The name passed in
// goes to the view only: the logger is always made for ZuvaTable, also for the sheet that shows
// another app.
ZuvaVersionAndLogsView* sheetView(const GalleryContext& context, const std::string& appName, bool withEntries) {
    return new ZuvaVersionAndLogsView(appName, sampleVersion, sampleLogger(withEntries), ZuvaProductPalette::deepCyan,
                                      context.language, {}, [] {});
}

// A client that accepts every note at once.
class AcceptingClient : public ZuvaHTTPClient {
public:
    // Answers in the calling thread without looking at the request, so no connection is opened.
    // The count of 2 in the body is fixed and has to match the two files that the receipt state
    // attaches.
    ZuvaHTTPResponse send(const ZuvaHTTPRequest&) const override {
        ZuvaHTTPResponse response;
        response.status = 201;
        // No message: the service's own thanks, in the composer's language.
        response.body = R"({"reference_code":"VQX-FB-7Q2K9D","attachments_count":2})";
        return response;
    }
};

// A small picture: a diagonal gradient between two colours with a light bar across, like a window shot.
std::string samplePicture(QColor from, QColor to, const char* format) {
    // This format has no alpha channel, so the translucent bars are blended into the gradient as
    // they are drawn and the JPEG pictures lose nothing that the PNG ones keep.
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    // Runs from corner to corner of the 320x200 picture; a change of size has to be made here too.
    QLinearGradient gradient(0, 0, 320, 200);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    // An alpha of 70 out of 255 lets about 27% white through, so the gradient still shows under
    // the bar.
    painter.fillRect(QRect(0, 0, 320, 28), QColor(255, 255, 255, 70));
    painter.fillRect(QRect(24, 52, 180, 12), QColor(255, 255, 255, 120));
    painter.fillRect(QRect(24, 76, 120, 12), QColor(255, 255, 255, 90));
    // Finishes the drawing before the image is read for saving; otherwise the painter would stay
    // active on it until the function returns.
    painter.end();
    QByteArray bytes;
    // Writes into `bytes`, which therefore holds the whole encoded file once save() is done. The
    // copy into a std::string goes by length, so zero bytes inside the picture survive.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Image files chosen from disk, in a folder that lives as long as the program.
std::vector<std::filesystem::path> sampleFiles() {
    // Every call writes the same six names into this one folder. Opening a file for writing
    // empties it first, so a repeated call leaves the same contents, and paths given out earlier
    // stay valid.
    static QTemporaryDir folder;
    const std::filesystem::path root = folder.path().toStdString();
    // The order matters to the callers: the sending state takes the first file, the receipt state
    // the first two, and the attachments state all six, with the unreadable one among the five
    // that are kept and the last one refused.
    const std::pair<const char*, std::string> files[] = {
        {"settings-window.png", samplePicture(QColor(0x1D4E89), QColor(0x38E8FF), "PNG")},
        {"grid-after-import.jpg", samplePicture(QColor(0x3B1F6B), QColor(0xA98BFF), "JPEG")},
        {"notes.png", "not a picture at all"},  // gets a tile without a thumbnail
        {"pivot-totals.png", samplePicture(QColor(0x0F5132), QColor(0x3EE6A8), "PNG")},
        {"export-dialog.jpg", samplePicture(QColor(0x7A2E0E), QColor(0xFFB84D), "JPEG")},
        {"one-too-many.png", samplePicture(QColor(0x222222), QColor(0x888888), "PNG")},
    };
    std::vector<std::filesystem::path> paths;
    for (const auto& [name, bytes] : files) {
        // Binary mode keeps Windows from rewriting newline bytes inside the pictures. The
        // temporary stream closes at the end of the statement, so the file is complete before its
        // path is handed on.
        std::ofstream(root / name, std::ios::binary) << bytes;
        paths.push_back(root / name);
    }
    return paths;
}

// All sheet states start from this same fresh, empty sheet and reach their look only through its
// state object. The closing callback does nothing.
ZuvaFeedbackSheet* feedbackSheet(const GalleryContext& context) {
    return new ZuvaFeedbackSheet("ZuvaTable", sampleVersion, ZuvaProductPalette::deepCyan, context.language,
                                 std::nullopt, [] {});
}

// A note filled in as a user would.
void fillNote(const GalleryContext& context, ZuvaFeedbackSheetState& state) {
    // Fills the note through the state's setters instead of typing into the fields. It attaches
    // and sends nothing; the callers do that afterwards, so one note serves three states.
    state.selectKind(ZuvaFeedbackKind::bug);
    // Only Turkish has an address of its own; every other language gets the English one.
    state.setEmail(context.language == ZuvaLanguage::tr ? "deniz@ornek.com" : "sam@example.com");
    state.setSenderName("Deniz Aydın");
    state.setSubject(
        sample(context, "Pivot totals vanish after export", "Dışa aktarımdan sonra pivot toplamları kayboluyor")
            .toStdString());
    state.setMessage(sample(context,
                            "After exporting the pivot view to CSV, the totals row is empty when I switch back to "
                            "the grid. Reopening the file brings it back.",
                            "Pivot görünümünü CSV olarak dışa aktardıktan sonra tabloya dönünce toplam satırı boş "
                            "kalıyor. Dosyayı yeniden açınca geri geliyor.")
                         .toStdString());
}

// Has the same name as the registrar in CreditsStates.cpp, which is no clash because both stand in
// unnamed namespaces. The widgets, log folders and sample pictures are made inside the builders,
// so a state that is never drawn costs none of them.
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
             // The button is given a logger, but its picture shows no log, so one without entries
             // will do.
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
        {"feedback.feedback-sheet.empty",
         {620, 720},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return GalleryScene{feedbackSheet(context)}; }},
        {"feedback.feedback-sheet.attachments-error",
         {620, 800},
         GalleryBackground::ground(),
         [](const GalleryContext& context) {
             // Filled in and given files but never submitted, so what shows is the result of
             // attaching alone.
             ZuvaFeedbackSheet* sheet = feedbackSheet(context);
             fillNote(context, *sheet->state());
             // Six chosen: five attached, the sixth refused.
             sheet->state()->addScreenshotFiles(sampleFiles());
             return GalleryScene{sheet};
         }},
        {"feedback.feedback-sheet.sending",
         {620, 780},
         GalleryBackground::ground(),
         [](const GalleryContext& context) {
             ZuvaFeedbackSheet* sheet = feedbackSheet(context);
             ZuvaFeedbackSheetState& state = *sheet->state();
             fillNote(context, state);
             // Only the first picture is attached, though the call writes all six to disk.
             state.addScreenshotFiles({sampleFiles().front()});
             // Has to be set before submitFeedback(). The runner drops the work it is given, so no
             // request is made, the sheet stays in its sending state, and no client needs to be
             // set.
             state.setWorkRunner([](std::function<void()>) {});  // sent, never answered
             state.submitFeedback();
             return GalleryScene{sheet};
         }},
        {"feedback.feedback-sheet.receipt",
         {620, 540},
         GalleryBackground::ground(),
         [](const GalleryContext& context) {
             ZuvaFeedbackSheet* sheet = feedbackSheet(context);
             ZuvaFeedbackSheetState& state = *sheet->state();
             fillNote(context, state);
             const auto files = sampleFiles();
             // Both are readable pictures, and their number agrees with the attachments_count in
             // AcceptingClient's answer.
             state.addScreenshotFiles({files[0], files[1]});
             // The client and the runner must both be in place before submitFeedback(), or the
             // submission would go out without them.
             state.setHTTPClient(std::make_shared<AcceptingClient>());
             // Runs the work at once in the calling thread, so the client has answered by the time
             // submitFeedback() returns. The result is then still waiting as a posted event;
             // unless it is delivered before the scene is returned, the picture could show the
             // sheet without its receipt.
             state.setWorkRunner([](std::function<void()> work) { work(); });
             state.submitFeedback();
             // The answer comes back through the main queue.
             QCoreApplication::sendPostedEvents();
             return GalleryScene{sheet};
         }},
        {"feedback.version-and-logs.warn-copied",
         {760, 760},
         GalleryBackground::ground(),
         [](const GalleryContext& context) {
             ZuvaVersionAndLogsView* view = sheetView(context, "ZuvaTable", true);
             // The level is chosen before copying, so the copy is made with the warn filter in
             // force. Of the six sample entries, A4 is the one at that level.
             view->selectLevel(ZuvaLogLevel::warn);
             view->copyLog();
             return GalleryScene{view};
         }},
    };
});

}  // namespace
}  // namespace zuva::gallery
