/*
 * Computes the top-left corner for a panel of a given size from a snapshot of the screens and the
 * pointer. The pointer picks the screen by its full frame, but the position comes from that
 * screen's available area.
 */
#include "kit-ui/window/ZuvaFloatingPanelPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "kit/platform/ZuvaRect.h"

namespace zuva::ZuvaFloatingPanelPlacement {
namespace {

bool contains(const QRect& frame, QPointF point) {
    return ZuvaRect{double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())}.contains(
        point.x(), point.y());
}

// The result points into `screens`, so it is valid only while that vector lives unchanged.
const Screen* chooseScreen(const std::vector<Screen>& screens, QPointF pointer) {
    if (screens.empty()) return nullptr;
    const auto under =
        std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return contains(s.frame, pointer); });
    if (under != screens.end()) return &*under;
    const auto primary = std::find_if(screens.begin(), screens.end(), [](const Screen& s) { return s.isPrimary; });
    return primary != screens.end() ? &*primary : &screens.front();
}

}  // namespace

std::optional<QPoint> centeredOrigin(const std::vector<Screen>& screens, QPointF pointer, QSize size) {
    const Screen* screen = chooseScreen(screens, pointer);
    if (!screen) return std::nullopt;
    const QRectF area(screen->available);
    const qreal width = size.width(), height = size.height();
    const qreal x = area.x() + area.width() / 2 - width / 2;
    // In an area 1040 high at y 0, height 400 gives min(280, 616) = 280. The second term wins only
    // for a panel more than 32 px taller than the area: height 1100 gives min(-70, -84) = -84.
    const qreal top =
        std::min(area.y() + area.height() / 2 - height / 2 - lift, area.y() + area.height() - height - bottomMargin);
    return QPoint(int(std::lround(x)), int(std::lround(top)));
}

std::vector<Screen> currentScreens() {
    std::vector<Screen> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back({screen->geometry(), screen->availableGeometry(), screen == primary});
    return screens;
}

}  // namespace zuva::ZuvaFloatingPanelPlacement
