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
    const QWidget* active = QApplication::activeWindow();
    if (window.isVisible() && (active == nullptr || active == closed)) window.activateWindow();
}

}  // namespace zuva::ZuvaWindowActions
