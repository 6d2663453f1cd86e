#pragma once
// What the kit's window chrome does to a window: the zoom button and a titlebar double click toggle maximized,
// the minimize button minimizes. `window` is a top-level widget.
class QWidget;

namespace zuva::ZuvaWindowActions {

// The user's choice for a double click on a titlebar surface, read from the program's standard user defaults:
// "Minimize", "None", or anything else (absent means "Maximize"), which zooms.
inline constexpr const char* doubleClickActionKey = "AppleActionOnDoubleClick";

void toggleMaximized(QWidget& window);
void minimize(QWidget& window);
// Acts by the setting under doubleClickActionKey, read afresh on every call.
void performTitlebarDoubleClick(QWidget& window);
// After a panel over `window` closed (`closed`, hidden by now): the keyboard goes back to `window` if it is shown
// and no other window took the keyboard meanwhile. Without a window manager it would go to the root window, and
// the next shortcut with it.
void giveKeyboardBack(QWidget& window, const QWidget* closed);

}  // namespace zuva::ZuvaWindowActions
