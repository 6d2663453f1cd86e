#pragma once
// The studio's tray item. When the desktop has a tray (a status-notifier host, or an X11 system tray) it shows
// the table symbol with the visible-row count drawn as a small badge (a tray icon carries no text), redrawn only
// when the document's revision or the language changes. A left click toggles the popover: a frameless popup
// ("trayPopover", 340 × 184) under the icon, or at the pointer when the icon's place is unknown, kept on screen,
// whose content is built anew at each opening; a click anywhere else closes it. A right click (or a Ctrl+click)
// opens the tray menu in the current language. Without a tray nothing is shown (isInstalled() false) until a
// status-notifier host appears on the session bus: then the item is installed. GUI thread only.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

#include "app/ui/popover/MenuBarStatusModel.h"

class QMenu;
class QAction;

namespace zuva {

class MenuBarTrayHostWatch;
class SheetStudioViewModel;

class MenuBarSheetController : public QObject {
    Q_OBJECT

public:
    static constexpr QSize popoverSize{340, 184};
    static constexpr int popoverGap = 4;

    MenuBarSheetController(SheetStudioViewModel& viewModel, std::function<void()> onOpenStudio,
                           QObject* parent = nullptr);
    ~MenuBarSheetController() override;

    // Whether the desktop offers a tray now.
    static bool trayAvailable();
    // The tray item exists (a tray was there when the controller was made or has appeared since, and tearDown()
    // has not run).
    bool isInstalled() const { return trayIcon_ != nullptr; }
    QSystemTrayIcon* trayIcon() const { return trayIcon_.get(); }
    const MenuBarStatusModel& status() const { return status_; }

    void renderStatusItem();
    // Opens the popover under `iconGeometry` (at the pointer when that is empty).
    void showPopover();
    void closePopover();
    bool isPopoverShown() const;
    QWidget* popover() const { return popover_; }
    QMenu* menu() const { return menu_; }
    // What a click on the tray item does; `modifiers` are the keys held at the click.
    void handleStatusClick(QSystemTrayIcon::ActivationReason reason, Qt::KeyboardModifiers modifiers);
    // Closes the popover, drops the subscriptions and removes the tray item. Runs once.
    void tearDown();

    // The tray icon for `status`: the symbol, and the title as a badge when there is one.
    static QIcon drawIcon(const MenuBarStatusModel& status);
    // Where the popover's top-left corner goes: centred under `icon` (above it when the icon sits at the
    // bottom of the screen), or under `pointer` when the icon's place is unknown; always inside `screen`.
    static QPoint popoverPosition(const QRect& icon, const QPoint& pointer, const QRect& screen);

signals:
    // Quit was chosen in the tray's menu; emitted before the application is asked to quit.
    void quitChosen();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Makes and shows the tray item when a tray is there; whether the item exists.
    bool installTrayIcon();
    void bindViewModel();
    void retitleMenu();
    void showContextMenu();
    void popoverDidClose();

    SheetStudioViewModel& viewModel_;
    std::function<void()> onOpenStudio_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    MenuBarTrayHostWatch* hostWatch_ = nullptr;  // while no tray is there
    QMenu* menu_ = nullptr;                      // owned by the popover widget
    QAction* openAction_ = nullptr;
    QAction* newAction_ = nullptr;
    QAction* studioAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QPointer<QWidget> popover_;
    QPointer<QWidget> popoverContent_;
    std::vector<QMetaObject::Connection> subscriptions_;
    MenuBarStatusModel status_;
    std::int64_t drawnRevision_ = -1;
    bool tornDown_ = false;
};

}  // namespace zuva
