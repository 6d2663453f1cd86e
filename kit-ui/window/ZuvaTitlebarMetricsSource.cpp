/*
 * Holds the latest titlebar metrics for a root widget and passes them to its followers.
 * zuvaUnifiedTitlebarWindow finds or makes the source, sets up its observer and attaches it to the
 * root's window; the observer's reports go through setMetrics, which stores and signals them. When
 * the root gets a new parent, the observer is attached to the root's window again.
 */
#include "kit-ui/window/ZuvaTitlebarMetricsSource.h"

#include <QEvent>
#include <QWidget>

#include "kit-ui/window/ZuvaTitlebarMetricsFollower.h"
#include "kit-ui/window/ZuvaTitlebarObserver.h"

namespace zuva {

ZuvaTitlebarMetricsSource::ZuvaTitlebarMetricsSource(QWidget& root)
    : QObject(&root), root_(root), observer_(new ZuvaTitlebarObserver(this)) {
    setObjectName(QStringLiteral("titlebarMetricsSource"));
    observer_->onMetricsChange = [this](const ZuvaUnifiedTitlebarMetrics& metrics) { setMetrics(metrics); };
    root.installEventFilter(this);
}

ZuvaTitlebarMetricsSource* ZuvaTitlebarMetricsSource::find(const QWidget* widget) {
    // The walk starts at `widget` itself and goes on through parents of windows too, so a parented
    // dialog without a source gets its parent's.
    for (; widget; widget = widget->parentWidget())
        if (auto* source = widget->findChild<ZuvaTitlebarMetricsSource*>(QString(), Qt::FindDirectChildrenOnly))
            return source;
    return nullptr;
}

ZuvaUnifiedTitlebarMetrics ZuvaTitlebarMetricsSource::metricsFor(const QWidget* widget) {
    const auto* source = find(widget);
    return source ? source->metrics() : ZuvaUnifiedTitlebarMetrics::defaults();
}

void ZuvaTitlebarMetricsSource::setMetrics(const ZuvaUnifiedTitlebarMetrics& metrics) {
    if (metrics == metrics_) return;
    // Stored before the signal, so a slot that calls metrics() reads the new value.
    metrics_ = metrics;
    emit metricsChanged(metrics_);
}

bool ZuvaTitlebarMetricsSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &root_ && event->type() == QEvent::ParentChange) observer_->attach(root_.window());
    return QObject::eventFilter(watched, event);
}

ZuvaTitlebarMetricsSource* zuvaUnifiedTitlebarWindow(QWidget* root, ZuvaUnifiedTitlebarMode mode,
                                                     qreal fullscreenLeading, qreal trafficLightGap) {
    if (!root) return nullptr;
    auto* source = root->findChild<ZuvaTitlebarMetricsSource*>(QString(), Qt::FindDirectChildrenOnly);
    const bool made = !source;
    if (made) source = new ZuvaTitlebarMetricsSource(*root);
    ZuvaTitlebarObserver& observer = source->observer();
    observer.mode = mode;
    observer.fullscreenLeading = fullscreenLeading;
    observer.trafficLightGap = trafficLightGap;
    // attach uses the settings while it configures and measures, so they are set first. It also
    // runs before the followers resolve, which therefore get measured values.
    observer.attach(root->window());
    // Widgets below the root that were set up before it had a source now follow it.
    if (made)
        for (auto* follower : root->findChildren<ZuvaTitlebarMetricsFollower*>()) follower->resolve();
    return source;
}

}  // namespace zuva
