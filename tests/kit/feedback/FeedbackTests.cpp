/*
 * Submits feedback reports to a local fake HTTP server and checks what goes over the wire and what
 * comes back as a receipt or a ZuvaFeedbackError. A test that expects an answer sets the canned
 * reply first, calls send() from the fixture, and then reads the recorded request parts and
 * headers from the same server. Other tests call the service's static helpers directly for
 * multipart bytes, addresses, slugs and texts, without any traffic. Stored defaults, environment
 * variables and the opener handler reach beyond one call, so the tests that set them also undo
 * them.
 */
#include <nlohmann/json.hpp>

#include "kit/account/AccountTestSupport.h"
#include "kit/feedback/ZuvaFeedbackService.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/process/ZuvaOpener.h"
#include "support/FakeHTTPServer.h"

namespace zuva {
namespace {

using test::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;
using S = ZuvaFeedbackService;

// Braced initialisation evaluates its items from left to right, so the id is built from filename
// before filename is moved from. Turning this into a function call with parentheses would lose
// that guarantee.
ZuvaFeedbackScreenshot shot(std::string filename, std::string data, std::string type = "image/png") {
    return {"id-" + filename, std::move(filename), std::move(type), std::move(data)};
}

// GoogleTest builds a new fixture for each test, so the server starts with an empty request log
// and requests().at(0) or back() refers to the current test's own traffic.
class Feedback : public test::AccountTest {
protected:
    FakeHTTPServer server;
    ZuvaAppVersion version{"2.4.1", "88"};

