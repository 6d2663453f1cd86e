#pragma once
// The unified titlebar on Linux: a frameless window whose content runs up to its top edge, with the kit's own
// window buttons (ZuvaWindowButtons) and edge grips. The studio's window and the suite's other apps call
// zuvaConfigureUnifiedTitlebar once when they make the window; views keep clear of the buttons through the
// metrics (see ZuvaTitlebarMetricsSource).
#include <QtGlobal>

#include "kit-ui/window/ZuvaUnifiedTitlebarMetrics.h"
#include "kit-ui/window/ZuvaUnifiedTitlebarMode.h"

class QWidget;

namespace zuva {

// The object name of the marker child that a window configured for `unifiedHeader` carries, at most once.
inline constexpr const char* zuvaUnifiedTitlebarMarkerName = "com.velquorix.unifiedTitlebar";

// Makes `window` (a top-level widget) frameless, gives it the kit's buttons and grips placed for `mode`, and sets
// the mode's marker: `unifiedHeader` adds the marker unless it is there, `fullHeightSidebar` removes it. Only
// that marker is touched; the window's own tool bars and other children stay as they are. A visible window stays
// visible. GUI thread.
void zuvaConfigureUnifiedTitlebar(QWidget* window, ZuvaUnifiedTitlebarMode mode);

// Measures the kit's buttons of `window`. In full screen: (fullscreenLeading, 26, 0, fullscreenLeading, true)
// without reading a button. Otherwise the buttons close, minimize and zoom in that order, skipping a missing one,
// one not visible within the window or one with no area: the largest right edge, the centre of the last one
// measured and the largest bottom edge, in window coordinates, go through ZuvaUnifiedTitlebarMetrics::calculate
// with a sidebar gap of 14.
ZuvaUnifiedTitlebarMetrics
zuvaMeasureTitlebarMetrics(const QWidget* window,
                           qreal fullscreenLeading = ZuvaUnifiedTitlebarMetrics::fullscreenLeadingMargin,
                           qreal gap = ZuvaUnifiedTitlebarMetrics::trafficLightGap);

}  // namespace zuva
