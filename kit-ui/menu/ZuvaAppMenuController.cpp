/*
 * Builds the menu bar from a configuration and keeps it current by asking stored closures again.
 * The builders file the titles and the visibility and enabled rules in maps keyed by action or
 * menu. Opening a menu, pressing a shortcut or choosing a registered item leads back to these
 * closures, so the answer is fresh when it matters. Submenus described by a builder function are
 * emptied and refilled when they open. The maps don't own their keys, so entries are erased before
 * the actions or menus behind them are deleted.
 */
#include "kit-ui/menu/ZuvaAppMenuController.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

#include "kit-ui/menu/ZuvaAppWindows.h"
#include "kit-ui/menu/ZuvaMenuShortcut.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/feedback/ZuvaFeedbackService.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

using M = ZuvaMenuModifiers;

// A menu text as Qt shows it: "&" is Qt's mnemonic marker and is doubled to show as itself; in a right-to-left
// layout the text is led by the direction's mark, so a row that starts with a neutral character (the check
// mark) still reads from the leading edge, and the title after such a mark is isolated, so one in a
// left-to-right script keeps its own order ("Settings…", not "…Settings").
QString menuText(const std::string& title) {
    QString text = toQString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
    if (QGuiApplication::layoutDirection() != Qt::RightToLeft) return text;
    // A leading mark ("✓ ") stays outside the isolate, at the leading edge.
    qsizetype start = 0;
    while (start < text.size() && !text.at(start).isLetterOrNumber()) ++start;
    // In a right-to-left layout "✓ Auto" splits at index 2: "✓ " stays outside and "Auto" is
    // isolated. A text without any letter or digit counts wholly as the leading mark.
    return zuvaDirectionalText(text.left(start) + zuvaIsolatedText(text.mid(start)), Qt::RightToLeft);
}

// An item's text with its shortcut: in a right-to-left layout the shortcut is written after a tab (where the
// menu shows shortcuts) as an isolated left-to-right run, so it reads "Ctrl+," and not ",+Ctrl".
QString itemText(const std::string& title, const QAction& action) {
    QString text = menuText(title);
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft && !action.shortcut().isEmpty())
        text += QLatin1Char('\t') + zuvaKeyText(action.shortcut());
    return text;
}

// The focus widget that receives text, through an editable combo or spin box to its line edit.
QWidget* focusedTextReceiver() {
    QWidget* window = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    // Focus in a window other than the active one counts as no receiver, so edit commands don't
    // reach a window the user isn't working in.
    if (!window || !focus || focus->window() != window) return nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->isEditable()) return combo->lineEdit();
    // A spin box keeps its editor as a child widget; without one the result is null, which callers
    // treat as no text focus.
    if (qobject_cast<QAbstractSpinBox*>(focus)) return focus->findChild<QLineEdit*>();
    return focus;
}

// Read-only fields give false, so with one focused an edit override still runs. A null widget also
// gives false, because each cast of null yields null.
bool isEditableText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return false;
}

// A standard edit action goes, with no target, to the first widget of the focus chain (the focus widget, then
// its parents) that has a slot of that name.
QWidget* standardReceiver(const char* slot) {
    // The meta-object looks methods up by full signature, so "undo" becomes "undo()" and only a
    // slot callable without arguments is found.
    const QByteArray signature = QByteArray(slot) + "()";
    for (QWidget* widget = focusedTextReceiver(); widget; widget = widget->parentWidget()) {
        const int index = widget->metaObject()->indexOfMethod(signature.constData());
        // A signal or plain invokable method of the same name is passed over and the search moves
        // on to the parent.
        if (index >= 0 && widget->metaObject()->method(index).methodType() == QMetaMethod::Slot) return widget;
        // The window itself is still tested, but the walk doesn't go on to the window's own
        // parent, so a dialog's edit command can't land in the window behind it.
        if (widget->isWindow()) break;
    }
    return nullptr;
}

void sendStandardAction(const char* slot) {
    // The receiver is looked up again at this moment, because focus may have moved since the item
    // was last enabled. Without a receiver nothing happens.
    if (QWidget* receiver = standardReceiver(slot)) QMetaObject::invokeMethod(receiver, slot);
}

}  // namespace