    // The defaults form a valid report apart from email and message, so a test overrides just the
    // value it is about. The sender is padded with spaces so that trimming shows up: " Ada " has
    // to arrive as "Ada".
    ZuvaFeedbackReceipt send(std::string_view email, std::string_view message,
                             const std::vector<ZuvaFeedbackScreenshot>& screenshots = {},
                             ZuvaFeedbackKind kind = ZuvaFeedbackKind::bug, std::string_view subject = "Crash on open",
                             std::string_view sender = " Ada ", ZuvaLanguage language = ZuvaLanguage::en,
                             std::optional<std::string> base = std::nullopt) {
        // Without an explicit base, the fake server's address gets a trailing slash, so these
        // calls also prove that the slash is dropped before the API path is joined on.
        return S::submit("ZuvaTable", version, kind, email, sender, subject, message, screenshots, language,
                         base ? base : std::optional(server.baseURL() + "/"), ZuvaHTTPClient::shared());
    }
    // Turns a thrown error into a value that can be compared. If nothing is thrown, ADD_FAILURE
    // marks the test as failed and the returned invalidEndpoint is just a filler, so a test that
    // expects invalidEndpoint still fails. Exceptions of other types pass through to GoogleTest.
    ZuvaFeedbackError failure(const std::function<void()>& call) {
        try {
            call();
        } catch (const ZuvaFeedbackError& error) {
            return error;
        }
        ADD_FAILURE() << "no ZuvaFeedbackError";
        return ZuvaFeedbackError::invalidEndpoint();
    }
};

// Rows that break two rules at once fix the order of the checks: "bad" with "short" must report
// the e-mail, and six screenshots with an oversized one must report the count.
TEST_F(Feedback, ValidationComesFirstAndInOrder) {
    server.reply("POST", "/api/v1/feedback", Reply::json(201, ""));
    const std::string okMessage = "0123456789";
    struct Case {
        std::string email, message;
        std::size_t screenshots;
        std::size_t bigSize;
        ZuvaFeedbackError expected;
    };
    // The message "  123456789  " has 13 characters but 9 after trimming, one below the minimum of
    // 10, so length has to be measured on the trimmed text.
    const Case cases[] = {
        {"a@b.", okMessage, 0, 0, ZuvaFeedbackError::invalidEmail()},  // four characters
        {"ada@example", okMessage, 0, 0, ZuvaFeedbackError::invalidEmail()},
        {"ada.example.com", okMessage, 0, 0, ZuvaFeedbackError::invalidEmail()},
        {"bad", "short", 0, 0, ZuvaFeedbackError::invalidEmail()},
        {"a@b.co", "  123456789  ", 0, 0, ZuvaFeedbackError::messageTooShort()},
        {"a@b.co", okMessage, 6, S::maxScreenshotBytes + 1, ZuvaFeedbackError::tooManyScreenshots(5)},
        {"a@b.co", okMessage, 2, S::maxScreenshotBytes + 1, ZuvaFeedbackError::screenshotTooLarge(5)},
    };
    for (const auto& item : cases) {
        std::vector<ZuvaFeedbackScreenshot> screenshots(item.screenshots, shot("s.png", "png"));
        // The oversized picture is the last one, so a check that looks only at the first
        // screenshot would miss it.
        if (!screenshots.empty()) screenshots.back().data.assign(item.bigSize, 'x');
        EXPECT_EQ(failure([&] { send(item.email, item.message, screenshots); }), item.expected) << item.email;
    }
    // A 201 reply was ready all along, so a count of zero shows that each rejected report was
    // stopped before anything was sent.
    EXPECT_EQ(server.requestCount(), 0u);
    // The e-mail and message are valid here, which leaves the address as the cause of the error.
    // The one-letter subject and the empty sender are not errors.
    EXPECT_EQ(failure([&] {
                  send("a@b.co", okMessage, {}, ZuvaFeedbackKind::bug, "x", "", ZuvaLanguage::en,
                       std::string("not a url"));
              }),
              ZuvaFeedbackError::invalidEndpoint());

    // The limits themselves pass, and the sent e-mail is trimmed.
    std::vector<ZuvaFeedbackScreenshot> five(5, shot("s.png", "png"));
    // Five pictures, one of them exactly maxScreenshotBytes long, and a message of exactly 10
    // characters after trimming: all three limits are inclusive.
    five[0].data.assign(S::maxScreenshotBytes, 'x');
    EXPECT_NO_THROW(send("  a@b.co \n", " " + okMessage + " ", five));
    const auto parts = server.requests().back().parts;
    // Guards the index below. The e-mail is the fourth part, after type, program_slug and
    // program_name.
    ASSERT_GE(parts.size(), 4u);
    EXPECT_EQ(parts[3].name, "email");
    EXPECT_EQ(parts[3].content, "a@b.co");
}

// Pins the body byte for byte: fields keep their order, the empty sender_name is left out, and
// each part ends with CR LF. Quotes, CR and LF are removed from file names, because they would end
// the quoted value or the header line, so a"b\r\nc.png becomes abc.png. The line feed inside the
// message is content and stays.
TEST_F(Feedback, MultipartBodyBytes) {
    const S::Fields fields{{"type", "bug"}, {"sender_name", ""}, {"message", "Hällo\nworld"}};
    // The explicit length is needed because the data holds a zero byte; built from the bare
    // literal, the string would stop after 8 of the 10 bytes.
    const std::string png("\x89PNG\r\n\x1a\n\0\x01", 10);
    const std::string body =
        S::buildMultipartBody("B0", fields, {shot("a\"b\r\nc.png", png), shot("two.jpg", "JPEG", "image/jpeg")});
    const std::string expected = std::string("--B0\r\n") +
                                 "Content-Disposition: form-data; name=\"type\"\r\n\r\nbug\r\n"
                                 "--B0\r\n"
                                 "Content-Disposition: form-data; name=\"message\"\r\n\r\nHällo\nworld\r\n"
                                 "--B0\r\n"
                                 "Content-Disposition: form-data; name=\"screenshots[]\"; filename=\"abc.png\"\r\n"
                                 "Content-Type: image/png\r\n\r\n" +
                                 png +
                                 "\r\n"
                                 "--B0\r\n"
                                 "Content-Disposition: form-data; name=\"screenshots[]\"; filename=\"two.jpg\"\r\n"
                                 "Content-Type: image/jpeg\r\n\r\nJPEG\r\n"
                                 "--B0--\r\n";
    EXPECT_EQ(body, expected);
    // With its one field empty and no screenshots, the body shrinks to the closing boundary line.
    EXPECT_EQ(S::buildMultipartBody("B1", {{"empty", ""}}, {}), "--B1--\r\n");
}

TEST_F(Feedback, SubmissionOnTheWire) {
    server.reply("POST", "/api/v1/feedback",
                 Reply::json(200, R"({"reference_code":"FB-7","attachments_count":2,"message":"Thanks"})"));
    // The first picture starts with a zero byte to show that binary data survives the trip. The
    // quote in the second name must be gone on arrival, giving two.png.
    const std::vector<ZuvaFeedbackScreenshot> screenshots{shot("one.png", std::string("\0\1\2", 3)),
                                                          shot("two\".png", "second")};
    const auto receipt = send(" ada@example.com ", "The grid froze twice.", screenshots);
    EXPECT_EQ(receipt, (ZuvaFeedbackReceipt{"FB-7", 2, "Thanks"}));

    const auto request = server.requests().at(0);
    const std::string contentType = request.header("Content-Type").value_or("");
    const std::string prefix = "multipart/form-data; boundary=ZuvaFeedback-";
    // This has to be an ASSERT, since the boundary cut out below means nothing if the header has
    // another form.
    ASSERT_TRUE(contentType.starts_with(prefix));
    // The cut ends right after "boundary=", so the boundary keeps its "ZuvaFeedback-" start and
    // has 13 + 36 = 49 characters.
    const std::string boundary = contentType.substr(std::string("multipart/form-data; boundary=").size());
    EXPECT_EQ(boundary.size(), std::string("ZuvaFeedback-").size() + 36);
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "Velquorix/ZuvaTable ZuvaKit");

