// The ZuvaTable studio: one per user session. A later start hands its arguments to the running studio and exits.
#include <QApplication>
#include <clocale>

#include "app/entry/ZuvaTableAppDelegate.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Qt sets the C library's locale from the environment; numbers are parsed and written in the C form.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("ZuvaTable"));
    QApplication::setDesktopFileName(QStringLiteral("com.velquorix.zuvatable"));
    // The studio lives on in the tray when its window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    zuva::ZuvaQtMainQueue::install();

    zuva::ZuvaTableAppDelegate delegate;
    switch (delegate.launch(QApplication::arguments().mid(1))) {
        case zuva::ZuvaTableAppDelegate::Start::handedOver: return 0;
        case zuva::ZuvaTableAppDelegate::Start::failed: return 1;
        case zuva::ZuvaTableAppDelegate::Start::running: break;
    }
    delegate.installSignalHandlers();
    return QApplication::exec();
}
