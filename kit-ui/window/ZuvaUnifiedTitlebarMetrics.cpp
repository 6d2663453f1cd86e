/*
 * Turns raw button positions into the margins that views keep free, with a fixed result in full
 * screen and a separate fallback for each input that is not positive.
 */
#include "kit-ui/window/ZuvaUnifiedTitlebarMetrics.h"

#include <cmath>

namespace zuva {

ZuvaUnifiedTitlebarMetrics ZuvaUnifiedTitlebarMetrics::calculate(qreal trafficLightMaxX, qreal trafficLightCenterY,
                                                                 qreal trafficLightBottomY, bool isFullScreen,
                                                                 qreal fullscreenLeading, qreal gap,
                                                                 qreal sidebarVerticalGap) {
    if (isFullScreen) return {fullscreenLeading, fallbackTrafficLightCenterY, 0, fullscreenLeading, true};
    // Written as "> 0" so that NaN, which compares false, takes the fallback too.
    const qreal bottom = trafficLightBottomY > 0 ? trafficLightBottomY : fallbackTrafficLightBottomY;
    // Right edge 79 and gap 14 give a clearance of 93. With three zeros the result is 93, 26, 23
    // and ceil(23 + 14) = 37.
    return {
        trafficLightMaxX > 0 ? std::ceil(trafficLightMaxX + gap) : fallbackLeadingClearance,
        trafficLightCenterY > 0 ? trafficLightCenterY : fallbackTrafficLightCenterY,
        bottom,
        std::ceil(bottom + sidebarVerticalGap),
        false,
    };
}

}  // namespace zuva
