#pragma once
// How an app describes its menus to ZuvaAppMenuController: one entry of a menu is an item, a divider or a
// submenu. Titles, enabled and hidden rules and a submenu's content are closures, asked again each time the
// controller builds, opens or checks a menu, so menus follow the current language and the app's state. Every
// closure runs on the GUI thread, any number of times.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "kit-ui/menu/ZuvaMenuModifiers.h"
#include "kit-ui/toolkit/ZuvaLanguageChoice.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class ZuvaMenuElement;

using ZuvaMenuTitle = std::function<std::string()>;
using ZuvaMenuCondition = std::function<bool()>;  // empty: the rule does not apply
using ZuvaMenuAction = std::function<void()>;
using ZuvaMenuBuilder = std::function<std::vector<ZuvaMenuElement>()>;

struct ZuvaMenuItem {
    ZuvaMenuTitle title{};
    std::string keyEquivalent{};  // one character (see ZuvaMenuShortcut.h); empty: no shortcut
    ZuvaMenuModifiers modifiers = ZuvaMenuModifiers::command;  // used only with a key equivalent
    ZuvaMenuCondition isEnabled{};                             // empty: always enabled
    ZuvaMenuCondition isHidden{};                              // empty: never hidden
    // Disabled while a text input has the keyboard focus (ZuvaAppMenuController::isTextInputFocused).
    bool skipWhenEditingText = false;
    ZuvaMenuAction action{};
    std::string identifier{};  // the action's objectName, when given
};

struct ZuvaMenuDivider {
    ZuvaMenuCondition isHidden{};  // empty: always shown
};

struct ZuvaMenuSubmenu {
    ZuvaMenuTitle title{};     // of the item and of the submenu it opens
    ZuvaMenuBuilder items{};   // asked when the menu is built and again every time the submenu is about to open
    std::string identifier{};  // the opening action's objectName, when given
};

class ZuvaMenuElement {
public:
    using Value = std::variant<ZuvaMenuItem, ZuvaMenuDivider, ZuvaMenuSubmenu>;

    ZuvaMenuElement(ZuvaMenuItem item) : value_(std::move(item)) {}
    ZuvaMenuElement(ZuvaMenuDivider divider) : value_(std::move(divider)) {}
    ZuvaMenuElement(ZuvaMenuSubmenu submenu) : value_(std::move(submenu)) {}

    static ZuvaMenuElement item(ZuvaMenuItem item) { return ZuvaMenuElement(std::move(item)); }
    static ZuvaMenuElement divider(ZuvaMenuCondition isHidden = {}) { return ZuvaMenuDivider{std::move(isHidden)}; }
    static ZuvaMenuElement submenu(ZuvaMenuTitle title, ZuvaMenuBuilder items, std::string identifier = {}) {
        return ZuvaMenuSubmenu{std::move(title), std::move(items), std::move(identifier)};
    }

    // The UI language chooser: "Language" in current(); its rows, built afresh at every opening, are the System
    // Language row (with the resolved system language's native name), a divider and the 37 languages in
    // ZuvaLanguages::sortedCases() order. Exactly one row starts with "✓ ": the first while the app follows the
    // system, else the row of current(). Choices go through ZuvaLanguageChoice, then `onSelect` gets the
    // effective language. Identifiers: "language", its rows "language.system" and "language.<code>".
    static ZuvaMenuElement languageSubmenu(std::function<ZuvaLanguage()> current,
                                           ZuvaLanguageChoice::OnSelect onSelect);

    const Value& value() const { return value_; }

private:
    Value value_;
};

// An extra top-level menu. A fixed title keeps its text in every language.
struct ZuvaCustomMenu {
    ZuvaCustomMenu(ZuvaMenuTitle title, std::vector<ZuvaMenuElement> elements)
        : title(std::move(title)), elements(std::move(elements)) {}
    ZuvaCustomMenu(std::string fixedTitle, std::vector<ZuvaMenuElement> elements)
        : title([fixedTitle = std::move(fixedTitle)] { return fixedTitle; }), elements(std::move(elements)) {}

    ZuvaMenuTitle title;
    std::vector<ZuvaMenuElement> elements;  // built once
};

// Replacements of the Edit menu's standard actions, item by item; an empty closure keeps the standard one.
// `canUndo`/`canRedo` count only together with `undo`/`redo`; `duplicate` adds a Duplicate item.
struct ZuvaEditMenuOverrides {
    ZuvaMenuAction undo{};
    ZuvaMenuCondition canUndo{};
    ZuvaMenuAction redo{};
    ZuvaMenuCondition canRedo{};
    ZuvaMenuAction cut{};
    ZuvaMenuAction copy{};
    ZuvaMenuAction paste{};
    ZuvaMenuAction duplicate{};
    ZuvaMenuAction selectAll{};
};

}  // namespace zuva
