#include "kit/suite/ZuvaSuiteCLIBridge.h"

#include "kit/platform/ZuvaDistributedNotificationCenter.h"

namespace zuva {

std::string ZuvaSuiteCLIBridge::dataChangedNotificationName(ZuvaSuiteApp app) {
    return "com.velquorix.suite.datachanged." + appKey(app);
}

void ZuvaSuiteCLIBridge::postDataChanged(ZuvaSuiteApp app) {
    ZuvaDistributedNotificationCenter::defaultCenter().post(dataChangedNotificationName(app));
}

}  // namespace zuva
