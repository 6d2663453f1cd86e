#pragma once
// Sends a feedback note with screenshots to the maker's feedback service, and builds the address of the web
// feedback form. Stateless; every call resolves the base address afresh.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/feedback/ZuvaFeedbackError.h"
#include "kit/feedback/ZuvaFeedbackKind.h"
#include "kit/feedback/ZuvaFeedbackReceipt.h"
#include "kit/feedback/ZuvaFeedbackScreenshot.h"
#include "kit/net/ZuvaHTTPClient.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

struct ZuvaFeedbackService {
    using Fields = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::string_view defaultBaseURL = "https://velquorix.com";
    static constexpr std::string_view siteHostName = "velquorix.com";
    static constexpr std::string_view baseURLDefaultsKey = "com.velquorix.feedbackBaseURL";
    static constexpr int maxScreenshots = 5;
    static constexpr std::size_t maxScreenshotBytes = 5'242'880;

    static std::string resolvedBaseURL(const std::optional<std::string>& override = std::nullopt);
    // Lower-cased, keeping only letters, marks and digits of any script.
    static std::string normalizedAppSlug(std::string_view from);
    // The bundle's name, else the process name (each trimmed), else `fallback`.
    static std::string resolvedCurrentAppName(const ZuvaBundle& bundle, std::string_view fallback);
    // "Linux <kernel release> (<machine>)".
    static std::string currentOSDescription();

    static std::optional<ZuvaURL> webFeedbackURL(std::string_view appName, const ZuvaAppVersion& version,
                                                 ZuvaFeedbackKind kind, ZuvaLanguage language,
                                                 const std::optional<std::string>& baseURL = std::nullopt);
    // Opens the web form in the default browser; only http and https addresses are opened.
    static void openInBrowser(std::string_view appName, const ZuvaAppVersion& version, ZuvaFeedbackKind kind,
                              ZuvaLanguage language, const std::optional<std::string>& baseURL = std::nullopt);

    // Validates, then posts the note. Throws ZuvaFeedbackError only.
    static ZuvaFeedbackReceipt submit(std::string_view appName, const ZuvaAppVersion& version, ZuvaFeedbackKind kind,
                                      std::string_view email, std::string_view senderName, std::string_view subject,
                                      std::string_view message, const std::vector<ZuvaFeedbackScreenshot>& screenshots,
                                      ZuvaLanguage language, const std::optional<std::string>& baseURL,
                                      ZuvaHTTPClient& session);

    // multipart/form-data; fields with an empty value are left out.
    static std::string buildMultipartBody(std::string_view boundary, const Fields& fields,
                                          const std::vector<ZuvaFeedbackScreenshot>& screenshots);
};

}  // namespace zuva
