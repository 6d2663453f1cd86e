#pragma once
// Keeps one widget in step with the titlebar metrics of the source above it (ZuvaTitlebarMetricsSource): calls
// `apply` now, on every change, and whenever the widget may have moved under another source (a new parent, being
// shown, a source made above it). A child of the widget; the helpers of ZuvaUnifiedHeaderBar.h make it.
#include <QObject>
#include <QPointer>
#include <functional>

#include "kit-ui/window/ZuvaUnifiedTitlebarMetrics.h"

class QWidget;

namespace zuva {

class ZuvaTitlebarMetricsSource;

class ZuvaTitlebarMetricsFollower : public QObject {
    Q_OBJECT

public:
    using Apply = std::function<void(const ZuvaUnifiedTitlebarMetrics&)>;

    // Replaces the follower `widget` already has under `name`, if any.
    static ZuvaTitlebarMetricsFollower* follow(QWidget& widget, const QString& name, Apply apply);

    // Finds the source again and applies its metrics (the defaults when there is none).
    void resolve();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ZuvaTitlebarMetricsFollower(QWidget& widget, const QString& name, Apply apply);

    QWidget& widget_;
    Apply apply_;
    QPointer<ZuvaTitlebarMetricsSource> source_;
    QMetaObject::Connection connection_;
};

}  // namespace zuva
