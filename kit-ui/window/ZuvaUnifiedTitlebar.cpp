/*
 * Turns a top-level window into one with a unified titlebar and measures the room its buttons
 * take. Configuring sets the frameless flag, installs or reuses the window's chrome, passes it the
 * mode, then brings the marker child in line with that mode. Measuring finds the same chrome
 * through the window's children and hands the button geometry to
 * ZuvaUnifiedTitlebarMetrics::calculate, which substitutes fallbacks for values left at 0.
 */
#include "kit-ui/window/ZuvaUnifiedTitlebar.h"

#include <QAbstractButton>
#include <QWidget>
#include <algorithm>

#include "kit-ui/window/ZuvaWindowButtons.h"
#include "kit-ui/window/ZuvaWindowChrome.h"

namespace zuva {
namespace {

QList<QObject*> markers(QWidget& window) {
    return window.findChildren<QObject*>(QString::fromLatin1(zuvaUnifiedTitlebarMarkerName),
                                         Qt::FindDirectChildrenOnly);
}

void makeFrameless(QWidget& window) {
    // A repeated call stops here, so a window already frameless is not hidden and shown again.
    if (window.windowFlags() & Qt::FramelessWindowHint) return;
    // Changing the flags of a shown window hides it.
    const bool wasVisible = window.isVisible();
    window.setWindowFlag(Qt::FramelessWindowHint, true);
    if (wasVisible) window.show();
}

}  // namespace

void zuvaConfigureUnifiedTitlebar(QWidget* window, ZuvaUnifiedTitlebarMode mode) {
    if (!window) return;
    QWidget& top = *window->window();
    makeFrameless(top);
    ZuvaWindowChrome::install(top).setMode(mode);
    const QList<QObject*> existing = markers(top);
    if (mode == ZuvaUnifiedTitlebarMode::unifiedHeader) {
        if (existing.isEmpty()) (new QObject(&top))->setObjectName(QString::fromLatin1(zuvaUnifiedTitlebarMarkerName));
    } else {
        // The list is a copy of the child pointers, so deleting the markers does not disturb the
        // loop over it.
        qDeleteAll(existing);
    }
}

ZuvaUnifiedTitlebarMetrics zuvaMeasureTitlebarMetrics(const QWidget* window, qreal fullscreenLeading, qreal gap) {
    if (!window) return ZuvaUnifiedTitlebarMetrics::defaults();
    if (window->windowState() & Qt::WindowFullScreen)
        return ZuvaUnifiedTitlebarMetrics::calculate(0, 0, 0, true, fullscreenLeading, gap);
    qreal maxX = 0, centre = 0, bottom = 0;
    if (const ZuvaWindowChrome* chrome = ZuvaWindowChrome::of(window)) {
        const ZuvaWindowButtons& buttons = chrome->buttons();
        // With the buttons placed for unifiedHeader, zoom spans x 65 to 79 and y 19 to 33: maxX
        // 79, centre 26, bottom 33.
        for (const QAbstractButton* button : {buttons.closeButton(), buttons.minimizeButton(), buttons.zoomButton()}) {
            // isVisibleTo ignores whether the window itself is shown, so buttons can be measured
            // before the first show.
            if (!button || !button->isVisibleTo(window) || button->width() <= 0 || button->height() <= 0) continue;
            const QPointF topLeft = button->mapTo(window, QPointF(0, 0));
            const QRectF rect(topLeft, QSizeF(button->size()));
            maxX = std::max(maxX, rect.right());
            centre = (rect.top() + rect.bottom()) / 2;
            bottom = std::max(bottom, rect.bottom());
        }
    }
    return ZuvaUnifiedTitlebarMetrics::calculate(maxX, centre, bottom, false, fullscreenLeading, gap);
}

}  // namespace zuva