ZuvaAppMenuController::ZuvaAppMenuController(ZuvaAppMenuConfiguration configuration, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)) {
    // This has to come before the menus are built, because text() calls the language function for
    // every title it makes.
    if (!configuration_.language) configuration_.language = [] { return ZuvaLanguages::current(); };
    // The bar starts without a parent. Whoever places it in a window becomes its owner, and until
    // then this controller deletes it.
    mainMenu_ = new QMenuBar;
    mainMenu_->setObjectName(QStringLiteral("mainMenu"));
    // A window that owns the bar destroys it together with its menus and actions, so the maps must
    // drop those pointers then.
    connect(mainMenu_, &QObject::destroyed, this, &ZuvaAppMenuController::forgetEverything);

    buildAppMenu();
    if (!configuration_.fileMenuItems.empty()) {
        QMenu* file = makeMenu([this] { return text("File", "Dosya"); }, QStringLiteral("mainMenu.file"));
        appendElements(configuration_.fileMenuItems, *file);
        mainMenu_->addMenu(file);
    }
    buildEditMenu();
    int number = 1;
    // Custom menus sit between Edit and Window and are named by position: the first is
    // "mainMenu.custom1", the second "mainMenu.custom2".
    for (const ZuvaCustomMenu& custom : configuration_.customMenus) {
        QMenu* menu = makeMenu(custom.title, QStringLiteral("mainMenu.custom%1").arg(number++));
        appendElements(custom.elements, *menu);
        mainMenu_->addMenu(menu);
    }
    buildWindowMenu();
    // Installed on the application, so key events are seen whichever widget they are sent to.
    qApp->installEventFilter(this);
}

ZuvaAppMenuController::~ZuvaAppMenuController() {
    if (!mainMenu_) return;
    // Disconnecting first keeps the deletion below from calling forgetEverything on an object that
    // is already being destroyed.
    disconnect(mainMenu_, nullptr, this, nullptr);
    // A bar with a parent belongs to that window and is left to it.
    if (!mainMenu_->parent()) delete mainMenu_;
}

QMenuBar* ZuvaAppMenuController::mainMenu() const {
    return mainMenu_;
}

std::string ZuvaAppMenuController::text(std::string_view en, std::string_view tr) const {
    return zuvaText(en, tr, {}, configuration_.language());
}

// The title closure is run once for the first text and then stored, so menuNeedsUpdate and
// followLanguage can run it again. Being a child of the bar, the menu dies with it and is found by
// followLanguage's search.
QMenu* ZuvaAppMenuController::makeMenu(const ZuvaMenuTitle& title, const QString& objectName) {
    auto* menu = new QMenu(mainMenu_);
    menu->setObjectName(objectName);
    menu->setTitle(menuText(title()));
    menuTitleUpdaters_[menu] = title;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(*menu); });
    return menu;
}

// Adds an item whose behaviour comes from a binding. The trigger passes only the action pointer
// and handleMenuAction looks the binding up, so an item whose entry was erased does nothing.
QAction* ZuvaAppMenuController::addBoundItem(QMenu& menu, ItemBinding binding, const QKeySequence& shortcut,
                                             const QString& objectName) {
    auto* action = new QAction(&menu);
    action->setObjectName(objectName);
    // The shortcuts must be set before the text, because itemText reads the action's shortcut in a
    // right-to-left layout.
    action->setShortcuts(zuvaMenuShortcuts(shortcut));
    action->setText(itemText(binding.title(), *action));
    if (binding.isHidden) action->setVisible(!binding.isHidden());
    // The binding is moved away here, so its title and hidden rule have to be used above this
    // line.
    itemBindings_[action] = std::move(binding);
    connect(action, &QAction::triggered, this, [this, action] { handleMenuAction(action); });
    menu.addAction(action);
    return action;
}

