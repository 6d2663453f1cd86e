#pragma once
// Watches one window and reports its titlebar metrics whenever they change. Attaching to a window configures it
// (zuvaConfigureUnifiedTitlebar with `mode`), reports at once, and once more from the event loop; afterwards the
// window's resizes and state changes (full screen in and out, maximized) each queue a fresh measurement. A report
// is made only when the metrics differ from the last one reported (the first is always made). At most one window
// is observed; attaching to another one or to none stops watching the old one. GUI thread.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "kit-ui/window/ZuvaUnifiedTitlebarMetrics.h"
#include "kit-ui/window/ZuvaUnifiedTitlebarMode.h"

class QWidget;

namespace zuva {

class ZuvaTitlebarObserver : public QObject {
    Q_OBJECT

public:
    explicit ZuvaTitlebarObserver(QObject* parent = nullptr);
    ~ZuvaTitlebarObserver() override;

    ZuvaUnifiedTitlebarMode mode = ZuvaUnifiedTitlebarMode::unifiedHeader;
    qreal fullscreenLeading = ZuvaUnifiedTitlebarMetrics::fullscreenLeadingMargin;
    qreal trafficLightGap = ZuvaUnifiedTitlebarMetrics::trafficLightGap;
    std::function<void(const ZuvaUnifiedTitlebarMetrics&)> onMetricsChange;

    // Attaching to the window already observed (or to none again) only reports. A new mode takes effect when
    // the observer attaches to a window anew.
    void attach(QWidget* window);
    QWidget* observedWindow() const { return observedWindow_; }
    void reportCurrentMetrics();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void detach();
    void queueReport();

    QPointer<QWidget> observedWindow_;
    std::optional<ZuvaUnifiedTitlebarMetrics> lastReported_;
};

}  // namespace zuva
