#pragma once
// A plain container for content that must act on the very first click and never move its window. On Linux the
// first click already reaches an inactive window's widgets; what it adds is that presses its content leaves
// alone stop here, so a surface that moves the window by its background (a floating panel's) never starts a
// move from inside it.
#include <QWidget>

namespace zuva {

class ZuvaFirstClickHostingView : public QWidget {
    Q_OBJECT

public:
    // `content`, if given, fills the view.
    explicit ZuvaFirstClickHostingView(QWidget* content = nullptr, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace zuva
