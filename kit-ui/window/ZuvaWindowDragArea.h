#pragma once
// A surface that behaves like a titlebar: a press and drag on it moves its window (ZuvaWindowMover), and a double
// click acts by the user's titlebar setting (ZuvaWindowActions::performTitlebarDoubleClick); a third press drags
// again. Placed behind a header row's content by zuvaUnifiedHeaderBar; draws nothing. A press on it while it
// is in no shown window (or is a window itself) is ignored, so it goes on to the parent. Part: windowDragArea.
#include <QWidget>

#include "kit-ui/window/ZuvaWindowMover.h"

namespace zuva {

class ZuvaWindowDragArea : public QWidget {
    Q_OBJECT

public:
    explicit ZuvaWindowDragArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool isInWindow() const;

    ZuvaWindowMover mover_;
};

}  // namespace zuva
