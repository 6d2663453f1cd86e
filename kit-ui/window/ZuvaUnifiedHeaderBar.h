#pragma once
// Helpers that keep views clear of the window buttons, following the titlebar metrics of the source above them
// (ZuvaTitlebarMetricsSource; the defaults when there is none) as the window goes in and out of full screen.
// GUI thread.
#include <QColor>
#include <QtGlobal>

#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/window/ZuvaUnifiedTitlebarMetrics.h"

class QWidget;

namespace zuva {

class ZuvaWindowDragArea;

// Makes `row` the header bar at the top of a unified-titlebar window: contents margins of the current leading
// clearance on the left (the buttons' side in every layout direction), `trailingPadding` on the right and
// `verticalPadding` above and below; at least `minHeight` tall, and never shorter than its content; `backgroundColor`
// painted over the whole row with a ZuvaWindowDragArea over it, both behind the row's children, so an empty part of the
// row drags the window; and the row raised above its siblings. Calling it again replaces the settings. In a
// unified-header window the window's menu bar sits directly below the row (see ZuvaWindowChrome). Returns the drag
// area.
ZuvaWindowDragArea* zuvaUnifiedHeaderBar(QWidget* row, qreal minHeight = ZuvaUnifiedTitlebarMetrics::standardHeight,
                                         qreal trailingPadding = 14, qreal verticalPadding = 8,
                                         QColor backgroundColor = zuvaBlack(0.24));

// The first header row made by zuvaUnifiedHeaderBar inside `window`, else null.
QWidget* zuvaUnifiedHeaderRow(const QWidget* window);

// Starts `widget` (a sidebar) below the buttons: its top contents margin becomes its own top margin at the first
// call plus `extraTop` plus the current sidebar top clearance.
void zuvaSidebarTitlebarClearance(QWidget* widget, qreal extraTop = 0);

}  // namespace zuva