    // These are the expected parts in sending order. The slug is the lower-cased app name, and
    // e-mail and sender appear trimmed.
    const S::Fields fields{{"type", "bug"},
                           {"program_slug", "zuvatable"},
                           {"program_name", "ZuvaTable"},
                           {"email", "ada@example.com"},
                           {"sender_name", "Ada"},
                           {"subject", "Crash on open"},
                           {"message", "The grid froze twice."},
                           {"app_version", "2.4.1"},
                           {"os_info", S::currentOSDescription()},
                           {"locale", "en"},
                           {"source", "desktop_app"}};
    // The whole body is exactly what the builder makes with this boundary.
    EXPECT_EQ(request.header("Content-Length"),
              std::to_string(S::buildMultipartBody(boundary, fields, screenshots).size()));
    // Eleven fields plus two screenshots make 13 parts, so the pictures sit at indexes 11 and 12.
    // The ASSERT keeps the loop and those indexes within range.
    ASSERT_EQ(request.parts.size(), fields.size() + 2);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(request.parts[i].name, fields[i].first);
        EXPECT_EQ(request.parts[i].content, fields[i].second);
    }
    EXPECT_EQ(request.parts[11].filename, "one.png");
    EXPECT_EQ(request.parts[11].content, std::string("\0\1\2", 3));
    EXPECT_EQ(request.parts[12].filename, "two.png");
    EXPECT_EQ(request.parts[12].contentType, "image/png");
}

