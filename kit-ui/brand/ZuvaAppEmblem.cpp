/*
 * Draws an app's emblem centred in a fixed square widget, through a static painting routine that
 * needs no widget. Template emblems take the given tint, which for the widget is its palette's
 * foreground colour.
 */
#include "kit-ui/brand/ZuvaAppEmblem.h"

#include <QPainter>
#include <cmath>

#include "kit-ui/brand/ZuvaEmblemRenderer.h"

namespace zuva {

ZuvaAppEmblem::ZuvaAppEmblem(ZuvaAppIdentity app, qreal size, bool asTemplate, QWidget* parent)
    : QWidget(parent), app_(app), size_(size), asTemplate_(asTemplate) {
    setObjectName("appEmblem");
    setAttribute(Qt::WA_TranslucentBackground);
    // Rounds up so a fractional size is not clipped; a negative size gives 0.
    const int side = static_cast<int>(std::ceil(std::max<qreal>(size, 0)));
    setFixedSize(side, side);
}

QSize ZuvaAppEmblem::sizeHint() const {
    const int side = static_cast<int>(std::ceil(std::max<qreal>(size_, 0)));
    return {side, side};
}

void ZuvaAppEmblem::paintEmblem(QPainter& painter, const QRectF& target, ZuvaAppIdentity app, qreal size,
                                bool asTemplate, const QColor& tint) {
    // The design asks for scale 2 whatever the screen.
    const auto emblem = ZuvaEmblemRenderer::image(app, size, 2, asTemplate);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (emblem->isTemplate) {
        // QImage copies on write, so tinting leaves the renderer's image unchanged.
        QImage tinted = emblem->image;
        QPainter tintPainter(&tinted);
        // SourceIn scales the tint by the alpha already there, so the shape stays and its colours
        // go.
        tintPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tintPainter.fillRect(QRectF(QPointF(0, 0), tinted.deviceIndependentSize()), tint);
        tintPainter.end();
        painter.drawImage(target, tinted);
    } else {
        painter.drawImage(target, emblem->image);
    }
    painter.restore();
}

void ZuvaAppEmblem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Size 22.5 in a 23-pixel widget leaves a 0.25 margin on each side.
    const QRectF target((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    paintEmblem(painter, target, app_, size_, asTemplate_, palette().color(foregroundRole()));
}

}  // namespace zuva
