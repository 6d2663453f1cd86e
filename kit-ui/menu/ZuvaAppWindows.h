#pragma once
// The app's own top-level windows as the menu and the activation delegate see them. A window that can be a main
// window is an ordinary top-level window: not a tool window (the kit's floating panels are tool windows), popup,
// menu, dialog, tooltip or splash screen. GUI thread only.
#include <vector>

class QWidget;

namespace zuva::ZuvaAppWindows {

bool canBecomeMain(const QWidget& window);
// The visible windows that can be main, in the order they were first shown (minimized ones count).
std::vector<QWidget*> visibleMainWindows();
// Restores a minimized window, shows it, raises it and gives it the keyboard.
void bringToFront(QWidget& window);

}  // namespace zuva::ZuvaAppWindows
