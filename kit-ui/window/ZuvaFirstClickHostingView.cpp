#include "kit-ui/window/ZuvaFirstClickHostingView.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace zuva {

ZuvaFirstClickHostingView::ZuvaFirstClickHostingView(QWidget* content, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content) layout->addWidget(content);
}

// Accepted, so they do not go on to a parent that would move the window.
void ZuvaFirstClickHostingView::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void ZuvaFirstClickHostingView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void ZuvaFirstClickHostingView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

}  // namespace zuva
