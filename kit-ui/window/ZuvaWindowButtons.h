#pragma once
// The kit's three window buttons on a frameless window: close, minimize and zoom, 14-px circles whose left edges
// sit at x 25, 45 and 65 of the window, centred at y 26 beside a unified header or at y 14 above a full-height
// sidebar; their symbols show while the pointer is over the group. They stay on the left in every layout
// direction. Zoom toggles maximized. Parts: windowButtons.close, windowButtons.minimize, windowButtons.zoom.
#include <QWidget>

#include "kit-ui/window/ZuvaUnifiedTitlebarMode.h"

class QAbstractButton;

namespace zuva {

class ZuvaWindowButtons : public QWidget {
    Q_OBJECT

public:
    static constexpr int buttonDiameter = 14;
    static constexpr int firstButtonX = 25;
    static constexpr int buttonPitch = 20;  // from one button's left edge to the next one's
    static constexpr int unifiedHeaderCenterY = 26;
    static constexpr int fullHeightSidebarCenterY = 14;

    // A child of `window`, placed for `mode`.
    explicit ZuvaWindowButtons(QWidget* window, ZuvaUnifiedTitlebarMode mode = ZuvaUnifiedTitlebarMode::unifiedHeader);

    ZuvaUnifiedTitlebarMode mode() const { return mode_; }
    void setMode(ZuvaUnifiedTitlebarMode mode);
    // In the order close, minimize, zoom.
    QAbstractButton* closeButton() const { return buttons_[0]; }
    QAbstractButton* minimizeButton() const { return buttons_[1]; }
    QAbstractButton* zoomButton() const { return buttons_[2]; }
    bool showsSymbols() const { return showsSymbols_; }

protected:
    bool event(QEvent* event) override;

private:
    void place();
    void setShowsSymbols(bool shows);

    ZuvaUnifiedTitlebarMode mode_;
    QAbstractButton* buttons_[3];
    bool showsSymbols_ = false;
};

}  // namespace zuva