// Adds one of the built-in items. Unlike a bound item, its handler lives in the signal connection
// and not in a map, so it goes when the action is deleted. With an empty isEnabled no rule is
// stored and the action keeps Qt's default of being enabled.
QAction* ZuvaAppMenuController::addKitItem(QMenu& menu, ZuvaMenuTitle title, const QKeySequence& shortcut,
                                           const QString& objectName, ZuvaMenuCondition isEnabled,
                                           std::function<void()> handler) {
    auto* action = new QAction(&menu);
    action->setObjectName(objectName);
    action->setShortcuts(zuvaMenuShortcuts(shortcut));
    action->setText(itemText(title(), *action));
    titleUpdaters_[action] = std::move(title);
    if (isEnabled) {
        action->setEnabled(isEnabled());
        kitEnabledRules_[action] = std::move(isEnabled);
    }
    connect(action, &QAction::triggered, this, [this, action, handler = std::move(handler)] {
        // The rule is asked again at the trigger, since the state may have changed while the menu
        // was open; a disabled item then does nothing.
        refreshItem(*action);
        if (action->isVisible() && action->isEnabled()) handler();
    });
    menu.addAction(action);
    return action;
}

// The app menu's own title is the app name, which isn't translated, so it has no title updater;
// its items are still refreshed on opening.
void ZuvaAppMenuController::buildAppMenu() {
    const std::string& appName = configuration_.appName;
    auto* menu = new QMenu(mainMenu_);
    menu->setObjectName(QStringLiteral("mainMenu.app"));
    menu->setTitle(menuText(appName));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(*menu); });

    // Without a settings action both the item and the separator below it are left out, so the menu
    // doesn't begin with a separator.
    if (configuration_.onOpenSettings) {
        ZuvaMenuTitle title = configuration_.settingsTitle;
        if (!title) title = [this] { return text("Settings…", "Ayarlar…"); };
        addBoundItem(*menu, {.title = std::move(title), .action = configuration_.onOpenSettings},
                     zuvaMenuShortcut(",", M::command), QStringLiteral("mainMenu.app.settings"));
        menu->addSeparator();
    }
    addBoundItem(*menu,
                 {.title = [this] { return text("Send Feedback & Ideas…", "Geri Bildirim & Fikir Gönder…"); },
                  .action = [this] { openFeedback(); }},
                 {}, QStringLiteral("mainMenu.app.feedback"));
    menu->addSeparator();
    addKitItem(
        *menu, [this, appName] { return text("Hide " + appName, appName + " Uygulamasını Gizle"); },
        zuvaMenuShortcut("h", M::command), QStringLiteral("mainMenu.app.hide"), {}, [this] { hideApp(); });
    // Hiding the other apps' windows is not something an app may do on Linux.
    addKitItem(
        *menu, [this] { return text("Hide Others", "Diğerlerini Gizle"); },
        zuvaMenuShortcut("h", M::option | M::command), QStringLiteral("mainMenu.app.hideOthers"), [] { return false; },
        [] {});
    addKitItem(
        *menu, [this] { return text("Show All", "Tümünü Göster"); }, {}, QStringLiteral("mainMenu.app.showAll"), {},
        [this] { showAll(); });
    menu->addSeparator();
    addKitItem(
        *menu, [this, appName] { return text("Quit " + appName, appName + " Uygulamasından Çık"); },
        zuvaMenuShortcut("q", M::command), QStringLiteral("mainMenu.app.quit"), {},
        [this] {
            // Emitted before the quit request, so directly connected listeners run while the event
            // loop is still going.
            emit quitChosen();
            QCoreApplication::quit();
        });
    mainMenu_->addMenu(menu);
}

// Chooses between two kinds of item. Without an override it is a kit item, enabled while some
// widget in the focus chain has the slot. With one it is a bound item that decides at each trigger
// between the text field and the override. The slot name is captured as a bare pointer, so it must
// outlive the menu, as the string literals passed here do.
void ZuvaAppMenuController::addEditItem(QMenu& menu, ZuvaMenuTitle title, const QKeySequence& shortcut,
                                        const char* name, const char* slot, const ZuvaMenuAction& override,
                                        const ZuvaMenuCondition& canRun) {
    const QString objectName = QStringLiteral("mainMenu.edit.") + QLatin1String(name);
    if (!override) {
        addKitItem(
            menu, std::move(title), shortcut, objectName, [slot] { return standardReceiver(slot) != nullptr; },
            [slot] { sendStandardAction(slot); });
        return;
    }
    // While text is being typed the override steps aside and the text input does the standard edit.
    ItemBinding binding{.title = std::move(title), .action = [slot, override] {
                            if (isTextInputFocused())
                                sendStandardAction(slot);
                            else
                                override();
                        }};
    // Text focus wins over canRun: with canUndo false but the caret in an editable field, Undo
    // stays enabled and undoes typing. Without canRun the item gets no rule and stays enabled.
    if (canRun) binding.isEnabled = [canRun] { return isTextInputFocused() || canRun(); };
    addBoundItem(menu, std::move(binding), shortcut, objectName);
}

