#pragma once
// Runs suite commands through the sibling apps' command-line programs, and tells the siblings when an app's
// data changed. Holds no state; every member is safe on any thread.
#include <string>

#include "kit/suite/ZuvaSuiteApp.h"

namespace zuva {

struct ZuvaSuiteCLIBridge {
    ZuvaSuiteCLIBridge() = delete;

    // "com.velquorix.suite.datachanged." and the app's key.
    static std::string dataChangedNotificationName(ZuvaSuiteApp app);
    // Tells every process of the user that `app` changed its data (no object).
    static void postDataChanged(ZuvaSuiteApp app);
};

}  // namespace zuva