// A subject needs three characters after trimming: " ab " is replaced by the app name and the
// kind's title in the chosen language, while "abc" is kept. For newApp the slug is "new_app"
// whatever the app is called, and a blank sender is not sent at all.
TEST_F(Feedback, SubjectFallbackSlugAndEmptySender) {
    server.reply("POST", "/api/v1/feedback", Reply::json(201, ""));
    // Looks in the latest request, so at least one must have been recorded. A missing part gives
    // nullopt, which keeps it apart from a part with empty content. The local copy of the requests
    // keeps the parts alive during the loop.
    auto partNamed = [&](const std::string& name) -> std::optional<std::string> {
        const auto requests = server.requests();
        for (const auto& part : requests.back().parts)
            if (part.name == name) return part.content;
        return std::nullopt;
    };
    send("a@b.co", "0123456789", {}, ZuvaFeedbackKind::newApp, " ab ", "  ", ZuvaLanguage::tr);
    EXPECT_EQ(partNamed("subject"), "ZuvaTable — Yeni Program Fikri");
    EXPECT_EQ(partNamed("type"), "new_app");
    EXPECT_EQ(partNamed("program_slug"), "new_app");
    EXPECT_EQ(partNamed("sender_name"), std::nullopt);
    EXPECT_EQ(partNamed("locale"), "tr");
    send("a@b.co", "0123456789", {}, ZuvaFeedbackKind::feature, "abc");
    EXPECT_EQ(partNamed("subject"), "abc");
    // Calls submit directly because send() fixes the app name. "!!! ..." has no letters or digits,
    // so its slug is empty and the part is dropped, yet the subject still shows the name as given.
    S::submit("!!! ...", version, ZuvaFeedbackKind::general, "a@b.co", "", "", "0123456789", {}, ZuvaLanguage::en,
              server.baseURL(), ZuvaHTTPClient::shared());
    EXPECT_EQ(partNamed("program_slug"), std::nullopt);
    EXPECT_EQ(partNamed("subject"), "!!! ... — General Feedback");
}

// A success reply is read leniently, field by field. A missing field or one of the wrong type,
// such as the code 7 or the count "3", takes its default, while 4.0 counts as 4 and an empty
// message string is kept. A failure uses the server's message if it has text, otherwise "HTTP" and
// the status.
TEST_F(Feedback, Replies) {
    struct Case {
        // Each row sets exactly one of receipt and rejection; the loop relies on that when it
        // dereferences rejection.
        Reply reply;
        std::optional<ZuvaFeedbackReceipt> receipt;
        std::optional<std::string> rejection;
    };
    const std::string thanksTR = "Teşekkürler! Geri bildiriminiz bize ulaştı.";
    const Case cases[] = {
        {Reply::json(201, ""), ZuvaFeedbackReceipt{"ZUVA-FB-OK", 1, thanksTR}, std::nullopt},
        {Reply::json(200, R"({"reference_code":7,"attachments_count":"3","message":""})"),
         ZuvaFeedbackReceipt{"ZUVA-FB-OK", 1, ""}, std::nullopt},
        {Reply::json(200, R"({"attachments_count":4.0})"), ZuvaFeedbackReceipt{"ZUVA-FB-OK", 4, thanksTR},
         std::nullopt},
        {Reply::json(422, R"({"message":"Spam detected"})"), std::nullopt, "Spam detected"},
        {Reply::text(500, "<html>oops</html>"), std::nullopt, "HTTP 500"},
        {Reply::json(500, R"({"message":""})"), std::nullopt, "HTTP 500"},
    };
    for (const auto& item : cases) {
        // The path is the same in each pass, so the new reply has to take the place of the
        // previous one.
        server.reply("POST", "/api/v1/feedback", item.reply);
        const auto call = [&] {
            return send("a@b.co", "0123456789", {shot("a.png", "x")}, ZuvaFeedbackKind::bug, "Subject", "",
                        ZuvaLanguage::tr);
        };
        if (item.receipt) {
            EXPECT_EQ(call(), *item.receipt);
        } else {
            const auto error = failure([&] { call(); });
            EXPECT_EQ(error, ZuvaFeedbackError::serverRejected(*item.rejection));
            // The server's own text is shown unchanged, without a translated frame around it, even
            // when Turkish is asked for.
            EXPECT_EQ(error.errorDescription(ZuvaLanguage::tr), *item.rejection);
        }
    }
}

