/*
 * Builds the displayed version from two optional bundle values, each with its own fallback, so one
 * can come from the bundle while the other is a default. The text is stored unchecked, and only
 * semVer() tests its form.
 */
#include "kit/release/ZuvaAppVersion.h"

#include <utility>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

std::string valueOrFallback(const std::optional<std::string>& value, std::string_view fallback) {
    if (value) {
        // Trimming comes before the emptiness test, so a value of only white space takes the
        // fallback too.
        std::string trimmed = ZuvaUnicode::trimmed(*value);
        if (!trimmed.empty()) return trimmed;
    }
    return std::string(fallback);
}

}  // namespace

ZuvaAppVersion::ZuvaAppVersion(std::string shortVersion, std::string buildNumber)
    : shortVersion(std::move(shortVersion)), buildNumber(std::move(buildNumber)) {}

ZuvaAppVersion ZuvaAppVersion::current(const ZuvaBundle& bundle, std::string_view fallbackVersion,
                                       std::string_view fallbackBuild) {
    return ZuvaAppVersion(valueOrFallback(bundle.version, fallbackVersion),
                          valueOrFallback(bundle.build, fallbackBuild));
}

std::string ZuvaAppVersion::tag() const {
    return "v" + shortVersion;
}

std::string ZuvaAppVersion::detailedDisplay() const {
    return "v" + shortVersion + " (" + buildNumber + ")";
}

std::optional<ZuvaSemVer> ZuvaAppVersion::semVer() const {
    // None when the text is not three numbers: "1.4" still displays as "v1.4" but has no semantic
    // version.
    return ZuvaSemVer::parsing(shortVersion);
}

}  // namespace zuva
