#pragma once
// The kit's chrome on one frameless top-level window: the window buttons and the edge grips, kept above the
// window's other children, the buttons hidden in full screen and the grips while maximized or in full screen.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ZuvaWindowChrome(QWidget& window);
    void followWindowState();
    void placeGrips();

    QWidget& window_;
    ZuvaWindowButtons* buttons_;
    std::vector<ZuvaWindowEdgeGrip*> grips_;
};

}  // namespace zuva
