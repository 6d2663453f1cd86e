#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FeedbackTestSupport.h"
#include "kit-ui/feedback/ZuvaFeedbackClipboard.h"
#include "kit-ui/feedback/ZuvaFeedbackSheetState.h"
#include "kit/feedback/ZuvaFeedbackService.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "support/FakeHTTPServer.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using L = ZuvaLanguage;
using State = ZuvaFeedbackSheetState;
using test::ComposerHome;
using test::FakeHTTPServer;

// Taken from the service, so the boundary cases follow it: a file of exactly this size is
// accepted, one byte more is refused.
constexpr std::size_t limit = ZuvaFeedbackService::maxScreenshotBytes;
// The first two texts are errors and follow the app language; the two hints after them follow the
// language given to the composer.
const std::string tooMany = "You can attach up to 5 screenshots.";
const std::string tooLarge = "Each screenshot must be smaller than 5 MB.";
const std::string noImageHint = "No image found on the clipboard right now. Take a screenshot first, then click Paste.";
const std::string pastedHint = "Screenshot pasted from clipboard.";

// Tests that submit pass the fake server's address as baseURL; those that only pick or paste leave
// it out.
std::shared_ptr<State> composer(L language = L::en, std::optional<std::string> baseURL = std::nullopt) {
    return State::create({"ZuvaTable", ZuvaAppVersion("1.0.0", "100"), language, std::move(baseURL)});
}

// Picks `files` through the state's own action, as a confirmed dialog would hand them over.
void pick(State& state, std::vector<std::filesystem::path> files) {
    // The files are copied into the chooser because it stays installed in the state after this
    // function has returned. A filled optional means a confirmed dialog, an empty one a cancelled
    // dialog.
    state.setFileChooser([files] { return std::optional(files); });
    state.pickScreenshotsFromDisk();
}

std::vector<std::string> names(const State& state) {
    std::vector<std::string> result;
    for (const auto& screenshot : state.screenshots()) result.push_back(screenshot.filename);
    return result;
}

// The clipboard takes ownership, so contents must come from new and must not be deleted or reused
// by the caller.
void putOnClipboard(QMimeData* contents) {
    QGuiApplication::clipboard()->setMimeData(contents);
}

// Sets an object without any format, which replaces whatever an earlier test left behind.
void emptyClipboard() {
    putOnClipboard(new QMimeData);
}

// The spaces around the address are deliberate: they show that the state keeps what was typed
// while the request carries the trimmed form. The kind differs from the initial one, so a lost
// choice is noticed.
void fillIn(State& state) {
    state.selectKind(ZuvaFeedbackKind::bug);
    state.setEmail("  sam@example.com ");
    state.setSenderName("Sam");
    state.setSubject("Totals vanish");
    state.setMessage("The totals row is empty after export.");
}

// The result arrives through the event loop, so events have to be processed while waiting. Returns
// at once if no submission is running, which also covers one refused before sending.
bool waitForResult(const State& state) {
    return test::processEventsUntil([&] { return !state.isSubmitting(); });
}

TEST(ZuvaFeedbackSheetStateTests, ANewComposerIsEmpty) {
    ComposerHome home;
    const auto state = composer();
    EXPECT_EQ(state->kind(), ZuvaFeedbackKind::feature);
    // The joined text is empty only if each of the four fields is.
    EXPECT_EQ(state->email() + state->senderName() + state->subject() + state->message(), "");
    EXPECT_TRUE(state->screenshots().empty());
    EXPECT_FALSE(state->isSubmitting());
    EXPECT_FALSE(state->errorMessage());
    EXPECT_FALSE(state->statusHint());
    EXPECT_FALSE(state->receipt());
}

