/*
 * Sends a feedback note to the service as a multipart form, or builds the address of the web form
 * as another way to send it. submit checks all input first, then fills the fields, lets
 * buildMultipartBody write the body, sends it, and turns the reply into a receipt or a
 * ZuvaFeedbackError. Both ways take their base address from resolvedBaseURL and share the slug and
 * system description helpers. No state is kept here between calls.
 */
#include "kit/feedback/ZuvaFeedbackService.h"

#include <errno.h>

#include <algorithm>

#include "kit/account/ZuvaServiceAddress.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaOperatingSystem.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaOpener.h"

namespace zuva {

namespace {

constexpr std::string_view kCRLF = "\r\n";

std::string endpoint(const std::optional<std::string>& baseURL) {
    return ZuvaFeedbackService::resolvedBaseURL(baseURL) + "/api/v1/feedback";
}

// Starts from a complete receipt and replaces only what the reply supplies in the right type, so a
// success reply with an empty or non-JSON body still gives a usable one. For example
// {"reference_code":"A1"} after two screenshots gives code A1, count 2 and the thank-you text in
// the user's language.
ZuvaFeedbackReceipt receipt(const std::string& body, std::size_t screenshotCount, ZuvaLanguage language) {
    ZuvaFeedbackReceipt result{"ZUVA-FB-OK", static_cast<std::int64_t>(screenshotCount),
                               zuvaText("Thank you! Your feedback has been received.",
                                        "Teşekkürler! Geri bildiriminiz bize ulaştı.", {}, language)};
    // With exceptions switched off, bad JSON yields a discarded value, which is not an object and
    // so takes the early return.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return result;
    if (auto found = json.find("reference_code"); found != json.end() && found->is_string())
        result.referenceCode = found->get<std::string>();
    if (auto found = json.find("attachments_count"); found != json.end()) {
        try {
            result.attachmentsCount = ZuvaJSONDecoding::int64(*found);
        } catch (const ZuvaDecodingError&) {}
    }
    if (auto found = json.find("message"); found != json.end() && found->is_string())
        result.message = found->get<std::string>();
    return result;
}

}  // namespace

std::string ZuvaFeedbackService::resolvedBaseURL(const std::optional<std::string>& override) {
    return ZuvaServiceAddress::resolve(override, "VELQUORIX_FEEDBACK_BASE_URL", baseURLDefaultsKey, defaultBaseURL);
}

std::string ZuvaFeedbackService::normalizedAppSlug(std::string_view from) {
    return ZuvaUnicode::lowercasedAlphanumerics(from);
}

std::string ZuvaFeedbackService::resolvedCurrentAppName(const ZuvaBundle& bundle, std::string_view fallback) {
    return bundle.resolvedName(fallback);
}

std::string ZuvaFeedbackService::currentOSDescription() {
    const std::string release = ZuvaOperatingSystem::kernelRelease();
    // Without a release the machine is left out too; with release 6.1.0 on x86_64 the text is
    // "Linux 6.1.0 (x86_64)".
    if (release.empty()) return "Linux";
    return "Linux " + release + " (" + ZuvaOperatingSystem::machine() + ")";
}

std::optional<ZuvaURL> ZuvaFeedbackService::webFeedbackURL(std::string_view appName, const ZuvaAppVersion& version,
                                                           ZuvaFeedbackKind kind, ZuvaLanguage language,
                                                           const std::optional<std::string>& baseURL) {
    // Turkish has its own page path; other languages put their raw value in front of /feedback.
    const std::string path = language == ZuvaLanguage::tr ? std::string("/tr/geri-bildirim")
                                                          : "/" + std::string(rawValue(language)) + "/feedback";
    auto url = ZuvaURL::parse(resolvedBaseURL(baseURL) + path);
    if (!url) return std::nullopt;
    std::vector<ZuvaURLQueryItem> items{
        {"type", std::string(rawValue(kind))}, {"source", "desktop_app"}, {"os", currentOSDescription()}};
    // A name that leaves no slug, or an empty version, drops the parameter instead of sending it
    // blank.
    if (auto slug = normalizedAppSlug(appName); !slug.empty()) items.push_back({"app", slug});
    if (!version.shortVersion.empty()) items.push_back({"version", version.shortVersion});
    url->setQueryItems(items);
    return url;
}

void ZuvaFeedbackService::openInBrowser(std::string_view appName, const ZuvaAppVersion& version, ZuvaFeedbackKind kind,
                                        ZuvaLanguage language, const std::optional<std::string>& baseURL) {
    // Does nothing, and reports nothing, when no address can be built or it is not an HTTP one.
    if (auto url = webFeedbackURL(appName, version, kind, language, baseURL); url && url->isHTTP())
        ZuvaOpener::open(url->string());
}

// The checks run in a fixed order (email, message, screenshot count, screenshot size, address), so
// only the first problem is reported and nothing is sent until all have passed. Throws
// ZuvaFeedbackError for these, for a ZuvaHTTPError from the session and for a rejecting reply;
// other exceptions from the session pass through.
ZuvaFeedbackReceipt
ZuvaFeedbackService::submit(std::string_view appName, const ZuvaAppVersion& version, ZuvaFeedbackKind kind,
                            std::string_view email, std::string_view senderName, std::string_view subject,
                            std::string_view message, const std::vector<ZuvaFeedbackScreenshot>& screenshots,
                            ZuvaLanguage language, const std::optional<std::string>& baseURL, ZuvaHTTPClient& session) {
    const std::string trimmedEmail = ZuvaUnicode::trimmed(email);
    if (trimmedEmail.find('@') == std::string::npos || trimmedEmail.find('.') == std::string::npos ||
        ZuvaUnicode::graphemeCount(trimmedEmail) < 5)
        throw ZuvaFeedbackError::invalidEmail();
    const std::string trimmedMessage = ZuvaUnicode::trimmed(message);
    if (ZuvaUnicode::graphemeCount(trimmedMessage) < 10) throw ZuvaFeedbackError::messageTooShort();
    if (screenshots.size() > static_cast<std::size_t>(maxScreenshots))
        throw ZuvaFeedbackError::tooManyScreenshots(maxScreenshots);
    for (const auto& screenshot : screenshots)
        if (screenshot.data.size() > maxScreenshotBytes)
            throw ZuvaFeedbackError::screenshotTooLarge(static_cast<int>(maxScreenshotBytes / (1024 * 1024)));
    const std::string address = endpoint(baseURL);
    if (auto url = ZuvaURL::parse(address); !url || !url->isHTTP() || url->host.empty())
        throw ZuvaFeedbackError::invalidEndpoint();

    // A new UUID per request makes it practically impossible for the boundary to occur inside a
    // text or an image, where it would end that part early.
    const std::string boundary = "ZuvaFeedback-" + ZuvaIdentifiers::uuidString();
    std::string finalSubject = ZuvaUnicode::trimmed(subject);
    // A subject such as "Hi" is too short and is replaced by the app name and the kind's title.
    if (ZuvaUnicode::graphemeCount(finalSubject) < 3)
        finalSubject = std::string(appName) + " — " + title(kind, language);
    const Fields fields{
        {"type", std::string(rawValue(kind))},
        {"program_slug", kind == ZuvaFeedbackKind::newApp ? std::string("new_app") : normalizedAppSlug(appName)},
        {"program_name", std::string(appName)},
        {"email", trimmedEmail},
        {"sender_name", ZuvaUnicode::trimmed(senderName)},
        {"subject", finalSubject},
        {"message", trimmedMessage},
        {"app_version", version.shortVersion},
        {"os_info", currentOSDescription()},
        {"locale", std::string(rawValue(language))},
        {"source", "desktop_app"},
    };

    ZuvaHTTPRequest request("POST", address, 25);
    // Must name the same boundary that goes into the body, since the receiver splits the parts by
    // it.
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.setHeader("Accept", "application/json");
    request.setHeader("User-Agent", "Velquorix/" + std::string(appName) + " ZuvaKit");
    request.body = buildMultipartBody(boundary, fields, screenshots);

    ZuvaHTTPResponse response;
    try {
        response = session.send(request);
    } catch (const ZuvaHTTPError& error) {
        throw ZuvaFeedbackError::networkFailure(error.localizedDescription());
    }
    // Status 0 means there was no usable HTTP reply, so it counts as a network failure and not as
    // a rejection.
    if (response.status == 0) throw ZuvaFeedbackError::networkFailure("Invalid HTTP response");
    if (response.isSuccess()) return receipt(response.body, screenshots.size(), language);

    // A rejection shows the server's own message when there is a non-empty one; otherwise a 503
    // reads "HTTP 503".
    const auto json = nlohmann::json::parse(response.body, nullptr, false);
    if (json.is_object())
        if (auto found = json.find("message");
            found != json.end() && found->is_string() && !found->get_ref<const std::string&>().empty())
            throw ZuvaFeedbackError::serverRejected(found->get<std::string>());
    throw ZuvaFeedbackError::serverRejected("HTTP " + std::to_string(response.status));
}

std::string ZuvaFeedbackService::buildMultipartBody(std::string_view boundary, const Fields& fields,
                                                    const std::vector<ZuvaFeedbackScreenshot>& screenshots) {
    // Only an estimate to avoid repeated copying of large images: files of 1000 and 2000 bytes
    // reserve 64 + 1256 + 2256 = 3576. Field texts are not counted, and the string grows if it
    // needs more.
    std::size_t capacity = 64;
    for (const auto& screenshot : screenshots) capacity += screenshot.data.size() + 256;
    std::string body;
    body.reserve(capacity);
    // In the body each delimiter is the boundary with two extra dashes in front; the header value
    // goes without them.
    const auto openPart = [&] { body.append("--").append(boundary).append(kCRLF); };
    for (const auto& [name, value] : fields) {
        // An empty value, such as a sender name left blank, gets no part at all.
        if (value.empty()) continue;
        openPart();
        body.append("Content-Disposition: form-data; name=\"").append(name).append("\"").append(kCRLF);
        // The empty line ends the part's headers; without it the value would be read as one of
        // them.
        body.append(kCRLF);
        body.append(value).append(kCRLF);
    }
    for (const auto& screenshot : screenshots) {
        std::string filename = screenshot.filename;
        // These characters would close the quoted name or break the header line, so a"b.png is
        // sent as ab.png.
        std::erase_if(filename, [](char c) { return c == '"' || c == '\r' || c == '\n'; });
        openPart();
        body.append("Content-Disposition: form-data; name=\"screenshots[]\"; filename=\"")
            .append(filename)
            .append("\"")
            .append(kCRLF);
        body.append("Content-Type: ").append(screenshot.mimeType).append(kCRLF);
        body.append(kCRLF);
        // Bytes go in raw, without any text encoding; append follows the string's size, so zero
        // bytes inside an image survive.
        body.append(screenshot.data).append(kCRLF);
    }
    // The two trailing dashes mark the end of the form, and they are written even when no part
    // came before.
    body.append("--").append(boundary).append("--").append(kCRLF);
    return body;
}

}  // namespace zuva