void ZuvaAppMenuController::buildEditMenu() {
    QMenu* menu = makeMenu([this] { return text("Edit", "Düzen"); }, QStringLiteral("mainMenu.edit"));
    const ZuvaEditMenuOverrides overrides = configuration_.editOverrides.value_or(ZuvaEditMenuOverrides{});
    addEditItem(
        *menu, [this] { return text("Undo", "Geri Al"); }, zuvaMenuShortcut("z", M::command), "undo", "undo",
        overrides.undo, overrides.canUndo);
    addEditItem(
        *menu, [this] { return text("Redo", "Yinele"); }, zuvaMenuShortcut("z", M::shift | M::command), "redo", "redo",
        overrides.redo, overrides.canRedo);
    menu->addSeparator();
    addEditItem(*menu, [this] { return text("Cut", "Kes"); }, zuvaMenuShortcut("x", M::command), "cut", "cut",
                overrides.cut, {});
    addEditItem(*menu, [this] { return text("Copy", "Kopyala"); }, zuvaMenuShortcut("c", M::command), "copy", "copy",
                overrides.copy, {});
    addEditItem(*menu, [this] { return text("Paste", "Yapıştır"); }, zuvaMenuShortcut("v", M::command), "paste",
                "paste", overrides.paste, {});
    // Duplicate has no standard text slot to fall back on, so the item exists only when the app
    // supplies an action.
    if (overrides.duplicate) {
        addBoundItem(*menu, {.title = [this] { return text("Duplicate", "Çoğalt"); }, .action = overrides.duplicate},
                     zuvaMenuShortcut("d", M::command), QStringLiteral("mainMenu.edit.duplicate"));
    }
    addEditItem(*menu, [this] { return text("Select All", "Tümünü Seç"); }, zuvaMenuShortcut("a", M::command),
                "selectAll", "selectAll", overrides.selectAll, {});
    mainMenu_->addMenu(menu);
}

void ZuvaAppMenuController::buildWindowMenu() {
    // Kept in a member because menuNeedsUpdate compares against it to know when to rebuild the
    // list of open windows.
    windowsMenu_ = makeMenu([this] { return text("Window", "Pencere"); }, QStringLiteral("mainMenu.window"));
    const auto hasActiveWindow = [] { return QApplication::activeWindow() != nullptr; };
    addKitItem(
        *windowsMenu_, [this] { return text("Minimize", "Küçült"); }, zuvaMenuShortcut("m", M::command),
        QStringLiteral("mainMenu.window.minimize"), hasActiveWindow,
        [] {
            // The active window is asked for again, as it may have gone since the rule was
            // checked.
            if (QWidget* window = QApplication::activeWindow()) window->showMinimized();
        });
    addKitItem(
        *windowsMenu_, [this] { return text("Close Window", "Pencereyi Kapat"); },
        zuvaMenuShortcut(configuration_.closeWindowKeyEquivalent, configuration_.closeWindowModifiers),
        QStringLiteral("mainMenu.window.close"), hasActiveWindow,
        [] {
            if (QWidget* window = QApplication::activeWindow()) window->close();
        });
    windowsMenu_->addSeparator();
    addKitItem(
        *windowsMenu_, [this] { return text("Bring All to Front", "Tümünü Öne Getir"); }, {},
        QStringLiteral("mainMenu.window.bringAllToFront"), {},
        [] {
            QWidget* active = QApplication::activeWindow();
            for (QWidget* window : ZuvaAppWindows::visibleMainWindows())
                if (window != active) window->raise();
            // Raised last, so the active window ends up above the others.
            if (active) active->raise();
        });
    mainMenu_->addMenu(windowsMenu_);
}

