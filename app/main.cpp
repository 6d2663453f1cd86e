// The ZuvaTable studio: one per user session. The launcher (launcher.cpp) has usually claimed the session's
// socket and passed it on; started directly, the studio claims it itself, before it builds any Qt application
// object or window, and a later start hands its arguments over and exits.
#include <QApplication>
#include <QFile>
#include <clocale>
#include <cstdio>

#include "app/entry/ZuvaTableAppDelegate.h"
#include "app/launch/ZuvaTableInstanceLink.h"
#include "core/model/SheetHeapPolicy.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit-ui/qt/ZuvaQtThreadPool.h"
#include "kit/platform/ZuvaHugePageHeap.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/suite/bus/ZuvaSuiteCommandBus.h"

int main(int argc, char** argv) {
    zuva::ZuvaHugePageHeap::startAsking(argv);
    // Before any thread is made: under a CPU quota the studio's threads stay on as many cores as it pays for.
    const std::size_t unpinnedCPUs = zuva::ZuvaParallel::pinToCPUQuota();
    // Before anything that takes time: a quit signal from now on ends the studio through its tear-down.
    zuva::ZuvaTableAppDelegate::catchQuitSignals();
    zuva::SheetHeapPolicy::apply();
    const QString socketPath = zuva::ZuvaTableInstanceLink::defaultSocketPath();
    // The arguments as bytes: QApplication::arguments() would replace those of a name that is not UTF-8.
    const auto startRequest = zuva::ZuvaTableHandOverRequest::ofThisProcess(argc, argv);
    // The launcher's rules when the studio is started directly: a message a studio would drop would make this
    // start a second studio.
    if (const auto refusal = startRequest.refusal()) {
        std::fprintf(stderr, "ZuvaTable: %s\n", refusal->c_str());
        return 2;
    }
    zuva::ZuvaTableInstanceLink::Claim claim;
    claim.listener = zuva::ZuvaTableInstanceClaim::inherited(QFile::encodeName(socketPath).toStdString());
    if (claim.listener)
        claim.role = zuva::ZuvaTableInstanceLink::Role::primary;
    else
        claim = zuva::ZuvaTableInstanceLink::claim(socketPath, startRequest);
    if (claim.role == zuva::ZuvaTableInstanceLink::Role::handedOver) return 0;

    QApplication application(argc, argv);
    zuva::ZuvaQtThreadPool::size(unpinnedCPUs);
    // Qt sets the C library's locale from the environment; numbers are parsed and written in the C form.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("ZuvaTable"));
    QApplication::setDesktopFileName(QStringLiteral("com.velquorix.zuvatable"));
    // The studio lives on in the tray when its window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    zuva::ZuvaQtMainQueue::install();

    zuva::ZuvaTableAppDelegate delegate;
    delegate.launch(startRequest.arguments, std::move(claim), socketPath);
    delegate.installSignalHandlers();
    const int status = QApplication::exec();
    // The tear-down has stopped the threads of its own; a program that a sibling's command started ends within
    // its time limit. The application object waits for the pool's work as it goes.
    zuva::ZuvaSuiteCommandBus::finishSends();
    return status;
}
