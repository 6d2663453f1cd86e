// The ZuvaTable studio: one per user session. The launcher (launcher.cpp) has usually claimed the session's
// socket and passed it on; started directly, the studio claims it itself, before it builds any Qt application
// object or window, and a later start hands its arguments over and exits.
#include <QApplication>
#include <QFile>
#include <QThreadPool>
#include <clocale>

#include "app/entry/ZuvaTableAppDelegate.h"
#include "app/launch/ZuvaTableInstanceLink.h"
#include "core/model/SheetHeapPolicy.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"

int main(int argc, char** argv) {
    zuva::SheetHeapPolicy::apply();
    const QString socketPath = zuva::ZuvaTableInstanceLink::defaultSocketPath();
    // The arguments as bytes: QApplication::arguments() would replace those of a name that is not UTF-8.
    const auto startRequest = zuva::ZuvaTableHandOverRequest::ofThisProcess(argc, argv);
    zuva::ZuvaTableInstanceLink::Claim claim;
    claim.listener = zuva::ZuvaTableInstanceClaim::inherited(QFile::encodeName(socketPath).toStdString());
    if (claim.listener)
        claim.role = zuva::ZuvaTableInstanceLink::Role::primary;
    else
        claim = zuva::ZuvaTableInstanceLink::claim(socketPath, startRequest);
    if (claim.role == zuva::ZuvaTableInstanceLink::Role::handedOver) return 0;

    QApplication application(argc, argv);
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
    // Work that the quit could not stop (a read, a pivot) brings nothing back to the controller any more; it gets
    // a little time to end before the studio is taken down, but never holds a quit for long.
    QThreadPool::globalInstance()->waitForDone(5000);
    return status;
}
