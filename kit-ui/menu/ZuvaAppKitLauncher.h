#pragma once
// Runs an app's Qt life for it: the application object, a delegate and the kit's code-built main menu.
#include <memory>

#include "kit-ui/menu/ZuvaAppMenuController.h"
#include "kit-ui/menu/ZuvaApplicationDelegate.h"

namespace zuva {

struct ZuvaAppKitLauncher {
    // Creates the QApplication when there is none (with the kit look and the Qt main queue), keeps `delegate`
    // and a ZuvaAppMenuController made from `menu` for the life of the process (a later call replaces both),
    // attaches the menu bar to the first ordinary main window shown (a QMainWindow's menu bar, else its layout's),
    // calls the delegate's launch step once the event loop runs, then runs the loop. Returns its exit code.
    static int run(std::shared_ptr<ZuvaApplicationDelegate> delegate, ZuvaAppMenuConfiguration menu);

    // Passes a request for the app (a second launch handed over, the tray item) to the kept delegate, telling it
    // whether a main window is visible. False without a delegate.
    static bool reopen();

    static ZuvaApplicationDelegate* delegate();
    static ZuvaAppMenuController* menuController();
};

}  // namespace zuva
