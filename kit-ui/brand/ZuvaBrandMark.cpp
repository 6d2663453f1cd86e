/*
 * Shows either an app's emblem, in a child widget, or the suite mark, which the widget paints
 * itself. refresh() turns the style into shown_ and makes emblem_ agree with it, and paintEvent()
 * then looks only at shown_ to decide whether to draw. The constructor calls refresh() once, and
 * the currentApp style calls it again on each show event.
 */
#include "kit-ui/brand/ZuvaBrandMark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "kit-ui/brand/ZuvaAppEmblem.h"
#include "kit-ui/brand/ZuvaBrandMarkGeometry.h"
#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva {

ZuvaBrandMark::ZuvaBrandMark(qreal size, ZuvaBrandMarkStyle style, QWidget* parent)
    : QWidget(parent), size_(size), style_(style) {
    setObjectName("brandMark");
    setAttribute(Qt::WA_TranslucentBackground);
    // The size must be fixed before refresh(), which centres the emblem using width() and
    // height().
    setFixedSize(sizeHint());
    refresh();
}

QSize ZuvaBrandMark::sizeHint() const {
    // Rounding up keeps a fractional mark whole: 22.5 gives a side of 23. A negative size gives 0.
    const int side = static_cast<int>(std::ceil(std::max<qreal>(size_, 0)));
    return {side, side};
}

void ZuvaBrandMark::refresh() {
    switch (style_.kind) {
        case ZuvaBrandMarkStyle::Kind::app: shown_ = style_.identity; break;
        case ZuvaBrandMarkStyle::Kind::currentApp: shown_ = ZuvaAppIdentities::current(); break;
        case ZuvaBrandMarkStyle::Kind::velquorSuite: shown_.reset(); break;
    }
    // An emblem cannot change its app, so a different identity means a new child; the same
    // identity keeps the old one.
    if (emblem_ && (!shown_ || emblem_->app() != *shown_)) {
        delete emblem_;
        emblem_ = nullptr;
    }
    if (shown_ && !emblem_) {
        emblem_ = new ZuvaAppEmblem(*shown_, size_, false, this);
        emblem_->move((width() - emblem_->width()) / 2, (height() - emblem_->height()) / 2);
        // Qt leaves a child hidden when it is added to a parent already on screen. Before the
        // first show, the parent's own show brings it up.
        if (isVisible()) emblem_->show();
    }
    update();
}

void ZuvaBrandMark::showEvent(QShowEvent* event) {
    if (style_.kind == ZuvaBrandMarkStyle::Kind::currentApp) refresh();
    QWidget::showEvent(event);
}

void ZuvaBrandMark::paintEvent(QPaintEvent*) {
    if (shown_) return;  // the emblem child paints itself
    QPainter painter(this);
    painter.translate((width() - size_) / 2, (height() - size_) / 2);
    paintSuiteMark(painter, size_, size_);
}

void ZuvaBrandMark::paintSuiteMark(QPainter& painter, qreal width, qreal height) {
    QLinearGradient base(0, 0, width, height);
    base.setColorAt(0, Qt::white);
    base.setColorAt(0.55, zuvaHexColor(0xEEF1F6));
    base.setColorAt(1, zuvaHexColor(0xC3CAD8));
    QLinearGradient sheen(0, height, width, 0);
    sheen.setColorAt(0.3, zuvaWhite(0));
    sheen.setColorAt(0.5, zuvaWhite(0.55));
    sheen.setColorAt(0.7, zuvaWhite(0));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scaleX = width / ZuvaBrandMarkGeometry::viewBoxSize;
    const qreal scaleY = height / ZuvaBrandMarkGeometry::viewBoxSize;
    for (const auto& piece : ZuvaBrandMarkGeometry::allPieces) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.moveTo(piece[0].x() * scaleX, piece[0].y() * scaleY);
        for (std::size_t i = 1; i < piece.size(); ++i) path.lineTo(piece[i].x() * scaleX, piece[i].y() * scaleY);
        path.closeSubpath();
        painter.fillPath(path, base);
        painter.fillPath(path, sheen);
    }
    painter.restore();
}

}  // namespace zuva
