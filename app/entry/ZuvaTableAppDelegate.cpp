#include "app/entry/ZuvaTableAppDelegate.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "app/controller/SheetStudioViewModel.h"
#include "app/entry/ZuvaTableMainMenu.h"
#include "app/launch/ZuvaTableInstanceLink.h"
#include "app/launch/ZuvaTableLaunchRoute.h"
#include "app/launch/claim/ZuvaTableQuitSignals.h"
#include "app/ui/platform/SheetQtStudioPlatform.h"
#include "app/ui/popover/MenuBarSheetController.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "kit-ui/menu/ZuvaAppMenuController.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit/ai/catalog/ZuvaAIModelCatalogStore.h"
#include "kit/logging/ZuvaLaunchLine.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/suite/ZuvaSuitePresence.h"
#include "kit/suite/bus/ZuvaSuiteCommandBus.h"

namespace zuva {

namespace {

int signalPipe[2] = {-1, -1};

void writeSignal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

ZuvaTableAppDelegate::ZuvaTableAppDelegate(QObject* parent) : QObject(parent) {
    // The kit's look (style, font, labels and fields that start at their layout's leading edge) before any
    // widget is made.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) ZuvaKitLook::apply(*application);
    auto platform = std::make_shared<SheetQtStudioPlatform>();
    viewModel_ = std::make_shared<SheetStudioViewModel>(nullptr, platform);
    // The stored language's locale and Qt's own texts from the start, not from the window's making: a studio that
    // starts in the tray shows menus and panels before there is a window.
    SheetStudioViewModel* model = viewModel_.get();
    // The main menu follows a switch at once, its titles included.
    const auto followLanguage = [this, model] {
        zuvaFollowLanguage(model->language());
        if (menuController_) menuController_->followLanguage();
    };
    connect(model, &SheetStudioViewModel::languageChanged, this, followLanguage);
    followLanguage();
    window_ = std::make_unique<SheetStudioWindowController>(*viewModel_);
    QPointer<ZuvaTableAppDelegate> self(this);
    viewModel_->onOpenStudioRequested = [self] {
        if (self) self->openStudioWindow();
    };
    viewModel_->onHideDockIconChanged = [self](bool hide) {
        if (self) self->window_->setSkipTaskbar(hide);
    };
    window_->hasTray = [self] {
        return self && self->menuBarController_ && self->menuBarController_->isInstalled() &&
               MenuBarSheetController::trayAvailable();
    };
    // The window asked about unsaved edits before it asks to quit.
    connect(window_.get(), &SheetStudioWindowController::quitRequested, this, [] { QCoreApplication::exit(0); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ZuvaTableAppDelegate::tearDown);
    // The session's end cannot wait for an answer.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, [this] { sessionAskedForData(); });
    qApp->installEventFilter(this);
}

void ZuvaTableAppDelegate::sessionAskedForData() {
    sessionEnding_ = true;
}

bool ZuvaTableAppDelegate::eventFilter(QObject* watched, QEvent* event) {
    // The session manager tells no one when a logout is cancelled, and a checkpoint asks for the data just the
    // same: once the user acts again the session goes on, and a quit after that is theirs and asks.
    if (sessionEnding_) {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::TouchBegin: sessionEnding_ = false; break;
            default: break;
        }
    }
    // Qt's quit first asks every visible top-level window to close and gives up when one refuses. The studio
    // window refuses (it hides) and, on X11, the tray icon is a window of its own, so whether a quit ended the
    // studio depended on the order Qt asked them in. A quit ends the event loop directly instead, once unsaved
    // edits are exported or given up and the exports being written are there (not at the session's end); the
    // tear-down follows at aboutToQuit.
    if (watched == qApp && event->type() == QEvent::Quit) {
        if (sessionEnding_)
            QCoreApplication::exit(0);
        else
            (void)viewModel_->perform({SheetStudioCommandKind::quit}).then(this, [] { QCoreApplication::exit(0); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

ZuvaTableAppDelegate::~ZuvaTableAppDelegate() {
    tearDown();
}

void ZuvaTableAppDelegate::launch(const std::vector<std::string>& arguments, ZuvaTableInstanceLink::Claim claim,
                                  const QString& socketPath) {
    link_ = std::make_unique<ZuvaTableInstanceLink>(socketPath);
    if (!link_->listen(std::move(claim)))
        viewModel_->logger().warn("The single-instance socket could not be claimed; running on its own", "lifecycle");
    const QByteArray activationToken = qgetenv("XDG_ACTIVATION_TOKEN");
    running_ = true;
    QPointer<ZuvaTableAppDelegate> self(this);
    connect(link_.get(), &ZuvaTableInstanceLink::handOverReceived, this,
            [self](const ZuvaTableHandOverRequest& received) {
                if (self)
                    self->route(received.arguments, received.workingFolder,
                                QByteArray::fromStdString(received.activationToken));
            });

    ZuvaLaunchLine::log(std::string(SheetStudioViewModel::appName),
                        ZuvaAppVersion::current(ZuvaBundle::main(), "1.0.0", "100"));
    setupMainMenu();
    window_->setSkipTaskbar(viewModel_->settings().hideDockIcon);
    menuBarController_ = std::make_unique<MenuBarSheetController>(*viewModel_, [self] {
        if (self) self->openStudioWindow();
    });
    // The desktop's panel shows the tray's menu, and with a global menu the main menu too; a choice there reaches
    // the studio over the bus, as no input event: a quit from either is the user's all the same.
    connect(menuBarController_.get(), &MenuBarSheetController::quitChosen, this, [this] { sessionEnding_ = false; });
    connect(menuController_.get(), &ZuvaAppMenuController::quitChosen, this, [this] { sessionEnding_ = false; });

    commandToken_ = ZuvaSuiteCommandBus::shared().startListening(ZuvaSuiteApp::zuvaTable,
                                                                 [self](const ZuvaSuiteCommandEnvelope& envelope) {
                                                                     if (self)
                                                                         self->viewModel_->handleSuiteCommand(envelope);
                                                                 });
    // Siblings find and raise the studio by its well-known bus name.
    registration_ = ZuvaSuiteAppRegistration::make(ZuvaSuiteApp::zuvaTable, [self] {
        if (self) self->openStudioWindow();
    });
    if (!registration_)
        viewModel_->logger().warn("The studio's bus name could not be claimed; siblings cannot raise it", "lifecycle");

    bool showWindow = !viewModel_->settings().startInMenuBarOnly;
    if (!showWindow && !menuBarController_->isInstalled()) {
        // Never running unseen: without a tray the window is the only way in.
        viewModel_->logger().warn("No system tray: opening the window although the studio starts in the tray only",
                                  "lifecycle");
        showWindow = true;
    }
    if (showWindow) openStudioWindow(activationToken);
    std::error_code noFolder;
    routeEach(arguments, std::filesystem::current_path(noFolder).string(), activationToken);
}

void ZuvaTableAppDelegate::setupMainMenu() {
    QPointer<ZuvaTableAppDelegate> self(this);
    menuController_ = std::make_unique<ZuvaAppMenuController>(zuvaTableMenuConfiguration(*viewModel_, [self] {
        if (self) self->openStudioWindow();
    }));
}

void ZuvaTableAppDelegate::openStudioWindow(const QByteArray& activationToken) {
    window_->show(activationToken);
    QMainWindow* window = window_->window();
    if (menuController_ && window && menuController_->mainMenu() &&
        window->menuWidget() != static_cast<QWidget*>(menuController_->mainMenu()))
        window->setMenuBar(menuController_->mainMenu());
}

void ZuvaTableAppDelegate::route(const std::vector<std::string>& arguments, const std::string& workingFolder,
                                 const QByteArray& activationToken) {
    if (arguments.empty()) {
        openStudioWindow(activationToken);
        return;
    }
    routeEach(arguments, workingFolder, activationToken);
}

void ZuvaTableAppDelegate::routeEach(const std::vector<std::string>& arguments, const std::string& workingFolder,
                                     const QByteArray& activationToken) {
    for (const ZuvaTableLaunchRoute& routed : ZuvaTableLaunchRoute::routeAll(arguments, workingFolder)) {
        if (routed.opensFile()) {
            openStudioWindow(activationToken);
            viewModel_->perform(studioCommand::openFile(routed.file()));
        } else {
            // The controller asks for the window (onOpenStudioRequested) before it acts.
            viewModel_->handleURLCommand(routed.command());
        }
    }
}

void ZuvaTableAppDelegate::tearDown() {
    if (tornDown_ || !running_) return;
    tornDown_ = true;
    // Work still running brings nothing back, and a query or AI request stops rather than keeping the process
    // alive until its end, its reply or its time limit.
    viewModel_->cancelWorkAtQuit();
    if (link_) link_->stopListening();
    // Its reader thread ends here, not while the program's statics go.
    if (commandToken_) ZuvaSuiteCommandBus::shared().stopListening(*commandToken_);
    commandToken_.reset();
    ZuvaAIModelCatalogStore::stopShared();
    registration_.reset();
    viewModel_->withdrawLiveTile();
    if (menuBarController_) menuBarController_->tearDown();
    window_->saveFrame();
}

void ZuvaTableAppDelegate::catchQuitSignals() {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
    // A signal that came while the launcher held them waits in the pipe for the event loop.
    ZuvaTableQuitSignals::unblock();
}

void ZuvaTableAppDelegate::installSignalHandlers() {
    catchQuitSignals();
    if (signalPipe[0] < 0 || signalNotifier_) return;
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) > 0) {}
        QCoreApplication::exit(0);  // nobody may be there to answer a question
    });
}

}  // namespace zuva
