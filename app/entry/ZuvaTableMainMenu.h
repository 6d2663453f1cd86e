#pragma once
// The studio's main menu as it is handed to the kit's menu controller: the settings item, File (seven
// elements), the Edit menu's undo and redo, Data (seven elements) and Close Window on Ctrl+W. Every element
// carries the object name of its action ("actionOpen", "actionRunSQL" …). "Studio first" items show the studio
// window through `openStudio`, then act; items that need a document are enabled only while one is open, which
// the kit asks again before a shortcut runs, so a disabled item's shortcut does nothing. GUI thread only.
#include <functional>

#include "kit-ui/menu/ZuvaAppMenuController.h"

namespace zuva {

class SheetStudioViewModel;

ZuvaAppMenuConfiguration zuvaTableMenuConfiguration(SheetStudioViewModel& viewModel, std::function<void()> openStudio);

}  // namespace zuva
