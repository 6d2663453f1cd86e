#include "kit-ui/window/ZuvaWindowChrome.h"

#include <QEvent>
#include <QWidget>

#include "kit-ui/window/ZuvaWindowButtons.h"
#include "kit-ui/window/ZuvaWindowEdgeGrip.h"

namespace zuva {

ZuvaWindowChrome& ZuvaWindowChrome::install(QWidget& window) {
    if (auto* existing = of(&window)) return *existing;
    return *new ZuvaWindowChrome(window);
}

ZuvaWindowChrome* ZuvaWindowChrome::of(const QWidget* window) {
    return window ? window->findChild<ZuvaWindowChrome*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ZuvaWindowChrome::ZuvaWindowChrome(QWidget& window)
    : QObject(&window), window_(window), buttons_(new ZuvaWindowButtons(&window)) {
    setObjectName(QStringLiteral("windowChrome"));
    for (const Qt::Edges edges : {Qt::Edges(Qt::TopEdge), Qt::Edges(Qt::BottomEdge), Qt::Edges(Qt::LeftEdge),
                                  Qt::Edges(Qt::RightEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                                  Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge})
        grips_.push_back(new ZuvaWindowEdgeGrip(edges, &window));
    placeGrips();
    followWindowState();
    raiseOverlays();
    window.installEventFilter(this);
}

void ZuvaWindowChrome::setMode(ZuvaUnifiedTitlebarMode mode) {
    buttons_->setMode(mode);
}

void ZuvaWindowChrome::raiseOverlays() {
    buttons_->raise();
    for (auto* grip : grips_) grip->raise();
}

bool ZuvaWindowChrome::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::ChildAdded: raiseOverlays(); break;
            case QEvent::Resize: placeGrips(); break;
            case QEvent::WindowStateChange: followWindowState(); break;
            default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ZuvaWindowChrome::followWindowState() {
    const Qt::WindowStates state = window_.windowState();
    buttons_->setVisible(!(state & Qt::WindowFullScreen));
    const bool resizable = !(state & (Qt::WindowFullScreen | Qt::WindowMaximized));
    for (auto* grip : grips_) grip->setVisible(resizable);
}

void ZuvaWindowChrome::placeGrips() {
    for (auto* grip : grips_) grip->place(window_.size());
}

}  // namespace zuva
