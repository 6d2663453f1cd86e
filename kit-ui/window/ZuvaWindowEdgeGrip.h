#pragma once
// A thin strip along an edge (or a small square at a corner) of a frameless window that resizes it: a press
// hands the resize to the window manager (QWindow::startSystemResize); where it refuses, the window follows the
// pointer until the release, never below its minimum size.
#include <QPointF>
#include <QRect>
#include <QWidget>

namespace zuva {

class ZuvaWindowEdgeGrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int thickness = 4;
    static constexpr int cornerSize = 8;

    ZuvaWindowEdgeGrip(Qt::Edges edges, QWidget* window);

    Qt::Edges edges() const { return edges_; }
    // Puts the grip on its edge of a window of `windowSize`.
    void place(QSize windowSize);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Edges edges_;
    bool resizingManually_ = false;
    QPointF pressGlobal_;
    QRect geometryAtPress_;
};

}  // namespace zuva
