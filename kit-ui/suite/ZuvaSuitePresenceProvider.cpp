/*
 * Fills the provider's four callbacks either from the live system functions or from fixed sets of
 * apps.
 */
#include "kit-ui/suite/ZuvaSuitePresenceProvider.h"

#include "kit/suite/ZuvaSuitePresence.h"

namespace zuva {

ZuvaSuitePresenceProvider ZuvaSuitePresenceProvider::system() {
    // The zuva:: prefix is needed: inside this struct the bare name would find the callback
    // member, not the free function.
    return {.isInstalled = [](ZuvaSuiteApp app) { return zuva::isInstalled(app); },
            .isCLIAvailable = [](ZuvaSuiteApp app) { return zuva::isCLIAvailable(app); },
            .isRunning = [](ZuvaSuiteApp app) { return zuva::isRunning(app); },
            .launch = [](ZuvaSuiteApp app) { return zuva::launch(app); }};
}

ZuvaSuitePresenceProvider ZuvaSuitePresenceProvider::fixed(std::set<ZuvaSuiteApp> installed,
                                                           std::set<ZuvaSuiteApp> withCLI,
                                                           std::set<ZuvaSuiteApp> running) {
    // Each callback owns its set, so the provider can outlive the arguments. An empty set answers
    // false for every app.
    const auto member = [](std::set<ZuvaSuiteApp> apps) {
        return [apps = std::move(apps)](ZuvaSuiteApp app) { return apps.contains(app); };
    };
    return {.isInstalled = member(std::move(installed)),
            .isCLIAvailable = member(std::move(withCLI)),
            .isRunning = member(std::move(running)),
            .launch = [](ZuvaSuiteApp) { return false; }};
}

}  // namespace zuva