// Turns described elements into actions, in order, at the end of the menu. It serves the first
// build and each later refill, and calls itself for nested submenus.
void ZuvaAppMenuController::appendElements(const std::vector<ZuvaMenuElement>& elements, QMenu& menu) {
    for (const ZuvaMenuElement& element : elements) {
        if (const auto* item = std::get_if<ZuvaMenuItem>(&element.value())) {
            addBoundItem(menu,
                         {.title = item->title,
                          .isEnabled = item->isEnabled,
                          .isHidden = item->isHidden,
                          .skipWhenEditingText = item->skipWhenEditingText,
                          .action = item->action},
                         zuvaMenuShortcut(item->keyEquivalent, item->modifiers), toQString(item->identifier));
        } else if (const auto* submenu = std::get_if<ZuvaMenuSubmenu>(&element.value())) {
            // The parent menu owns the submenu, so deleting a menu takes its nested submenus with
            // it.
            auto* child = new QMenu(&menu);
            zuvaMakeMenuScrollable(*child);
            child->setTitle(menuText(submenu->title()));
            QAction* opener = child->menuAction();
            opener->setObjectName(toQString(submenu->identifier));
            // The title is registered twice: under the menu for its own updates, and under the
            // opener so that refreshing the parent's rows updates the visible text.
            menuTitleUpdaters_[child] = submenu->title;
            dynamicSubmenuBuilders_[child] = submenu->items;
            titleUpdaters_[opener] = submenu->title;
            connect(child, &QMenu::aboutToShow, this, [this, child] { menuNeedsUpdate(*child); });
            // Filled at once and not just on opening, so shortcuts inside the submenu are
            // registered before anyone has opened it.
            appendElements(submenu->items(), *child);
            menu.addMenu(child);
        } else if (const auto* divider = std::get_if<ZuvaMenuDivider>(&element.value())) {
            QAction* separator = menu.addSeparator();
            // Only a divider with a condition is registered; the others stay visible and need no
            // refresh.
            if (divider->isHidden) {
                separator->setVisible(!divider->isHidden());
                hiddenChecks_[separator] = divider->isHidden;
            }
        }
    }
}

// Runs just before a menu appears. A menu with a builder is rebuilt from nothing, while the others
// keep their actions and have them refreshed.
void ZuvaAppMenuController::menuNeedsUpdate(QMenu& menu) {
    if (auto found = menuTitleUpdaters_.find(&menu); found != menuTitleUpdaters_.end())
        menu.setTitle(menuText(found->second()));
    if (auto found = dynamicSubmenuBuilders_.find(&menu); found != dynamicSubmenuBuilders_.end()) {
        // Copied so that the builder doesn't depend on its map entry while the maps change during
        // the rebuild.
        const ZuvaMenuBuilder builder = found->second;
        // Must come before the deletions, while the actions can still be walked to find the
        // entries of nested menus.
        unregisterBindings(menu);
        // actions() returns a copy of the list, so removing from the menu inside the loop is
        // allowed.
        for (QAction* action : menu.actions()) {
            menu.removeAction(action);
            // A submenu owns its opener action, so deleting the submenu deletes both. A plain
            // action is deleted only if this menu owns it; one owned elsewhere is just removed.
            if (QMenu* child = action->menu())
                delete child;
            else if (action->parent() == &menu)
                delete action;
        }
        appendElements(builder(), menu);
        return;
    }
    for (QAction* action : menu.actions()) refreshItem(*action);
    if (&menu == windowsMenu_) refreshWindowList();
}

