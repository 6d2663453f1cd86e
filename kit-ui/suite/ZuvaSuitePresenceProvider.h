#pragma once
// How the suite widgets learn whether a sibling app is installed, has its command-line program or runs, and
// how they bring it up. The system answers by default; tests and the gallery put fixed answers in. Each
// question is asked afresh whenever a widget redraws from its inputs.
#include <functional>
#include <set>

#include "kit/suite/ZuvaSuiteApp.h"

namespace zuva {

struct ZuvaSuitePresenceProvider {
    std::function<bool(ZuvaSuiteApp)> isInstalled;
    std::function<bool(ZuvaSuiteApp)> isCLIAvailable;
    std::function<bool(ZuvaSuiteApp)> isRunning;
    std::function<bool(ZuvaSuiteApp)> launch;  // opens or brings forward

    // ZuvaSuitePresence's answers.
    static ZuvaSuitePresenceProvider system();
    // Fixed answers; launching does nothing and gives false.
    static ZuvaSuitePresenceProvider fixed(std::set<ZuvaSuiteApp> installed, std::set<ZuvaSuiteApp> withCLI,
                                           std::set<ZuvaSuiteApp> running = {});
};

}  // namespace zuva
