// The ZuvaTable studio: one per user session. A later start hands its arguments to the running studio and exits;
// it decides that before it builds any Qt application object or window, so a hand-over costs no UI start-up.
#include <QApplication>
#include <clocale>

#include "app/entry/ZuvaTableAppDelegate.h"
#include "app/launch/ZuvaTableInstanceLink.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"

int main(int argc, char** argv) {
    const QString socketPath = zuva::ZuvaTableInstanceLink::defaultSocketPath();
    zuva::ZuvaTableInstanceLink::Claim claim =
        zuva::ZuvaTableInstanceLink::claim(socketPath, zuva::ZuvaTableHandOver::ofThisProcess(argc, argv));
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
    delegate.launch(QApplication::arguments().mid(1), std::move(claim), socketPath);
    delegate.installSignalHandlers();
    return QApplication::exec();
}