TEST(ZuvaFeedbackSheetStateTests, ChosenFilesAreTakenInOrderWithinTheLimits) {
    ComposerHome home;
    struct Case {
        const char* what;
        int alreadyAttached;
        std::vector<std::pair<std::string, std::size_t>> chosen;
        std::vector<std::string> attached;  // the chosen ones that were added, in order
        std::optional<std::string> error;
    };
    // With 4 attached, a.png makes 5, b.png is refused and c.png is not tried, although both are
    // small. A file that is too large does not end the run: after.png is still added, and the
    // error from over.png remains.
    const Case cases[] = {
        {"the sixth stops the rest", 4, {{"a.png", 10}, {"b.png", 10}, {"c.png", 10}}, {"a.png"}, tooMany},
        {"exactly the limit", 0, {{"limit.png", limit}}, {"limit.png"}, std::nullopt},
        {"one byte over, the others still come",
         0,
         {{"before.png", 10}, {"over.png", limit + 1}, {"after.png", 10}},
         {"before.png", "after.png"},
         tooLarge},
        {"empty is skipped silently", 0, {{"empty.png", 0}, {"ok.png", 5}}, {"ok.png"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new composer per case, so attachments and errors do not carry over; the folder is
        // shared.
        const auto state = composer();
        std::vector<std::filesystem::path> earlier;
        for (int i = 0; i < c.alreadyAttached; ++i) earlier.push_back(home.file("earlier" + std::to_string(i), 3));
        state->addScreenshotFiles(earlier);
        std::vector<std::filesystem::path> files;
        for (const auto& [name, size] : c.chosen) files.push_back(home.file(name, size));
        pick(*state, files);

        std::vector<std::string> added = names(*state);
        // Attachments keep the order in which they were added, so dropping the earlier ones leaves
        // what this pick brought.
        added.erase(added.begin(), added.begin() + c.alreadyAttached);
        EXPECT_EQ(added, c.attached);
        EXPECT_EQ(state->errorMessage(), c.error);
    }
}

// Opening a pipe for reading blocks until someone writes, and /dev/zero has no end, so reading
// before checking the file type would hang or run on without limit.
TEST(ZuvaFeedbackSheetStateTests, WhatIsNoReadableRegularFileIsSkippedWithoutWaiting) {
    ComposerHome home;
    const auto state = composer();
    const auto pipe = home.folder / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // nobody ever writes into it
    std::filesystem::create_directories(home.folder / "folder.png");
    // The good file comes last, which shows that the run gets past each of the others. None of
    // them counts as an error.
    pick(*state,
         {home.folder / "missing.png", pipe, home.folder / "folder.png", "/dev/zero", home.file("kept.png", 7)});
    EXPECT_EQ(names(*state), std::vector<std::string>{"kept.png"});
    EXPECT_FALSE(state->errorMessage());
}

TEST(ZuvaFeedbackSheetStateTests, TheTypeComesFromTheLowerCasedExtension) {
    ComposerHome home;
    // A missing or unknown extension falls back to image/png, as the last two rows show.
    const std::pair<const char*, const char*> cases[] = {
        {"PHOTO.JPEG", "image/jpeg"}, {"shot.jpg", "image/jpeg"},  {"Anim.GIF", "image/gif"},
        {"pic.WebP", "image/webp"},   {"screenshot", "image/png"}, {"notes.txt", "image/png"},
    };
    for (const auto& [name, type] : cases) {
        const auto state = composer();
        // Plain text instead of image data, so the type can come only from the name.
        const std::string bytes = "bytes of " + std::string(name);
        pick(*state, {home.file(name, bytes)});
        // Stops here if nothing was attached, because front() on an empty list is undefined.
        ASSERT_EQ(state->screenshots().size(), 1u) << name;
        const ZuvaFeedbackScreenshot& attached = state->screenshots().front();
        EXPECT_EQ(attached.mimeType, type) << name;
        // Lower casing is for finding the type; the name itself keeps its capitals.
        EXPECT_EQ(attached.filename, name);
        EXPECT_EQ(attached.data, bytes);
        EXPECT_TRUE(ZuvaIdentifiers::isUUID(attached.id));
    }
}

TEST(ZuvaFeedbackSheetStateTests, PickClearsTheErrorEvenWhenTheDialogIsCancelled) {
    ComposerHome home;
    const auto state = composer();
    // Leaves an error behind that the next pick has to clear.
    pick(*state, {home.file("big.png", limit + 1)});
    ASSERT_EQ(state->errorMessage(), tooLarge);
    // An empty optional stands for a cancelled dialog, so no new file can be what clears the
    // error.
    state->setFileChooser([] { return std::optional<std::vector<std::filesystem::path>>(); });
    state->pickScreenshotsFromDisk();
    EXPECT_FALSE(state->errorMessage());
    EXPECT_TRUE(state->screenshots().empty());
}

TEST(ZuvaFeedbackSheetClipboardTests, ReadsPNGAsItIsAndConvertsOtherImages) {
    const std::string png = test::imageBytes("PNG");
    struct Case {
        const char* what;
        // Builds a new object for each case, since the clipboard takes over the one it is given.
        std::function<QMimeData*()> contents;
        bool image;
        // True where the PNG bytes must come through unchanged; the other images are encoded anew,
        // so their bytes are not compared.
        bool samePNG;
    };
    const Case cases[] = {
        {"png bytes",
         [&] {
             auto* data = new QMimeData;
             data->setData("image/png", QByteArray::fromStdString(png));
             return data;
         },
         true, true},
        {"an image object",
         [] {
             auto* data = new QMimeData;
             QImage image(40, 30, QImage::Format_RGB32);
             image.fill(Qt::blue);
             data->setImageData(image);
             return data;
         },
         true, false},
        {"jpeg bytes only",
         [] {
             auto* data = new QMimeData;
             data->setData("image/jpeg", QByteArray::fromStdString(test::imageBytes("JPEG")));
             return data;
         },
         true, false},
        {"text",
         [] {
             auto* data = new QMimeData;
             data->setText("not an image");
             return data;
         },
         false, false},
        {"nothing", [] { return new QMimeData; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putOnClipboard(c.contents());
        const auto screenshot = ZuvaFeedbackClipboard::readScreenshotFromPasteboard();
        ASSERT_EQ(screenshot.has_value(), c.image);
        // Text and an empty clipboard end here; the checks below need a screenshot.
        if (!screenshot) continue;
        EXPECT_EQ(screenshot->mimeType, "image/png");
        EXPECT_TRUE(ZuvaIdentifiers::isUUID(screenshot->id));
        EXPECT_TRUE(
            QString::fromStdString(screenshot->filename).contains(QRegularExpression("^clipboard-\\d{10,}\\.png$")))
            << screenshot->filename;
        if (c.samePNG) {
            EXPECT_EQ(screenshot->data, png);
        }
        // Decoding with the format fixed to PNG proves that the image object and the JPEG were
        // really converted and not just relabelled. Each source image is 40 x 30.
        const QImage decoded = QImage::fromData(QByteArray::fromStdString(screenshot->data), "PNG");
        EXPECT_EQ(decoded.size(), QSize(40, 30));
    }
    emptyClipboard();
}

TEST(ZuvaFeedbackSheetStateTests, PasteGivesAHintOrAnImageOrAnError) {
    ComposerHome home;
    const auto state = composer();
    emptyClipboard();
    state->pasteFromClipboard();
    // An empty clipboard is answered with a hint, not an error.
    EXPECT_EQ(state->statusHint(), noImageHint);
    EXPECT_FALSE(state->errorMessage());
    EXPECT_TRUE(state->screenshots().empty());

    QGuiApplication::clipboard()->setImage(QImage::fromData(QByteArray::fromStdString(test::imageBytes("PNG"))));
    state->pasteFromClipboard();
    EXPECT_EQ(state->statusHint(), pastedHint);
    ASSERT_EQ(state->screenshots().size(), 1u);
    EXPECT_EQ(state->screenshots().front().mimeType, "image/png");

    // Too large: refused, the hint stays as it was.
    auto* huge = new QMimeData;
    // These bytes are no real PNG, yet the answer is the size error and not the no-image hint, so
    // the size is judged without a successful decode.
    huge->setData("image/png", QByteArray(static_cast<qsizetype>(limit + 1), 'p'));
    putOnClipboard(huge);
    state->pasteFromClipboard();
    EXPECT_EQ(state->errorMessage(), tooLarge);
    EXPECT_EQ(state->statusHint(), pastedHint);
    EXPECT_EQ(state->screenshots().size(), 1u);
    emptyClipboard();
}

// The count is checked before the clipboard is read, so a full list gives the error and leaves the
// hint alone.
TEST(ZuvaFeedbackSheetStateTests, PasteWithFiveAttachedDoesNotReadTheClipboard) {
    ComposerHome home;
    const auto state = composer();
    emptyClipboard();
    state->pasteFromClipboard();  // leaves the no-image hint
    std::vector<std::filesystem::path> five;
    for (int i = 0; i < 5; ++i) five.push_back(home.file("shot" + std::to_string(i) + ".png", 4));
    // Brings the list to exactly five, which is still allowed and gives no error; the refusal
    // comes with the paste.
    state->addScreenshotFiles(five);
    QGuiApplication::clipboard()->setImage(QImage::fromData(QByteArray::fromStdString(test::imageBytes("PNG"))));
    state->pasteFromClipboard();
    EXPECT_EQ(state->errorMessage(), tooMany);
    EXPECT_EQ(state->screenshots().size(), 5u);
    EXPECT_EQ(state->statusHint(), noImageHint);  // a read clipboard would have replaced it
    emptyClipboard();
}

TEST(ZuvaFeedbackSheetStateTests, ErrorsFollowTheAppLanguageAndHintsTheComposers) {
    // The app language and the composer's language differ on purpose, to show which of the two
    // each text uses.
    ComposerHome home(L::tr);
    const auto state = composer(L::en);
    std::vector<std::filesystem::path> files;
    // Six files, because the error appears with the sixth.
    for (int i = 0; i < 6; ++i) files.push_back(home.file("shot" + std::to_string(i) + ".png", 4));
    pick(*state, files);
    EXPECT_EQ(state->errorMessage(), "En fazla 5 ekran görüntüsü ekleyebilirsiniz.");
    emptyClipboard();
    // Makes room again: with five attached, the paste would stop at the count and give no hint.
    state->removeScreenshot(state->screenshots().front().id);
    state->pasteFromClipboard();
    EXPECT_EQ(state->statusHint(), noImageHint);

    // Same home, but now both languages are Turkish, so the hint changes and the error stays
    // Turkish.
    const auto turkish = composer(L::tr);
    turkish->pasteFromClipboard();
    EXPECT_EQ(turkish->statusHint(),
              "Panoda görsel bulunamadı. Önce ekran görüntüsü alıp ardından Panodan Yapıştır'a tıklayın.");
    pick(*turkish, {home.file("big.png", limit + 1)});
    EXPECT_EQ(turkish->errorMessage(), "Her ekran görüntüsü en fazla 5 MB olabilir.");
}

TEST(ZuvaFeedbackSheetStateTests, SubmissionBringsTheReceiptAndSendsWhatWasTyped) {
    ComposerHome home;
    FakeHTTPServer server;
    // The reply is registered before the submission, so the request finds it waiting.
    server.reply("POST", test::feedbackPath,
                 FakeHTTPServer::Reply::json(201, R"({"reference_code":"FB-2207","attachments_count":1})"));
    const auto state = composer(L::en, server.baseURL());
    fillIn(*state);
    pick(*state, {home.file("shot.png", test::imageBytes("PNG"))});
    state->submitFeedback();
    // The flag is already set when submitFeedback returns, before any event is processed;
    // otherwise waitForResult could return too early.
    EXPECT_TRUE(state->isSubmitting());
    ASSERT_TRUE(waitForResult(*state));

    ASSERT_TRUE(state->receipt());
    EXPECT_EQ(state->receipt()->referenceCode, "FB-2207");
    EXPECT_EQ(state->receipt()->attachmentsCount, 1);
    // The reply carries no message, so this text comes from the client side.
    EXPECT_EQ(state->receipt()->message, "Thank you! Your feedback has been received.");
    EXPECT_FALSE(state->errorMessage());
    EXPECT_EQ(state->subject(), "Totals vanish");  // the fields stay in the state
    EXPECT_EQ(state->screenshots().size(), 1u);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Keyed by part name, so a repeated name would keep its last content; with one screenshot
    // nothing is lost. A missing field reads as empty and fails the comparison.
    std::map<std::string, std::string> fields;
    for (const auto& part : requests[0].parts) fields[part.name] = part.content;
    EXPECT_EQ(fields["type"], "bug");
    // Typed with spaces around it, sent without them.
    EXPECT_EQ(fields["email"], "sam@example.com");
    EXPECT_EQ(fields["subject"], "Totals vanish");
    EXPECT_EQ(fields["screenshots[]"], test::imageBytes("PNG"));
}

TEST(ZuvaFeedbackSheetStateTests, FailuresAreShownAndEveryFieldIsKept) {
    struct Case {
        const char* what;
        std::string email;
        // Empty where no request is expected, so no reply is registered.
        std::optional<FakeHTTPServer::Reply> reply;
        std::string error;
        std::size_t requests;
    };
    // A message in the JSON body is shown as it is. The 503 body is plain text, so the status is
    // shown instead of the word "down". The third address has no dot after the @ and is refused
    // before any request.
    const Case cases[] = {
        {"the server's message", "sam@example.com",
         FakeHTTPServer::Reply::json(400, R"({"message":"Attachments are not accepted today."})"),
         "Attachments are not accepted today.", 1},
        {"no message: the status", "sam@example.com", FakeHTTPServer::Reply::text(503, "down"), "HTTP 503", 1},
        {"an invalid address never leaves", "sam@example", std::nullopt, "Please enter a valid email address.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComposerHome home;
        // A new server per case, so the request count starts at zero.
        FakeHTTPServer server;
        if (c.reply) server.reply("POST", test::feedbackPath, *c.reply);
        const auto state = composer(L::en, server.baseURL());
        fillIn(*state);
        // Overwrites the address from fillIn with the one of this case.
        state->setEmail(c.email);
        state->addScreenshotFiles({home.file("shot.png", 9)});
        state->submitFeedback();
        ASSERT_TRUE(waitForResult(*state));
        EXPECT_EQ(state->errorMessage(), c.error);
        EXPECT_FALSE(state->receipt());
        EXPECT_EQ(state->kind(), ZuvaFeedbackKind::bug);
        // Even the refused address stays as typed, so it can be corrected.
        EXPECT_EQ(state->email(), c.email);
        EXPECT_EQ(state->senderName(), "Sam");
        EXPECT_EQ(state->subject(), "Totals vanish");
        EXPECT_EQ(state->message(), "The totals row is empty after export.");
        EXPECT_EQ(state->screenshots().size(), 1u);
        EXPECT_EQ(server.requestCount(), c.requests);
    }
}

TEST(ZuvaFeedbackSheetStateTests, EditsDuringASubmissionDoNotReachIt) {
    ComposerHome home;
    FakeHTTPServer server;
    // Without an answer the submission stays open for as long as the test needs to make its edits.
    test::stallFeedback(server);
    const auto state = composer(L::en, server.baseURL());
    fillIn(*state);
    state->submitFeedback();
    // Waits until the request has reached the server, so the edits surely come after the
    // submission began.
    ASSERT_TRUE(server.waitForRequests(1, 10));
    state->setSubject("Changed meanwhile");
    state->selectKind(ZuvaFeedbackKind::general);
    state->submitFeedback();  // ignored while one runs
    EXPECT_TRUE(state->isSubmitting());
    // Ends the open request with a failure; until then isSubmitting would stay true and the wait
    // below could not succeed.
    server.stop();
    ASSERT_TRUE(waitForResult(*state));

    const auto requests = server.requests();
    // A single request shows that the second submitFeedback had no effect.
    ASSERT_EQ(requests.size(), 1u);
    std::map<std::string, std::string> fields;
    for (const auto& part : requests[0].parts) fields[part.name] = part.content;
    EXPECT_EQ(fields["subject"], "Totals vanish");
    EXPECT_EQ(fields["type"], "bug");
    // The edit is kept in the state although the running submission did not use it.
    EXPECT_EQ(state->subject(), "Changed meanwhile");
    EXPECT_TRUE(state->errorMessage());  // the stopped server never answered
}

TEST(ZuvaFeedbackSheetStateTests, TheHintOutlivesRemovalSubmissionAndANewNote) {
    ComposerHome home;
    FakeHTTPServer server;
    // Status 200 leads to a receipt just as 201 does above, even without an attachments count in
    // the body.
    server.reply("POST", test::feedbackPath, FakeHTTPServer::Reply::json(200, R"({"reference_code":"FB-1"})"));
    const auto state = composer(L::en, server.baseURL());
    fillIn(*state);
    QGuiApplication::clipboard()->setImage(QImage::fromData(QByteArray::fromStdString(test::imageBytes("PNG"))));
    state->pasteFromClipboard();
    emptyClipboard();
    ASSERT_EQ(state->statusHint(), pastedHint);

    // Removal goes by id. The hint still speaks of a pasted screenshot although that screenshot is
    // gone.
    state->removeScreenshot(state->screenshots().front().id);
    EXPECT_TRUE(state->screenshots().empty());
    EXPECT_EQ(state->statusHint(), pastedHint);

    state->addScreenshotFiles({home.file("again.png", 5)});
    state->submitFeedback();
    ASSERT_TRUE(waitForResult(*state));
    ASSERT_TRUE(state->receipt());
    EXPECT_EQ(state->statusHint(), pastedHint);

    // Clears what belongs to the sent note (receipt, subject, message, screenshots, error) and
    // keeps the kind and the sender for the next one.
    state->startAnotherNote();
    EXPECT_FALSE(state->receipt());
    EXPECT_EQ(state->subject(), "");
    EXPECT_EQ(state->message(), "");
    EXPECT_TRUE(state->screenshots().empty());
    EXPECT_FALSE(state->errorMessage());
    EXPECT_EQ(state->kind(), ZuvaFeedbackKind::bug);
    // Still with its spaces, so trimming for the request does not write back to the field.
    EXPECT_EQ(state->email(), "  sam@example.com ");
    EXPECT_EQ(state->senderName(), "Sam");
    EXPECT_EQ(state->statusHint(), pastedHint);
}

}  // namespace
}  // namespace zuva
