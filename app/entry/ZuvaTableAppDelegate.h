#pragma once
// The studio program's lifecycle: it makes the controller, listens on the single-instance socket that the program
// claimed before building any UI, logs the launch line,
// builds the main menu and the tray item, listens for suite commands and owns the studio's well-known bus name,
// shows the window (unless the studio starts in the tray only and a tray exists), routes start-up and
// handed-over arguments, and tears all of it down at quit (also when SIGTERM, SIGINT or SIGHUP end the event
// loop), cancelling the work still running. Without a tray, closing the window quits. With unsaved edits, every
// quit the user asks for (the menus' Quit, Ctrl+Q, the tray's Quit, closing the window without a tray) asks the
// unsaved-edits question first, and Cancel keeps the studio running; a signal or the session's end quits at once.
// Callbacks it gives away hold it weakly. GUI thread only.
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/launch/ZuvaTableInstanceLink.h"
#include "kit/platform/ZuvaDistributedNotificationCenter.h"

namespace zuva {

class MenuBarSheetController;
class SheetStudioViewModel;
class SheetStudioWindowController;
class ZuvaAppMenuController;
class ZuvaSuiteAppRegistration;

class ZuvaTableAppDelegate : public QObject {
    Q_OBJECT

public:
    explicit ZuvaTableAppDelegate(QObject* parent = nullptr);
    ~ZuvaTableAppDelegate() override;

    // Starts the studio on `claim` of the single instance at `socketPath` (empty: the session's default); a claim
    // that is not primary leaves it running on its own.
    // `arguments` are the program's, as bytes (ZuvaTableHandOverRequest::ofThisProcess).
    void launch(const std::vector<std::string>& arguments, ZuvaTableInstanceLink::Claim claim,
                const QString& socketPath = {});

    SheetStudioViewModel& viewModel() const { return *viewModel_; }
    SheetStudioWindowController& window() const { return *window_; }
    // Null before launch() made them.
    ZuvaAppMenuController* menuController() const { return menuController_.get(); }
    MenuBarSheetController* menuBarController() const { return menuBarController_.get(); }

    // Shows the studio window (built on first use) with the main menu in it.
    void openStudioWindow(const QByteArray& activationToken = {});
    // Routes arguments as a hand-over gives them: files show the window and open, studio links run, other text
    // is dropped; no arguments at all reopens the window.
    void route(const std::vector<std::string>& arguments, const std::string& workingFolder,
               const QByteArray& activationToken = {});
    // Stops listening (hand-over socket, suite commands, bus name), clears the live tile, removes the tray item.
    // Runs once.
    void tearDown();

    // The session manager asks for the data, at a logout or a checkpoint alike (QGuiApplication::commitDataRequest;
    // the manager itself is not needed): a quit before the user acts again is the session's end and does not ask.
    void sessionAskedForData();

    // SIGTERM, SIGINT and SIGHUP quit the event loop through a self-pipe, so the same tear-down runs.
    void installSignalHandlers();
    // The first half, for the program's first lines, before a Qt application exists: a signal from now on is
    // kept in the pipe until installSignalHandlers() reads it in the event loop.
    static void catchQuitSignals();

protected:
    // Every quit (the menus' Quit, Ctrl+Q, the tray's Quit) ends the event loop, after the unsaved-edits question.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupMainMenu();
    void routeEach(const std::vector<std::string>& arguments, const std::string& workingFolder,
                   const QByteArray& activationToken);

    std::shared_ptr<SheetStudioViewModel> viewModel_;
    std::unique_ptr<SheetStudioWindowController> window_;
    // After the window: the menu bar lives in the window, so the controller goes first.
    std::unique_ptr<ZuvaAppMenuController> menuController_;
    std::unique_ptr<MenuBarSheetController> menuBarController_;
    std::unique_ptr<ZuvaSuiteAppRegistration> registration_;
    std::unique_ptr<ZuvaTableInstanceLink> link_;
    std::optional<ZuvaDistributedNotificationCenter::Token> commandToken_;
    QSocketNotifier* signalNotifier_ = nullptr;
    bool tornDown_ = false;
    // The session manager asked for the data and the user has not acted since: a quit now is the session's end.
    bool sessionEnding_ = false;
    // Only a launched studio tears down.
    bool running_ = false;
};

}  // namespace zuva