// Brings one action up to date. Bound items are fully handled by the first block; kit items,
// submenu openers and dividers take whichever of the later rules are registered for them.
void ZuvaAppMenuController::refreshItem(QAction& action) {
    if (auto found = itemBindings_.find(&action); found != itemBindings_.end()) {
        const ItemBinding& binding = found->second;
        action.setText(itemText(binding.title(), action));
        const bool hidden = binding.isHidden && binding.isHidden();
        action.setVisible(!hidden);
        // Hidden comes first and also disables the item. Next, skipWhenEditingText switches it off
        // while an editable field has focus, so the key can reach the field. Otherwise the item's
        // own rule decides, and no rule means enabled.
        if (hidden)
            action.setEnabled(false);
        else if (binding.skipWhenEditingText && isTextInputFocused())
            action.setEnabled(false);
        else
            action.setEnabled(!binding.isEnabled || binding.isEnabled());
        return;
    }
    if (auto found = titleUpdaters_.find(&action); found != titleUpdaters_.end())
        action.setText(action.menu() ? menuText(found->second()) : itemText(found->second(), action));
    if (auto found = hiddenChecks_.find(&action); found != hiddenChecks_.end()) action.setVisible(!found->second());
    if (auto found = kitEnabledRules_.find(&action); found != kitEnabledRules_.end())
        action.setEnabled(found->second());
}

// Applies a language change without rebuilding: the closures are run again on existing menus and
// actions, nested ones included, because findChildren searches the whole tree below the bar. After
// the bar is gone there is nothing to update.
void ZuvaAppMenuController::followLanguage() {
    if (!mainMenu_) return;
    for (QMenu* menu : mainMenu_->findChildren<QMenu*>())
        if (auto found = menuTitleUpdaters_.find(menu); found != menuTitleUpdaters_.end())
            menu->setTitle(menuText(found->second()));
    for (QAction* action : mainMenu_->findChildren<QAction*>()) refreshItem(*action);
}

// The answer is computed after a refresh, so it reflects the rules at the time of the call and not
// the last drawn state. A null action gives false.
bool ZuvaAppMenuController::validate(QAction* action) {
    if (!action) return false;
    refreshItem(*action);
    return action->isVisible() && action->isEnabled();
}

// Forgets the contents of a menu at every depth but leaves the menu's own title and builder
// entries, which the next opening needs. It deletes no objects; the caller does that afterwards.
void ZuvaAppMenuController::unregisterBindings(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        itemBindings_.erase(action);
        hiddenChecks_.erase(action);
        titleUpdaters_.erase(action);
        kitEnabledRules_.erase(action);
        if (QMenu* child = action->menu()) {
            unregisterBindings(*child);
            menuTitleUpdaters_.erase(child);
            dynamicSubmenuBuilders_.erase(child);
        }
    }
}

void ZuvaAppMenuController::handleMenuAction(QAction* action) {
    auto found = itemBindings_.find(action);
    if (found == itemBindings_.end()) return;
    // The action may rebuild the menu that holds its binding.
    const ZuvaMenuAction run = found->second.action;
    if (!validate(action)) return;
    if (run) run();
}

void ZuvaAppMenuController::refreshWindowList() {
    // The first entry is the separator, so removing the whole list also clears the line above the
    // windows.
    for (QAction* entry : windowEntries_) {
        windowsMenu_->removeAction(entry);
        delete entry;
    }
    windowEntries_.clear();
    const std::vector<QWidget*> windows = ZuvaAppWindows::visibleMainWindows();
    // Returning here avoids a separator with nothing below it.
    if (windows.empty()) return;
    auto* separator = new QAction(windowsMenu_);
    separator->setSeparator(true);
    windowEntries_.push_back(separator);
    QWidget* active = QApplication::activeWindow();
    // The active window is marked with a check mark; the others have no mark (a checkable entry would draw an
    // empty box).
    const QIcon checkmark = ZuvaSymbols::icon("checkmark", windowsMenu_->palette().color(QPalette::Text));
    for (QWidget* window : windows) {
        QString title = window->windowTitle();
        if (title.isEmpty()) title = QGuiApplication::applicationDisplayName();
        // menuText doubles "&", so a window titled "A&B" shows that way and gets no mnemonic.
        auto* entry = new QAction(menuText(toUTF8(title)), windowsMenu_);
        if (window == active) entry->setIcon(checkmark);
        // A window may be destroyed while its entry is still listed; the guarded pointer is then
        // null and the click does nothing.
        connect(entry, &QAction::triggered, this, [target = QPointer<QWidget>(window)] {
            if (target) ZuvaAppWindows::bringToFront(*target);
        });
        windowEntries_.push_back(entry);
    }
    windowsMenu_->addActions(QList<QAction*>(windowEntries_.begin(), windowEntries_.end()));
}

