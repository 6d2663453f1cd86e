/*
 * Composes the launch sentence and hands it to the app's shared logger.
 */
#include "kit/logging/ZuvaLaunchLine.h"

#include "kit/platform/ZuvaOperatingSystem.h"

namespace zuva::ZuvaLaunchLine {

std::string message(std::string_view appName, const ZuvaAppVersion& version) {
    std::string line(appName);
    line.append(" v").append(version.shortVersion).append(" (").append(version.buildNumber).append(")");
    line.append(" launched (Linux ").append(ZuvaOperatingSystem::kernelRelease()).append(")");
    return line;
}

void log(const std::string& appName, const ZuvaAppVersion& version) {
    // No version provider is passed: `version` goes only into the text, while the entry's own
    // version fields come from the logger.
    ZuvaAppLogger::shared(appName)->info(message(appName, version), category);
}

}  // namespace zuva::ZuvaLaunchLine
