#include "app/entry/ZuvaTableAppDelegate.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <csignal>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "app/controller/SheetStudioViewModel.h"
#include "app/launch/ZuvaTableInstanceLink.h"
#include "app/launch/ZuvaTableLaunchRoute.h"
#include "app/ui/platform/SheetQtStudioPlatform.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/suite/bus/ZuvaSuiteCommandBus.h"
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"

namespace zuva {

namespace {

int signalPipe[2] = {-1, -1};

void writeSignal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

std::string kernelRelease() {
    struct utsname name {};
    return ::uname(&name) == 0 ? std::string(name.release) : std::string("unknown");
}

}  // namespace

ZuvaTableAppDelegate::ZuvaTableAppDelegate(QObject* parent) : QObject(parent) {
    auto platform = std::make_shared<SheetQtStudioPlatform>();
    viewModel_ = std::make_shared<SheetStudioViewModel>(nullptr, platform);
    window_ = std::make_unique<SheetStudioWindowController>(*viewModel_);
    QPointer<ZuvaTableAppDelegate> self(this);
    viewModel_->onOpenStudioRequested = [self] {
        if (self) self->window_->show();
    };
    viewModel_->onHideDockIconChanged = [self](bool hide) {
        if (self) self->window_->setSkipTaskbar(hide);
    };
    window_->setSkipTaskbar(viewModel_->settings().hideDockIcon);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ZuvaTableAppDelegate::tearDown);
}

ZuvaTableAppDelegate::~ZuvaTableAppDelegate() {
    tearDown();
}

ZuvaTableAppDelegate::Start ZuvaTableAppDelegate::launch(const QStringList& arguments, const QString& socketPath) {
    link_ = std::make_unique<ZuvaTableInstanceLink>(socketPath);
    ZuvaTableHandOver handOver{QDir::currentPath(), arguments, qgetenv("XDG_ACTIVATION_TOKEN")};
    switch (link_->claimOrHandOver(handOver)) {
        case ZuvaTableInstanceLink::Role::handedOver: return Start::handedOver;
        case ZuvaTableInstanceLink::Role::failed:
            viewModel_->logger().log(ZuvaLogLevel::warn, "lifecycle",
                                     "The single-instance socket could not be claimed; running on its own");
            break;
        case ZuvaTableInstanceLink::Role::primary: break;
    }
    QPointer<ZuvaTableAppDelegate> self(this);
    connect(link_.get(), &ZuvaTableInstanceLink::handOverReceived, this, [self](const ZuvaTableHandOver& received) {
        if (self) self->route(received.arguments, received.workingFolder, received.activationToken);
    });

    const ZuvaAppVersion version = ZuvaAppVersion::current(ZuvaBundle::main(), "1.0.0", "100");
    viewModel_->logger().info("ZuvaTable " + version.tag() + " (" + version.buildNumber + ") launched (Linux " +
                                  kernelRelease() + ")",
                              "lifecycle");

    commandToken_ = ZuvaSuiteCommandBus::shared().startListening(ZuvaSuiteApp::zuvaTable,
                                                                 [self](const ZuvaSuiteCommandEnvelope& envelope) {
                                                                     if (self)
                                                                         self->viewModel_->handleSuiteCommand(envelope);
                                                                 });

    route(arguments, QDir::currentPath(), handOver.activationToken);
    return Start::running;
}

void ZuvaTableAppDelegate::route(const QStringList& arguments, const QString& workingFolder,
                                 const QByteArray& activationToken) {
    if (arguments.isEmpty()) {
        window_->show(activationToken);
        return;
    }
    for (const ZuvaTableLaunchRoute& routed : ZuvaTableLaunchRoute::routeAll(arguments, workingFolder)) {
        if (routed.opensFile()) {
            window_->show(activationToken);
            viewModel_->openFile(routed.file());
        } else {
            viewModel_->handleURLCommand(routed.command());
        }
    }
}

void ZuvaTableAppDelegate::tearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    if (link_) link_->stopListening();
    if (commandToken_) ZuvaDistributedNotificationCenter::defaultCenter().removeObserver(*commandToken_);
    commandToken_.reset();
    ZuvaSuiteTelemetryBus::shared().clearLiveTile(ZuvaSuiteApp::zuvaTable);
    window_->saveFrame();
}

void ZuvaTableAppDelegate::installSignalHandlers() {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) > 0) {}
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
}

}  // namespace zuva
