#include "kit-ui/window/ZuvaTitlebarObserver.h"

#include <QEvent>
#include <QWidget>

#include "kit-ui/window/ZuvaUnifiedTitlebar.h"

namespace zuva {

ZuvaTitlebarObserver::ZuvaTitlebarObserver(QObject* parent) : QObject(parent) {}

ZuvaTitlebarObserver::~ZuvaTitlebarObserver() {
    detach();
}

void ZuvaTitlebarObserver::attach(QWidget* window) {
    if (window == observedWindow_) {
        reportCurrentMetrics();
        return;
    }
    detach();
    observedWindow_ = window;
    if (!window) return;
    zuvaConfigureUnifiedTitlebar(window, mode);
    window->installEventFilter(this);
    reportCurrentMetrics();
    queueReport();
}

void ZuvaTitlebarObserver::detach() {
    if (observedWindow_) observedWindow_->removeEventFilter(this);
    observedWindow_ = nullptr;
}

void ZuvaTitlebarObserver::reportCurrentMetrics() {
    if (!observedWindow_) return;
    const auto metrics = zuvaMeasureTitlebarMetrics(observedWindow_, fullscreenLeading, trafficLightGap);
    if (lastReported_ == metrics) return;
    lastReported_ = metrics;
    if (onMetricsChange) onMetricsChange(metrics);
}

bool ZuvaTitlebarObserver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == observedWindow_ && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
        queueReport();
    return QObject::eventFilter(watched, event);
}

// From the event loop, so that the window's chrome has followed the change (buttons shown again after full
// screen) before it is measured. Dropped if the observer goes first.
void ZuvaTitlebarObserver::queueReport() {
    QMetaObject::invokeMethod(this, &ZuvaTitlebarObserver::reportCurrentMetrics, Qt::QueuedConnection);
}

}  // namespace zuva
