#pragma once
// Shared pieces of the menu tests: reading menus as the user sees them and a window that holds the menu bar.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

#include "kit-ui/menu/ZuvaAppMenuController.h"
#include "kit-ui/qt/ZuvaQtString.h"

namespace zuva::test {

// A menu text as shown: "&&" is one "&", and the direction marks and isolates of a right-to-left layout and
// the shortcut written after a tab are not part of it.
inline std::string shown(const QString& text) {
    QString plain = text.section(QLatin1Char('\t'), 0, 0);
    for (const char16_t mark : {u'\u200F', u'\u2066', u'\u2068', u'\u2069'}) plain.remove(QChar(mark));
    plain.replace(QLatin1String("&&"), QLatin1String("&"));
    return toUTF8(plain);
}

inline QMenu* menuNamed(ZuvaAppMenuController& controller, const QString& name) {
    return controller.mainMenu()->findChild<QMenu*>(name);
}

inline QAction* actionNamed(ZuvaAppMenuController& controller, const QString& name) {
    return controller.mainMenu()->findChild<QAction*>(name);
}

// What a menu shows after it was refreshed for opening: one entry per visible action, "-" for a separator.
inline std::vector<std::string> rows(QMenu& menu) {
    emit menu.aboutToShow();
    std::vector<std::string> result;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible()) continue;
        result.push_back(action->isSeparator() ? std::string("-") : shown(action->text()));
    }
    return result;
}

// A main window holding the menu bar (it takes it, as an app's window does) and a focusable widget, shown and
// active.
class MenuWindow {
public:
    MenuWindow(ZuvaAppMenuController& controller, QWidget* central) {
        window.setMenuBar(controller.mainMenu());
        window.setCentralWidget(central);
        window.resize(480, 320);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
        central->setFocus();
    }
    QMainWindow window;
    bool active = false;
};

}  // namespace zuva::test