bool ZuvaAppMenuController::eventFilter(QObject* watched, QEvent* event) {
    // A shortcut fires without its menu opening: bring the items it may reach up to date before Qt looks for
    // the action to run (Qt matches only enabled, visible actions).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter is the Enter key whichever pad it comes from, as Qt matches it.
        refreshForShortcut(QKeySequence(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()))));
    }
    // The key is only observed, never consumed, so typing and Qt's own shortcut handling go on as
    // usual.
    return QObject::eventFilter(watched, event);
}

// Refreshes just the items that the pressed key could trigger, so an ordinary key press doesn't
// run every rule in the menus.
void ZuvaAppMenuController::refreshForShortcut(const QKeySequence& pressed) {
    std::vector<QAction*> matching;
    const auto collect = [&](const QAction* key) {
        auto* action = const_cast<QAction*>(key);
        const QList<QKeySequence> shortcuts = action->shortcuts();
        if (std::any_of(shortcuts.begin(), shortcuts.end(), [&](const QKeySequence& shortcut) {
                // Only an exact match counts, so a shortcut made of two key strokes isn't picked
                // up by its first stroke.
                return !shortcut.isEmpty() && shortcut.matches(pressed) == QKeySequence::ExactMatch;
            }))
            matching.push_back(action);
    };
    for (const auto& [action, binding] : itemBindings_) collect(action);
    // Kit items without an enabled rule are left out, since a key press has no changing state to
    // bring up to date for them.
    for (const auto& [action, rule] : kitEnabledRules_) collect(action);
    // Refreshing waits until both maps have been walked, because it runs app closures and those
    // must not change a map during its iteration.
    for (QAction* action : matching) refreshItem(*action);
}

// Runs when the bar is destroyed. It drops the pointers without following them, as the objects
// behind them are going away. hiddenWindows_ is kept, because those are app windows and not part
// of the menu.
void ZuvaAppMenuController::forgetEverything() {
    itemBindings_.clear();
    hiddenChecks_.clear();
    titleUpdaters_.clear();
    menuTitleUpdaters_.clear();
    dynamicSubmenuBuilders_.clear();
    kitEnabledRules_.clear();
    windowEntries_.clear();
    windowsMenu_ = nullptr;
}

// Refilling a submenu with the same elements leaves these numbers unchanged, so growth over
// repeated openings would show entries left behind. The kit items' enabled rules aren't counted.
ZuvaAppMenuController::MapSizes ZuvaAppMenuController::mapSizes() const {
    return {itemBindings_.size(), hiddenChecks_.size(), titleUpdaters_.size(), menuTitleUpdaters_.size(),
            dynamicSubmenuBuilders_.size()};
}

bool ZuvaAppMenuController::isTextInputFocused() {
    return isEditableText(focusedTextReceiver());
}

void ZuvaAppMenuController::openFeedback() const {
    // The language is asked for at the click, so a change made after the menu was built is
    // respected.
    ZuvaFeedbackService::openInBrowser(configuration_.appName,
                                       ZuvaAppVersion::current(ZuvaBundle::main(), "1.0.0", "100"),
                                       ZuvaFeedbackKind::feature, configuration_.language());
}

void ZuvaAppMenuController::hideApp() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        // Windows that are already invisible aren't recorded, so Show All won't reveal something
        // the app had hidden itself. An unplaced menu bar is a top-level widget too and is
        // skipped.
        if (!window->isVisible() || type == Qt::Popup || type == Qt::ToolTip || qobject_cast<QMenuBar*>(window))
            continue;
        hiddenWindows_.emplace_back(window);
        window->hide();
    }
}

void ZuvaAppMenuController::showAll() {
    for (const QPointer<QWidget>& window : hiddenWindows_)
        if (window) window->show();
    hiddenWindows_.clear();
}

}  // namespace zuva
