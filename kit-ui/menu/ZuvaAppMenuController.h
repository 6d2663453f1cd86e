#pragma once
// An app's whole main menu, built in code from the values of ZuvaMenuElement.h and kept live:
//
//   mainMenu (QMenuBar "mainMenu"): the app menu ("mainMenu.app", titled with the app name), File
//   ("mainMenu.file", only with File elements), Edit ("mainMenu.edit"), the custom menus ("mainMenu.custom1",
//   "mainMenu.custom2" …) and Window ("mainMenu.window", also windowsMenu()).
//
// Titles (so every text follows the language), hidden and enabled states are evaluated again each time a menu
// is about to show, and again for an item before its shortcut is dispatched and when it is triggered: a hidden
// or disabled item does nothing, from the menu or the keyboard. A submenu described as a tree is rebuilt from
// scratch each time it opens, after its old items' entries are forgotten.
//
// Linux counterparts of the desktop's own actions: Hide hides the app's windows and Show All shows the ones it
// hid; Hide Others cannot be done and stays disabled; Quit quits the event loop; Minimize and Close Window act
// on the active window; Bring All to Front raises the app's visible windows. The Window menu lists those windows
// after its own items at each opening (the active one checked).
//
// A menu bar belongs to a window on Linux: the app places mainMenu() in its main window (QMainWindow::setMenuBar,
// or a layout's menu bar); where the desktop exports application menus, Qt's native menu bar takes it. The
// controller keeps the menu bar while it has no parent. GUI thread only.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit-ui/menu/ZuvaMenuElement.h"
#include "kit/text/ZuvaLanguage.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace zuva {

struct ZuvaAppMenuConfiguration {
    std::string appName{};                         // the app menu's title and part of Hide and Quit; never translated
    std::function<ZuvaLanguage()> language{};      // asked for every built-in text; empty: ZuvaLanguages::current()
    ZuvaMenuTitle settingsTitle{};                 // empty: "Settings…"
    ZuvaMenuAction onOpenSettings{};               // empty: no Settings item
    std::vector<ZuvaMenuElement> fileMenuItems{};  // empty: no File menu
    std::optional<ZuvaEditMenuOverrides> editOverrides{};
    std::vector<ZuvaCustomMenu> customMenus{};  // between Edit and Window, in order
    std::string closeWindowKeyEquivalent{};     // empty: Close Window has no shortcut
    ZuvaMenuModifiers closeWindowModifiers = ZuvaMenuModifiers::command;
};

class ZuvaAppMenuController : public QObject {
    Q_OBJECT

public:
    explicit ZuvaAppMenuController(ZuvaAppMenuConfiguration configuration, QObject* parent = nullptr);
    ~ZuvaAppMenuController() override;

    QMenuBar* mainMenu() const;
    QMenu* windowsMenu() const { return windowsMenu_; }

    // The active window's focus widget is an editable QLineEdit, QTextEdit or QPlainTextEdit (the line edit of
    // an editable combo or spin box counts). The Edit menu and skipWhenEditingText use exactly this.
    static bool isTextInputFocused();

    // Every menu's title and every item's in the current language at once, after a switch of language: a menu
    // otherwise refreshes only as it opens, and the menu bar's titles never would. GUI thread only.
    void followLanguage();

    // Refreshes one bound item's title and hidden state; tells whether it may run now.
    bool validate(QAction* action);

    // How many entries each identity map holds (a tree submenu's rebuild leaves them as they were).
    struct MapSizes {
        std::size_t itemBindings, hiddenChecks, titleUpdaters, menuTitleUpdaters, dynamicSubmenuBuilders;
        bool operator==(const MapSizes&) const = default;
    };
    MapSizes mapSizes() const;

signals:
    // Quit was chosen in the main menu; emitted before the application is asked to quit.
    void quitChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ItemBinding {
        ZuvaMenuTitle title{};
        ZuvaMenuCondition isEnabled{};
        ZuvaMenuCondition isHidden{};
        bool skipWhenEditingText = false;
        ZuvaMenuAction action{};
    };

    std::string text(std::string_view en, std::string_view tr) const;
    QMenu* makeMenu(const ZuvaMenuTitle& title, const QString& objectName);
    QAction* addBoundItem(QMenu& menu, ItemBinding binding, const QKeySequence& shortcut, const QString& objectName);
    // An item of the kit's own: a title that follows the language, an enabled rule, a handler.
    QAction* addKitItem(QMenu& menu, ZuvaMenuTitle title, const QKeySequence& shortcut, const QString& objectName,
                        ZuvaMenuCondition isEnabled, std::function<void()> handler);
    void buildAppMenu();
    void buildEditMenu();
    void addEditItem(QMenu& menu, ZuvaMenuTitle title, const QKeySequence& shortcut, const char* name, const char* slot,
                     const ZuvaMenuAction& override, const ZuvaMenuCondition& canRun);
    void buildWindowMenu();

    void appendElements(const std::vector<ZuvaMenuElement>& elements, QMenu& menu);
    void menuNeedsUpdate(QMenu& menu);
    void refreshItem(QAction& action);
    void unregisterBindings(QMenu& menu);
    void handleMenuAction(QAction* action);
    void refreshWindowList();
    void refreshForShortcut(const QKeySequence& pressed);
    void forgetEverything();

    void openFeedback() const;
    void hideApp();
    void showAll();

    ZuvaAppMenuConfiguration configuration_;
    QPointer<QMenuBar> mainMenu_;
    QMenu* windowsMenu_ = nullptr;
    // Keyed by the identity of the Qt object, never its title; they hold no reference to it.
    std::unordered_map<const QAction*, ItemBinding> itemBindings_;
    std::unordered_map<const QAction*, ZuvaMenuCondition> hiddenChecks_;
    std::unordered_map<const QAction*, ZuvaMenuTitle> titleUpdaters_;
    std::unordered_map<const QMenu*, ZuvaMenuTitle> menuTitleUpdaters_;
    std::unordered_map<const QMenu*, ZuvaMenuBuilder> dynamicSubmenuBuilders_;
    // The kit's own unbound items whose enabled state follows a rule (the standard edit actions, the window
    // actions), and the Window menu's window entries of the last opening.
    std::unordered_map<const QAction*, ZuvaMenuCondition> kitEnabledRules_;
    std::vector<QAction*> windowEntries_;
    std::vector<QPointer<QWidget>> hiddenWindows_;
};

}  // namespace zuva
