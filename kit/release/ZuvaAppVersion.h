#pragma once
// The running program's version as users see it, read from the bundle's compiled-in information.
#include <optional>
#include <string>
#include <string_view>

#include "kit/platform/ZuvaBundle.h"
#include "kit/release/ZuvaSemVer.h"

namespace zuva {

struct ZuvaAppVersion {
    std::string shortVersion;  // "1.4.2"
    std::string buildNumber;   // "57"

    ZuvaAppVersion(std::string shortVersion, std::string buildNumber);

    // The bundle's version and build, trimmed; a missing or blank value gives the fallback. Read anew on
    // every call.
    static ZuvaAppVersion current(const ZuvaBundle& bundle = ZuvaBundle::main(),
                                  std::string_view fallbackVersion = "1.0.0", std::string_view fallbackBuild = "100");

    std::string tag() const;              // "v1.4.2"
    std::string detailedDisplay() const;  // "v1.4.2 (57)"
    std::optional<ZuvaSemVer> semVer() const;

    bool operator==(const ZuvaAppVersion&) const = default;
};

}  // namespace zuva
