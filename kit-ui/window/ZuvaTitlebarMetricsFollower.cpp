/*
 * Ties a callback to the nearest metrics source above a widget. follow makes the follower and
 * resolves it at once, so `apply` runs before follow returns; later calls come from the source's
 * signal or from another resolve.
 */
#include "kit-ui/window/ZuvaTitlebarMetricsFollower.h"

#include <QEvent>
#include <QWidget>

#include "kit-ui/window/ZuvaTitlebarMetricsSource.h"

namespace zuva {

ZuvaTitlebarMetricsFollower* ZuvaTitlebarMetricsFollower::follow(QWidget& widget, const QString& name, Apply apply) {
    delete widget.findChild<ZuvaTitlebarMetricsFollower*>(name, Qt::FindDirectChildrenOnly);
    auto* follower = new ZuvaTitlebarMetricsFollower(widget, name, std::move(apply));
    follower->resolve();
    return follower;
}

ZuvaTitlebarMetricsFollower::ZuvaTitlebarMetricsFollower(QWidget& widget, const QString& name, Apply apply)
    : QObject(&widget), widget_(widget), apply_(std::move(apply)) {
    setObjectName(name);
    widget.installEventFilter(this);
}

void ZuvaTitlebarMetricsFollower::resolve() {
    auto* source = ZuvaTitlebarMetricsSource::find(&widget_);
    // Reconnecting only for a different source keeps apply_ from being connected twice.
    if (source != source_) {
        disconnect(connection_);
        source_ = source;
        if (source) connection_ = connect(source, &ZuvaTitlebarMetricsSource::metricsChanged, this, apply_);
    }
    apply_(source ? source->metrics() : ZuvaUnifiedTitlebarMetrics::defaults());
}

bool ZuvaTitlebarMetricsFollower::eventFilter(QObject* watched, QEvent* event) {
    // Moving an ancestor sends this widget no ParentChange; the Show when it reappears covers that
    // case.
    if (watched == &widget_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) resolve();
    return QObject::eventFilter(watched, event);
}

}  // namespace zuva
