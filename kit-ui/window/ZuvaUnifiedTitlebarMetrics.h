#pragma once
// How much room the window buttons of a unified-titlebar window take, so that a header row or a sidebar keeps
// clear of them. Lengths in logical pixels; vertical positions downward from the window's top edge.
#include <QtGlobal>

namespace zuva {

struct ZuvaUnifiedTitlebarMetrics {
    static constexpr qreal standardHeight = 52;
    static constexpr qreal fallbackLeadingClearance = 93;
    static constexpr qreal fullscreenLeadingMargin = 16;
    static constexpr qreal trafficLightGap = 14;
    static constexpr qreal sidebarTrafficLightVerticalGap = 14;
    // What a measurement finds for the centre and bottom when no button can be read.
    static constexpr qreal fallbackTrafficLightCenterY = 26;
    static constexpr qreal fallbackTrafficLightBottomY = 23;

    qreal leadingClearance = fallbackLeadingClearance;  // kept free at a header row's left edge
    qreal trafficLightCenterY = fallbackTrafficLightCenterY;
    qreal trafficLightBottomY = 33;
    qreal sidebarTopClearance = 37;  // top padding that starts a sidebar below the buttons
    bool isFullScreen = false;

    // The metrics before anything was measured, and outside any unified-titlebar window.
    static ZuvaUnifiedTitlebarMetrics defaults() { return {}; }

    // The arithmetic of a measurement. Not full screen: the clearance is ceil(maxX + gap) when maxX > 0, else 93;
    // a centre or bottom that is not > 0 (NaN included) takes 26 or 23; the sidebar clearance is
    // ceil(bottom + sidebarVerticalGap) after that fallback. Full screen: (fullscreenLeading, 26, 0,
    // fullscreenLeading).
    static ZuvaUnifiedTitlebarMetrics calculate(qreal trafficLightMaxX, qreal trafficLightCenterY,
                                                qreal trafficLightBottomY, bool isFullScreen,
                                                qreal fullscreenLeading = fullscreenLeadingMargin,
                                                qreal gap = trafficLightGap,
                                                qreal sidebarVerticalGap = sidebarTrafficLightVerticalGap);

    bool operator==(const ZuvaUnifiedTitlebarMetrics&) const = default;
};

}  // namespace zuva
