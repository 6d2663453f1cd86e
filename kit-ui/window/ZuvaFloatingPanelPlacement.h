#pragma once
// Where a floating panel opens when it is centred on the active screen, as a pure function over the screens and
// the pointer. Qt's coordinates, y downward. Needs a window system that lets programs place their windows (X11,
// XWayland); under native Wayland the compositor places them.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace zuva::ZuvaFloatingPanelPlacement {

struct Screen {
    QRect frame;      // the whole screen
    QRect available;  // without panels and docks
    bool isPrimary = false;
};

// The panel sits this far above the centre of the available area…
inline constexpr qreal lift = 40;
// …but keeps this far from its bottom.
inline constexpr qreal bottomMargin = 24;

// The screen is the first whose frame contains the pointer, else the primary, else the first; none without
// screens. With V its available area and W × H the panel's size: x = centre(V) − W/2 and
// top = min(V.top + V.height/2 − H/2 − 40, V.bottom − H − 24), each rounded. V.bottom is the edge below the
// area (top + height), and frames contain the pointer half-open, [left, left + width).
std::optional<QPoint> centeredOrigin(const std::vector<Screen>& screens, QPointF pointer, QSize size);

// The application's screens, in Qt's order.
std::vector<Screen> currentScreens();

}  // namespace zuva::ZuvaFloatingPanelPlacement
