#pragma once
// A menu item's key equivalent as a Qt shortcut. The key is one character as the design writes it ("n", ",",
// "1", "\r" for Return); an upper-case letter implies Shift, as a key equivalent does. An empty key means no
// shortcut whatever the modifiers.
#include <QKeySequence>
#include <QList>
#include <string_view>

#include "kit-ui/menu/ZuvaMenuModifiers.h"

namespace zuva {

QKeySequence zuvaMenuShortcut(std::string_view keyEquivalent, ZuvaMenuModifiers modifiers);

// The shortcuts an item answers to: `shortcut`, and for Return also the keypad's Enter with the same modifiers.
// The first is the one the menu shows.
QList<QKeySequence> zuvaMenuShortcuts(const QKeySequence& shortcut);

}  // namespace zuva