TEST_F(Feedback, TransportFailureBecomesNetworkFailure) {
    std::string closed;
    {
        // The inner block ends the server's life but keeps its address, so the send below goes to
        // a port where this server no longer listens.
        FakeHTTPServer gone;
        closed = gone.baseURL();
    }
    const auto error = failure(
        [&] { send("a@b.co", "0123456789", {}, ZuvaFeedbackKind::bug, "Subject", "", ZuvaLanguage::en, closed); });
    EXPECT_EQ(error.code(), ZuvaFeedbackErrorCode::networkFailure);
    // The transport's wording is not fixed here; it just has to be there, and the description must
    // contain it as it is.
    EXPECT_FALSE(error.text().empty());
    EXPECT_EQ(error.errorDescription(ZuvaLanguage::en),
              "Could not reach velquorix.com (" + error.text() +
                  "). You can open the feedback page in your browser instead.");
}

// Shows which address wins: an explicit one first, then the environment variable, then the stored
// default, then the built-in one. A blank explicit address counts as none, and trailing slashes
// are stripped, even two of them.
TEST_F(Feedback, AddressesSlugsAndNames) {
    EXPECT_EQ(S::resolvedBaseURL(" https://fb.example/ \n"), "https://fb.example");
    EXPECT_EQ(S::resolvedBaseURL(std::nullopt), S::defaultBaseURL);
    ZuvaUserDefaults::standard().setString(S::baseURLDefaultsKey, "https://stored.example//");
    EXPECT_EQ(S::resolvedBaseURL("   "), "https://stored.example");
    {
        // The variable is set while the stored address is still present, which proves that the
        // environment takes precedence. It ends with the block.
        test::ScopedEnvironment variable("VELQUORIX_FEEDBACK_BASE_URL", "https://env.example");
        EXPECT_EQ(S::resolvedBaseURL("   "), "https://env.example");
    }
    // The standard defaults are shared state, so the stored address is removed again rather than
    // left for later code.
    ZuvaUserDefaults::standard().remove(S::baseURLDefaultsKey);

    EXPECT_EQ(S::normalizedAppSlug("Zuva Table 2!"), "zuvatable2");
    // Lower-casing follows full Unicode rules: "İ" becomes "i" plus a combining dot, not a plain
    // "i". The hyphen is dropped but the accented letters stay.
    EXPECT_EQ(S::normalizedAppSlug("ÇAY-İçi"), "çayi̇çi");
    EXPECT_EQ(S::normalizedAppSlug("!!! ..."), "");

    ZuvaBundle bundle;
    bundle.name = "  Tabula ";
    EXPECT_EQ(S::resolvedCurrentAppName(bundle, "Velquorix"), "Tabula");
    bundle.name = " ";
    // A blank bundle name falls back to the short name of the running program, not to the second
    // argument.
    EXPECT_EQ(S::resolvedCurrentAppName(bundle, "Velquorix"), program_invocation_short_name);
    EXPECT_TRUE(S::currentOSDescription().starts_with("Linux "));
}

