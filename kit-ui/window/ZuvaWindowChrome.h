#pragma once
// The kit's chrome on one frameless top-level window: the window buttons and the edge grips, kept above the
// window's other children, the buttons hidden in full screen and the grips while maximized or in full screen.
// In `unifiedHeader` mode the header row takes the title bar's place, so a menu bar put at the window's top
// (QMainWindow::setMenuBar, or the menu bar of the window's layout) moves to directly below the header row
// (zuvaUnifiedHeaderBar) when that row sits in a box layout; where the desktop exports application menus Qt keeps
// the menu bar hidden, so there is no row. A QMainWindow then no longer holds it: call menuBar() on it no more.
// A child of the window, made by zuvaConfigureUnifiedTitlebar; at most one per window.
#include <QObject>
#include <vector>

#include "kit-ui/window/ZuvaUnifiedTitlebarMode.h"

class QWidget;

namespace zuva {

class ZuvaWindowButtons;
class ZuvaWindowEdgeGrip;

class ZuvaWindowChrome : public QObject {
    Q_OBJECT

public:
    // The chrome of `window`, made on first use.
    static ZuvaWindowChrome& install(QWidget& window);
    // The chrome of `window`, or null when it has none.
    static ZuvaWindowChrome* of(const QWidget* window);

    ZuvaWindowButtons& buttons() const { return *buttons_; }
    void setMode(ZuvaUnifiedTitlebarMode mode);
    // Puts the buttons and grips back on top (after a sibling was raised over them).
    void raiseOverlays();
    // Moves the window's top menu bar below the header row, from the event loop (see above).
    void queueMenuBarPlacement();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ZuvaWindowChrome(QWidget& window);
    void followWindowState();
    void placeGrips();
    void placeMenuBar();

    QWidget& window_;
    ZuvaWindowButtons* buttons_;
    std::vector<ZuvaWindowEdgeGrip*> grips_;
    ZuvaUnifiedTitlebarMode mode_ = ZuvaUnifiedTitlebarMode::unifiedHeader;
    bool menuBarPlacementQueued_ = false;
};

}  // namespace zuva
