#include "kit-ui/window/ZuvaWindowActions.h"

#include <QApplication>
#include <QWidget>
#include <string>

#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva::ZuvaWindowActions {

void toggleMaximized(QWidget& window) {
    if (window.isMaximized())
        window.showNormal();
    else
        window.showMaximized();
}

void minimize(QWidget& window) {
    window.showMinimized();
}

void performTitlebarDoubleClick(QWidget& window) {
    const std::string action = ZuvaUserDefaults::standard().string(doubleClickActionKey).value_or("Maximize");
    if (action == "Minimize")
        minimize(window);
    else if (action != "None")
        toggleMaximized(window);
}

void giveKeyboardBack(QWidget& window, const QWidget* closed) {
    // Qt may already count `window` as active again while the X focus went with the closed panel: asked again.
    const QWidget* active = QApplication::activeWindow();
    if (window.isVisible() && (active == nullptr || active == closed || active == &window)) window.activateWindow();
}

}  // namespace zuva::ZuvaWindowActions
