#pragma once
// One app's emblem, `size` x `size` logical pixels, from the renderer's cache at scale 2. As a template it shows
// only the emblem's alpha, filled with the widget's text colour.
#include <QWidget>

#include "kit-ui/toolkit/ZuvaAppIdentity.h"

namespace zuva {

class ZuvaAppEmblem : public QWidget {
    Q_OBJECT

public:
    ZuvaAppEmblem(ZuvaAppIdentity app, qreal size, bool asTemplate, QWidget* parent = nullptr);

    ZuvaAppIdentity app() const { return app_; }
    qreal emblemSize() const { return size_; }
    bool asTemplate() const { return asTemplate_; }
    QSize sizeHint() const override;

    // What the widget paints into a `size` x `size` square: the cached image, or its alpha in `tint`.
    static void paintEmblem(QPainter& painter, const QRectF& target, ZuvaAppIdentity app, qreal size, bool asTemplate,
                            const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaAppIdentity app_;
    qreal size_;
    bool asTemplate_;
};

}  // namespace zuva
