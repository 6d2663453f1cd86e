/*
 * Keeps a window's buttons and edge grips in place, on top and shown or hidden to suit the
 * window's state. The chrome is a direct child of its window, and that parent link is also how it
 * is found again. An event filter on the window drives it: a new child raises the overlays, a
 * resize places the grips, a state change sets visibility. Moving the menu bar below the header
 * row is put off to the event loop, because the bar, the row and their layouts may still be under
 * construction when the request comes.
 */
#include "kit-ui/window/ZuvaWindowChrome.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

#include "kit-ui/window/ZuvaUnifiedHeaderBar.h"

#include "kit-ui/window/ZuvaWindowButtons.h"
#include "kit-ui/window/ZuvaWindowEdgeGrip.h"

namespace zuva {

ZuvaWindowChrome& ZuvaWindowChrome::install(QWidget& window) {
    if (auto* existing = of(&window)) return *existing;
    return *new ZuvaWindowChrome(window);
}

ZuvaWindowChrome* ZuvaWindowChrome::of(const QWidget* window) {
    // Direct children only, so the chrome of another window nested below this one is not taken for
    // its own.
    return window ? window->findChild<ZuvaWindowChrome*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ZuvaWindowChrome::ZuvaWindowChrome(QWidget& window)
    : QObject(&window), window_(window), buttons_(new ZuvaWindowButtons(&window)) {
    setObjectName(QStringLiteral("windowChrome"));
    // Corners come after the plain edges: raiseOverlays raises in this order, so the corner grips
    // end up above the edge grips.
    for (const Qt::Edges edges : {Qt::Edges(Qt::TopEdge), Qt::Edges(Qt::BottomEdge), Qt::Edges(Qt::LeftEdge),
                                  Qt::Edges(Qt::RightEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                                  Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge})
        grips_.push_back(new ZuvaWindowEdgeGrip(edges, &window));
    placeGrips();
    followWindowState();
    raiseOverlays();
    // Installed last, so the ChildAdded events of the chrome's own buttons and grips do not reach
    // the filter while grips_ is being filled.
    window.installEventFilter(this);
}

namespace {

// The menu bar Qt lays out at the top of the window, if any.
QMenuBar* topMenuBar(QWidget& window) {
    // menuWidget() only looks, whereas QMainWindow::menuBar() would create an empty bar when there
    // is none.
    if (auto* main = qobject_cast<QMainWindow*>(&window)) return qobject_cast<QMenuBar*>(main->menuWidget());
    return window.layout() ? qobject_cast<QMenuBar*>(window.layout()->menuBar()) : nullptr;
}

}  // namespace

void ZuvaWindowChrome::setMode(ZuvaUnifiedTitlebarMode mode) {
    mode_ = mode;
    buttons_->setMode(mode);
    queueMenuBarPlacement();
}

void ZuvaWindowChrome::queueMenuBarPlacement() {
    // Requests made before the queued call runs are merged into one.
    if (menuBarPlacementQueued_) return;
    menuBarPlacementQueued_ = true;
    QMetaObject::invokeMethod(this, &ZuvaWindowChrome::placeMenuBar, Qt::QueuedConnection);
}

void ZuvaWindowChrome::placeMenuBar() {
    // Cleared before the early returns below, so that a call which finds no row yet does not block
    // later requests.
    menuBarPlacementQueued_ = false;
    // The mode that counts is the one set when the call runs, not when it was queued.
    if (mode_ != ZuvaUnifiedTitlebarMode::unifiedHeader) return;
    QMenuBar* menuBar = topMenuBar(window_);
    QWidget* row = zuvaUnifiedHeaderRow(&window_);
    if (!menuBar || !row || !row->parentWidget()) return;
    auto* column = qobject_cast<QBoxLayout*>(row->parentWidget()->layout());
    const int index = column ? column->indexOf(row) : -1;
    if (index < 0) return;
    // The window's layout forgets the menu bar as it moves to its new parent; reparenting hides it, and a menu
    // bar the desktop exports refuses to be shown.
    column->insertWidget(index + 1, menuBar);
    menuBar->show();
}

void ZuvaWindowChrome::raiseOverlays() {
    buttons_->raise();
    for (auto* grip : grips_) grip->raise();
}

bool ZuvaWindowChrome::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::ChildAdded:
                // A new child starts on top of its siblings and would cover the buttons and grips.
                // Raising adds no child, so this does not call itself again.
                raiseOverlays();
                if (qobject_cast<QMenuBar*>(static_cast<QChildEvent*>(event)->child())) queueMenuBarPlacement();
                break;
            case QEvent::Resize: placeGrips(); break;
            case QEvent::WindowStateChange: followWindowState(); break;
            default: break;
        }
    }
    // The base filter lets the event through, so the window still handles it.
    return QObject::eventFilter(watched, event);
}

void ZuvaWindowChrome::followWindowState() {
    const Qt::WindowStates state = window_.windowState();
    // Maximized windows keep the buttons, since zoom is the way back to normal size, but lose the
    // grips.
    buttons_->setVisible(!(state & Qt::WindowFullScreen));
    const bool resizable = !(state & (Qt::WindowFullScreen | Qt::WindowMaximized));
    for (auto* grip : grips_) grip->setVisible(resizable);
}

void ZuvaWindowChrome::placeGrips() {
    for (auto* grip : grips_) grip->place(window_.size());
}

}  // namespace zuva
