#include "kit-ui/menu/ZuvaAppWindows.h"

#include <QApplication>
#include <QHash>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

namespace zuva::ZuvaAppWindows {

bool canBecomeMain(const QWidget& window) {
    // A menu bar made without a parent is a window to Qt until someone places it.
    return window.isWindow() && window.windowType() == Qt::Window && !qobject_cast<const QMenuBar*>(&window);
}

std::vector<QWidget*> visibleMainWindows() {
    // topLevelWidgets() has no order; the platform windows keep the order of their creation.
    QHash<const QWindow*, QWidget*> widgets;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (const QWindow* handle = widget->windowHandle()) widgets.insert(handle, widget);
    std::vector<QWidget*> windows;
    for (QWindow* handle : QGuiApplication::topLevelWindows()) {
        QWidget* widget = widgets.value(handle);
        if (widget && widget->isVisible() && canBecomeMain(*widget)) windows.push_back(widget);
    }
    return windows;
}

void bringToFront(QWidget& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace zuva::ZuvaAppWindows
