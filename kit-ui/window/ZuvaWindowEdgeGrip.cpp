/*
 * Picks a resize cursor from the grip's edges, lays the grip out for a window size and resizes the
 * window on a left drag. The press tries the system resize first and stores the pointer and
 * geometry only when that doesn't start. The move handler then works from those stored values
 * until the release clears the flag.
 */
#include "kit-ui/window/ZuvaWindowEdgeGrip.h"

#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

namespace zuva {
namespace {

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    // Top-left and bottom-right lie on the falling diagonal and share one cursor; the other two
    // corners take the rising one.
    if (horizontal && vertical)
        return (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
                   ? Qt::SizeFDiagCursor
                   : Qt::SizeBDiagCursor;
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

ZuvaWindowEdgeGrip::ZuvaWindowEdgeGrip(Qt::Edges edges, QWidget* window) : QWidget(window), edges_(edges) {
    setObjectName(QStringLiteral("windowEdgeGrip"));
    setCursor(cursorFor(edges));
}

void ZuvaWindowEdgeGrip::place(QSize windowSize) {
    const int w = windowSize.width(), h = windowSize.height();
    // What is left between the two corner squares: a width of 300 gives 300 - 16 = 284, and a
    // width under 16 gives 0 instead of a negative length.
    const int alongX = std::max(0, w - 2 * cornerSize), alongY = std::max(0, h - 2 * cornerSize);
    const int x = edges_ & Qt::LeftEdge ? 0 : edges_ & Qt::RightEdge ? w - thickness : cornerSize;
    const int y = edges_ & Qt::TopEdge ? 0 : edges_ & Qt::BottomEdge ? h - thickness : cornerSize;
    const bool corner = (edges_ & (Qt::LeftEdge | Qt::RightEdge)) && (edges_ & (Qt::TopEdge | Qt::BottomEdge));
    if (corner) {
        setGeometry(edges_ & Qt::LeftEdge ? 0 : w - cornerSize, edges_ & Qt::TopEdge ? 0 : h - cornerSize, cornerSize,
                    cornerSize);
    } else if (edges_ & (Qt::LeftEdge | Qt::RightEdge)) {
        setGeometry(x, cornerSize, thickness, alongY);
    } else {
        setGeometry(cornerSize, y, alongX, thickness);
    }
}

void ZuvaWindowEdgeGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // When the system takes the resize, the flag stays false, so later moves and the release fall
    // through to QWidget.
    if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemResize(edges_)) return;
    resizingManually_ = true;
    pressGlobal_ = event->globalPosition();
    geometryAtPress_ = window()->geometry();
}

void ZuvaWindowEdgeGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!resizingManually_) return QWidget::mouseMoveEvent(event);
    const QPoint delta = (event->globalPosition() - pressGlobal_).toPoint();
    // Even a window with no minimum size set stops at 16 by 16, which leaves room for both corner
    // squares.
    const QSize minimum = window()->minimumSize().expandedTo(QSize(2 * cornerSize, 2 * cornerSize));
    QRect rect = geometryAtPress_;
    // Each moved edge follows the pointer but stops where the window would get smaller than its minimum.
    if (edges_ & Qt::LeftEdge) rect.setLeft(std::min(rect.left() + delta.x(), rect.right() + 1 - minimum.width()));
    // QRect's right() is left() + width - 1, hence the ones: with left 100 and a minimum width of
    // 200 the edge stops at 299.
    if (edges_ & Qt::RightEdge) rect.setRight(std::max(rect.right() + delta.x(), rect.left() - 1 + minimum.width()));
    if (edges_ & Qt::TopEdge) rect.setTop(std::min(rect.top() + delta.y(), rect.bottom() + 1 - minimum.height()));
    if (edges_ & Qt::BottomEdge) rect.setBottom(std::max(rect.bottom() + delta.y(), rect.top() - 1 + minimum.height()));
    window()->setGeometry(rect);
}

void ZuvaWindowEdgeGrip::mouseReleaseEvent(QMouseEvent* event) {
    if (!resizingManually_) return QWidget::mouseReleaseEvent(event);
    resizingManually_ = false;
}

}  // namespace zuva