// The language selects the path, and Turkish has a translated last segment. An address that does
// not parse gives nullopt instead of a URL.
TEST_F(Feedback, WebFormAddress) {
    const auto english = S::webFeedbackURL("Zuva Table", version, ZuvaFeedbackKind::feature, ZuvaLanguage::en,
                                           std::string("https://fb.example/"));
    ASSERT_TRUE(english);
    EXPECT_EQ(english->path, "/en/feedback");
    const auto items = english->queryItems();
    ASSERT_EQ(items.size(), 5u);
    const std::vector<std::string> names{"type", "source", "os", "app", "version"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(items[i].name, names[i]);
    EXPECT_EQ(items[0].value, "feature");
    EXPECT_EQ(items[3].value, "zuvatable");
    EXPECT_EQ(items[4].value, "2.4.1");
    // The space in the system description must be written as %20, not as a plus sign.
    EXPECT_NE(english->string().find("os=Linux%20"), std::string::npos);

    EXPECT_EQ(S::webFeedbackURL("A", version, ZuvaFeedbackKind::bug, ZuvaLanguage::tr, std::string("https://f.example"))
                  ->path,
              "/tr/geri-bildirim");
    // "..." gives an empty slug and the version text is empty, so both items are left out and
    // type, source and os remain.
    const auto german = S::webFeedbackURL("...", ZuvaAppVersion("", "1"), ZuvaFeedbackKind::bug, ZuvaLanguage::de,
                                          std::string("https://f.example"));
    EXPECT_EQ(german->path, "/de/feedback");
    EXPECT_EQ(german->queryItems().size(), 3u);  // no app, no version
    EXPECT_EQ(S::webFeedbackURL("A", version, ZuvaFeedbackKind::bug, ZuvaLanguage::en, std::string("nope")),
              std::nullopt);
}

TEST_F(Feedback, BrowserFallbackOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // The handler stands in for the real opener and records addresses, so no browser starts.
    ZuvaOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    S::openInBrowser("ZuvaTable", version, ZuvaFeedbackKind::bug, ZuvaLanguage::en, std::string("https://fb.example"));
    S::openInBrowser("ZuvaTable", version, ZuvaFeedbackKind::bug, ZuvaLanguage::en, std::string("file:///tmp"));
    S::openInBrowser("ZuvaTable", version, ZuvaFeedbackKind::bug, ZuvaLanguage::en, std::string("not a url"));
    // The handler holds a reference to the local vector opened, so it must be cleared before the
    // test returns.
    ZuvaOpener::setHandler({});
    // Three calls leave one entry: the file address and the text that is no address never reach
    // the handler.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("https://fb.example/en/feedback?type=bug&source=desktop_app&os="));
}

// Raw names are matched with case, so "New_app" finds no kind. The limit given to an error appears
// in its text. Sizes use decimal units: 1,500,000 bytes read "1.5 MB", where steps of 1024 would
// give 1.4.
TEST_F(Feedback, KindsAndErrorTexts) {
    EXPECT_EQ(rawValue(ZuvaFeedbackKind::newApp), "new_app");
    EXPECT_EQ(enumFromRaw<ZuvaFeedbackKind>(std::string_view("New_app")), std::nullopt);
    EXPECT_EQ(title(ZuvaFeedbackKind::feature, ZuvaLanguage::tr), "Özellik & İyileştirme");
    EXPECT_EQ(symbolName(ZuvaFeedbackKind::general), "bubble.left.and.bubble.right.fill");
    EXPECT_EQ(ZuvaFeedbackError::tooManyScreenshots(5).errorDescription(ZuvaLanguage::en),
              "You can attach up to 5 screenshots.");
    EXPECT_EQ(ZuvaFeedbackError::screenshotTooLarge(5).errorDescription(ZuvaLanguage::tr),
              "Her ekran görüntüsü en fazla 5 MB olabilir.");
    EXPECT_EQ(ZuvaFeedbackError::networkFailure("x").errorDescription(ZuvaLanguage::tr),
              "velquorix.com adresine ulaşılamadı (x). Dilerseniz tarayıcıdan göndermeyi deneyebilirsiniz.");
    EXPECT_EQ(ZuvaFeedbackError::messageTooShort().errorDescription(ZuvaLanguage::en),
              "Please write a bit more detail (at least 10 characters).");
    EXPECT_EQ(shot("a", std::string(1'500'000, 'x')).formattedSize(), "1.5 MB");
    EXPECT_EQ(shot("a", std::string(532, 'x')).formattedSize(), "532 bytes");
}

}  // namespace
}  // namespace zuva
