/*
 * Mirrors a scroll area's own, switched-off scroll bars in two slim bars that float over its
 * viewport. The area's bars stay the source of range and value: follow copies their state to the
 * slim bars and sends the value back when a slim bar is dragged. Scrolling, the wheel or an
 * entering pointer calls wake, which sets awake_ and restarts the idle timer; the timer calls
 * sleep, which clears it. place turns awake_, the ranges and the viewport's geometry into the
 * position and visibility of both bars.
 */
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace zuva {
namespace {

// Both the object name set in the constructor and the key by which of() finds the object, so the
// two must stay the same.
const char* const overlayName = "overlayScrollBars";

// A slim translucent handle on no track, without arrow buttons.
const QString barStyle = QStringLiteral(
    "QScrollBar { background: transparent; border: none; margin: 0; }"
    "QScrollBar:vertical { width: %1px; } QScrollBar:horizontal { height: %1px; }"
    "QScrollBar::handle { background: rgba(255, 255, 255, 0.34); border-radius: 3px; margin: 1px; }"
    "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: rgba(255, 255, 255, 0.55); }"
    "QScrollBar::handle:vertical { min-height: 24px; } QScrollBar::handle:horizontal { min-width: 24px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");

bool hasRange(const QScrollBar& bar) {
    return bar.maximum() > bar.minimum();
}

}  // namespace

// Calling it again for the same area returns the first object. A new one is a child of the area,
// which deletes it.
ZuvaOverlayScrollBars* ZuvaOverlayScrollBars::attach(QAbstractScrollArea& area) {
    if (auto* existing = of(area)) return existing;
    return new ZuvaOverlayScrollBars(area);
}

ZuvaOverlayScrollBars* ZuvaOverlayScrollBars::of(const QAbstractScrollArea& area) {
    return area.findChild<ZuvaOverlayScrollBars*>(overlayName, Qt::FindDirectChildrenOnly);
}

ZuvaOverlayScrollBars::ZuvaOverlayScrollBars(QAbstractScrollArea& area) : QObject(&area), area_(area) {
    setObjectName(overlayName);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vertical_ = follow(area.verticalScrollBar(), Qt::Vertical);
    horizontal_ = follow(area.horizontalScrollBar(), Qt::Horizontal);
    idle_.setSingleShot(true);
    idle_.setInterval(idleMs);
    connect(&idle_, &QTimer::timeout, this, &ZuvaOverlayScrollBars::sleep);
    // The filters on the area and its viewport come after both bars exist, because the events they
    // pass on lead to place, which uses vertical_ and horizontal_.
    area.installEventFilter(this);
    area.viewport()->installEventFilter(this);
    // awake_ is still false, so this positions the bars but leaves them hidden.
    place();
}

QScrollBar* ZuvaOverlayScrollBars::follow(QScrollBar* source, Qt::Orientation orientation) {
    auto* bar = new QScrollBar(orientation, &area_);
    bar->setObjectName(orientation == Qt::Vertical ? "overlayScrollBar.vertical" : "overlayScrollBar.horizontal");
    bar->setStyleSheet(barStyle.arg(thickness));
    bar->setAttribute(Qt::WA_NoSystemBackground);
    bar->hide();
    bar->installEventFilter(this);
    const auto copy = [bar, source] {
        // The range goes before the value because setValue clamps to the current range: a new bar
        // runs from 0 to 99, so a source value of 300 set first would end as 99.
        bar->setRange(source->minimum(), source->maximum());
        bar->setPageStep(source->pageStep());
        bar->setSingleStep(source->singleStep());
        bar->setValue(source->value());
    };
    copy();
    connect(source, &QScrollBar::rangeChanged, this, [this, copy] {
        copy();
        place();
    });
    connect(source, &QScrollBar::valueChanged, this, [this, bar, source](int value) {
        // The page step, which sets the handle's length, has no change signal of its own, so it is
        // taken along with each new value.
        bar->setPageStep(source->pageStep());
        bar->setValue(value);
        wake();
    });
    // The two bars are linked both ways without a loop, since setValue with an unchanged value
    // emits nothing.
    connect(bar, &QScrollBar::valueChanged, source, &QScrollBar::setValue);
    return bar;
}

void ZuvaOverlayScrollBars::wake() {
    awake_ = true;
    place();
    // Starting a running timer restarts it, so the pause counts from the latest activity: scrolls
    // at 0 and 1000 ms hide the bars at about 2200 ms.
    idle_.start();
}

void ZuvaOverlayScrollBars::sleep() {
    // Not while the pointer rests on a bar or drags its handle.
    for (auto* bar : {vertical_, horizontal_}) {
        if (bar->isVisible() && (bar->underMouse() || bar->isSliderDown())) {
            idle_.start();
            return;
        }
    }
    awake_ = false;
    place();
}

void ZuvaOverlayScrollBars::place() {
    // The viewport and the bars are children of the same area, so this geometry can be used for
    // the bars without mapping.
    const QRect port = area_.viewport()->geometry();
    const bool showVertical = awake_ && hasRange(*area_.verticalScrollBar());
    const bool showHorizontal = awake_ && hasRange(*area_.horizontalScrollBar());
    const bool rightToLeft = area_.layoutDirection() == Qt::RightToLeft;
    // When both bars show, each gives up the corner. In a viewport of 300 by 200 at the origin the
    // vertical bar is at x 292 and 192 high, the horizontal one at y 192 and 292 wide; right to
    // left the vertical bar is at x 0 and the horizontal one starts at x 8.
    const int verticalLength = port.height() - (showHorizontal ? thickness : 0);
    const int horizontalLength = port.width() - (showVertical ? thickness : 0);
    vertical_->setGeometry(rightToLeft ? port.left() : port.right() + 1 - thickness, port.top(), thickness,
                           std::max(0, verticalLength));
    horizontal_->setGeometry(rightToLeft && showVertical ? port.left() + thickness : port.left(),
                             port.bottom() + 1 - thickness, std::max(0, horizontalLength), thickness);
    for (auto [bar, shown] : {std::pair{vertical_, showVertical}, std::pair{horizontal_, showHorizontal}}) {
        bar->setVisible(shown);
        if (shown) bar->raise();
    }
}

bool ZuvaOverlayScrollBars::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::LayoutDirectionChange:
            // The bars are filtered too, and place moves and resizes them; this check keeps their
            // own events from calling place again.
            if (watched == &area_ || watched == area_.viewport()) place();
            break;
        case QEvent::Enter:
        case QEvent::Wheel: wake(); break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zuva
