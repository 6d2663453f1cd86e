#pragma once
// The one line an app logs when it has launched, at info level under "lifecycle":
// "<name> v<version> (<build>) launched (Linux <kernel release>)". Shared by the kit's activation delegate and
// the studio's own launch step, so both read alike in the log.
#include <string>
#include <string_view>

#include "kit/logging/ZuvaAppLogger.h"
#include "kit/release/ZuvaAppVersion.h"

namespace zuva::ZuvaLaunchLine {

inline constexpr std::string_view category = "lifecycle";

std::string message(std::string_view appName, const ZuvaAppVersion& version);
// Writes the line to the app's shared logger.
void log(const std::string& appName, const ZuvaAppVersion& version);

}  // namespace zuva::ZuvaLaunchLine
