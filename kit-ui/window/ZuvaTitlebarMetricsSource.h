#pragma once
// The titlebar metrics of one window's content, for the views below it: made by zuvaUnifiedTitlebarWindow on the
// content's root widget, it observes the root's window (configuring it) and follows the root into another
// window. Widgets find the source of the nearest ancestor that has one (`find`); outside any, the metrics are
// the defaults. The metrics change, and `metricsChanged` is emitted, only on a real change.
#include <QObject>

#include "kit-ui/window/ZuvaUnifiedTitlebarMetrics.h"
#include "kit-ui/window/ZuvaUnifiedTitlebarMode.h"

class QWidget;

namespace zuva {

class ZuvaTitlebarObserver;

class ZuvaTitlebarMetricsSource : public QObject {
    Q_OBJECT

public:
    const ZuvaUnifiedTitlebarMetrics& metrics() const { return metrics_; }
    ZuvaTitlebarObserver& observer() const { return *observer_; }

    // The source on `widget` or its nearest ancestor that has one, else null.
    static ZuvaTitlebarMetricsSource* find(const QWidget* widget);
    // The metrics of that source, else the defaults.
    static ZuvaUnifiedTitlebarMetrics metricsFor(const QWidget* widget);

signals:
    void metricsChanged(const zuva::ZuvaUnifiedTitlebarMetrics& metrics);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend ZuvaTitlebarMetricsSource* zuvaUnifiedTitlebarWindow(QWidget*, ZuvaUnifiedTitlebarMode, qreal, qreal);
    explicit ZuvaTitlebarMetricsSource(QWidget& root);
    void setMetrics(const ZuvaUnifiedTitlebarMetrics& metrics);

    QWidget& root_;
    ZuvaTitlebarObserver* observer_;
    ZuvaUnifiedTitlebarMetrics metrics_;
};

// Publishes the titlebar metrics of `root`'s window to the widgets below `root` (meant for the window's content
// root, or the window itself). Made once per root; a later call changes the observer's settings and
// re-measures, and a new mode takes effect when the root moves to another window. GUI thread.
ZuvaTitlebarMetricsSource*
zuvaUnifiedTitlebarWindow(QWidget* root, ZuvaUnifiedTitlebarMode mode = ZuvaUnifiedTitlebarMode::unifiedHeader,
                          qreal fullscreenLeading = ZuvaUnifiedTitlebarMetrics::fullscreenLeadingMargin,
                          qreal trafficLightGap = ZuvaUnifiedTitlebarMetrics::trafficLightGap);

}  // namespace zuva
